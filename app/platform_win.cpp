#include "platform.h"

#include <QApplication>
#include <QMessageBox>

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

bool startsMinimised()
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW))
        return false;
    switch (startup.wShowWindow) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return true;
    default:
        return false;
    }
}

void showAnswer(const std::string& text, bool wrong)
{
    // A program without a console has no terminal to answer on: the answer is a message box, the
    // same kind as the failure report's, whose text Ctrl+C copies.
    int argc = 1;
    char name[] = "quillmoor-assistant";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QMessageBox box(wrong ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("Quillmoor Assistant"),
        QString::fromStdString(text).trimmed(), QMessageBox::Ok);
    box.exec();
}

} // namespace platform
