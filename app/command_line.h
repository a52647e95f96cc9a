#pragma once

#include <string>

// The assistant's own command line: --help and --version, which answer on the terminal and open no
// window, and nothing else. Qt's own options (-platform, -style, -reverse and the like) are left
// for Qt, which takes them when the application object is made.
struct CommandLine {
    enum Outcome { Run, Answered, Wrong };
    Outcome outcome = Run;
    // What to print: on standard output when answered, on standard error when wrong.
    std::string text;
    // The same for a message box, whose proportional face lines up no columns of blanks: the help
    // as paragraphs, and one option a line.
    std::string boxText;
    // The status to end with when the assistant does not run: 0 answered, 2 wrong.
    int status = 0;
};

// Reads the arguments before any application object exists, so that it answers with no display.
CommandLine readCommandLine(int argc, char* argv[]);
