#include "platform.h"

#include "windows_api.h"

#include <windows.h>

// On Windows there is one window system, always at hand: nothing to choose, nothing to check, and
// the desktop frames every window itself.
namespace platform {

bool chosenByUser(int, char*[]) { return false; }

std::optional<bool> compositorDrawsTitleBars() { return true; }

std::vector<char*> withDesktopTitleBars(int argc, char* argv[])
{
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    return arguments;
}

Choice qtChoice(int, char*[]) { return Choice{{"windows"}, {}}; }

std::optional<std::string> whyNoDisplay(const Choice&) { return std::nullopt; }

void showAnswer(const std::string& text, bool wrong)
{
    // A program without a console has no terminal to answer on: the answer is a message box.
    ::MessageBoxW(nullptr, windows::toWide(text).c_str(), L"Quillmoor Assistant",
        MB_OK | (wrong ? MB_ICONWARNING : MB_ICONINFORMATION));
}

} // namespace platform
