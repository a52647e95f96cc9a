#pragma once

#include <string>

class Failure;

// Everything the assistant does to the world outside its own windows. main() hands the windows the
// real thing; the tests hand them fakes that record what was asked.
class Outside {
public:
    virtual ~Outside() = default;

    // The folder that holds the running assistant's executable, without a trailing separator but
    // at the root, where the separator stays. Names beside the assistant are appended to it with a
    // leading "/".
    virtual std::string assistantFolder() const = 0;
    // Starts a program file as a new process, in workingFolder, without waiting; throws Failure
    // when it cannot.
    virtual void startProgram(const std::string& path, const std::string& workingFolder) = 0;
    // Hands a web address to the desktop's opener without waiting; a failure there is ignored.
    virtual void openWebAddress(const std::string& address) = 0;
    // Tells the user of a failure; the real one then ends the process with status 1.
    virtual void reportFailure(const Failure& failure) = 0;
    // Tells the user something that needs no answer but OK, in a message box, and goes on: a
    // failure the program lives through, say.
    virtual void tell(const std::string& text) = 0;
    // Asks the user a question that Yes or No answers, No being the default; true for Yes.
    virtual bool ask(const std::string& question) = 0;
    // No window of the assistant is on screen any more: the program ends with status 0.
    virtual void end() = 0;
};
