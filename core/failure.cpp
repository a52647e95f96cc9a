#include "failure.h"

#include <cstring>

namespace {

std::string ownText(Failure::Own number)
{
    switch (number) {
    case Failure::FileNumberInUse:
        return "File number already in use";
    case Failure::NotARegularFile:
        return "Not a regular file";
    case Failure::FileTooLarge:
        return "File too large";
    case Failure::Unexpected:
        return "Unexpected failure";
    case Failure::WineMissing:
        return "Wine is needed to start a Windows program";
    case Failure::Wine32Missing:
        return "Wine's 32-bit part is needed";
    case Failure::Wine64Missing:
        return "Wine's 64-bit part is needed";
    case Failure::PrefixIs32Bit:
        return "The Wine prefix is 32-bit";
    case Failure::PrefixNotAbsolute:
        return "WINEPREFIX is not an absolute path";
    case Failure::FolderWineCannotName:
        return "Wine cannot name the folder";
    }
    return "Unexpected failure";
}

// "Failure 2: No such file or directory: "/x/helptext.txt"". Windows' texts are sentences with a
// full stop; the path after them reads as one sentence once the stop gives way to the colon.
std::string composeLine(int number, const std::string& text, const std::string& subject)
{
    std::string said = text;
    if (!subject.empty() && said.ends_with('.'))
        said.pop_back();
    std::string line = "Failure " + std::to_string(number) + ": " + said;
    if (!subject.empty())
        line += ": \"" + subject + "\"";
    return line;
}

} // namespace

Failure::Failure(int number, std::string text, std::string subject)
    : std::runtime_error(composeLine(number, text, subject))
    , number_(number)
    , text_(std::move(text))
    , subject_(std::move(subject))
{
}

Failure Failure::fromErrno(int error, std::string subject)
{
    return Failure(error, std::strerror(error), std::move(subject));
}

Failure Failure::own(Own number, std::string subject) { return Failure(number, ownText(number), std::move(subject)); }
