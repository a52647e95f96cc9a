#pragma once

#include "core/failure.h"
#include "forms/outside.h"
#include "launch/program_starter.h"

#include <string>
#include <vector>

// Records what the windows ask of the outside world. Programs are really started only when a test
// asks for it; failures are recorded instead of ending the process.
class FakeOutside : public Outside {
public:
    std::string folder = "/nonexistent-assistant-folder";
    bool startProgramsForReal = false;

    std::vector<std::string> startedPrograms;
    std::vector<std::string> startFolders;
    std::vector<std::string> openedAddresses;
    std::vector<Failure> failures;
    std::vector<std::string> told;
    std::vector<std::string> questions;
    // The answers to the questions asked, in turn; No once they have run out.
    std::vector<bool> answers;
    int ends = 0;

    std::string assistantFolder() const override { return folder; }
    void startProgram(const std::string& path, const std::string& workingFolder) override
    {
        startedPrograms.push_back(path);
        startFolders.push_back(workingFolder);
        if (startProgramsForReal)
            startDetachedProgram(path, workingFolder);
    }
    void openWebAddress(const std::string& address) override { openedAddresses.push_back(address); }
    void reportFailure(const Failure& failure) override { failures.push_back(failure); }
    void tell(const std::string& text) override { told.push_back(text); }
    bool ask(const std::string& question) override
    {
        questions.push_back(question);
        return questions.size() <= answers.size() && answers[questions.size() - 1];
    }
    void end() override { ++ends; }
};
