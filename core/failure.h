#pragma once

#include <stdexcept>
#include <string>

// A failure ends the handler that met it; Assistant::run catches it, the user is told, and the
// program ends. Failures of the operating system carry the system's own error number and text
// (a missing file: 2, "No such file or directory"). The assistant's own failures are numbered
// above the range the system uses:
//
//   1001  File number already in use  a file is opened under a number that is already open
//   1002  Not a regular file          the name is a pipe, a device or a socket, which could block
//                                     the reader or never end
//   1003  File too large              the file holds more than the text boxes are meant to show
//   1004  Unexpected failure          anything else that escaped a handler
//   1005  Wine is needed to start     the paint program is a Windows program and no wine is on
//         a Windows program           PATH to start it with
//   1006  Wine's 32-bit part is       a 32-bit or 16-bit Windows program, and Debian's Wine
//         needed                      without wine32
//   1007  Wine's 64-bit part is       a 64-bit Windows program, and Debian's Wine without wine64
//         needed
//   1008  The Wine prefix is 32-bit   a 64-bit Windows program, and the prefix Wine would use is
//                                     32-bit
//   1009  WINEPREFIX is not an        WINEPREFIX is set to a relative path, which Wine refuses
//         absolute path
//   1010  Wine cannot name the        a folder on the way to a Windows program has a character in
//         folder                      its name that no Windows path can hold
// The Wine failures' texts also say which program needs what and the command that brings it.
class Failure : public std::runtime_error {
public:
    enum Own {
        FileNumberInUse = 1001,
        NotARegularFile = 1002,
        FileTooLarge = 1003,
        Unexpected = 1004,
        WineMissing = 1005,
        Wine32Missing = 1006,
        Wine64Missing = 1007,
        PrefixIs32Bit = 1008,
        PrefixNotAbsolute = 1009,
        FolderWineCannotName = 1010
    };

    Failure(int number, std::string text, std::string subject);

    static Failure fromErrno(int error, std::string subject);
    static Failure own(Own number, std::string subject);

    int number() const { return number_; }
    const std::string& text() const { return text_; }
    // The file or program the failure concerns; may be empty.
    const std::string& subject() const { return subject_; }

    // One line for the message box and standard error alike:
    // Failure 2: No such file or directory: "/opt/quillmoor/helptext.txt"
    std::string line() const { return what(); }

private:
    int number_;
    std::string text_;
    std::string subject_;
};

// A failure after which the program goes on: the window that met it stays as it was, and the user
// is told what did not happen. A Save that cannot write is one: ending the program there would
// lose what was typed.
class KeptFailure : public Failure {
public:
    KeptFailure(const Failure& failure, std::string outcome)
        : Failure(failure)
        , outcome_(std::move(outcome))
    {
    }
    // What did not happen, and what stays: "Nothing was saved; the text stays in the window."
    const std::string& outcome() const { return outcome_; }

private:
    std::string outcome_;
};
