#include "window_system.h"

#include "app/qt_arguments.h"

#include <QtGlobal>

#include <cstdlib>

// On Windows there is one window system, always at hand: nothing to choose, nothing to check, and
// the desktop frames every window itself.
namespace windowSystem {

bool chosenByUser(int argc, char* argv[])
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qtArgument(argc, argv, "platform").empty();
}

std::vector<char*> applicationArguments(int argc, char* argv[])
{
    std::vector<char*> arguments(argv, argv + argc);
    // Qt 6.8's "fontengine=gdi" is the font database of the Qt versions before it (GDI's, which
    // takes DirectWrite's engine only for a scaled screen), Qt 6.4's own. A user's own platform
    // always stands.
    static char platformArgument[] = "-platform";
    static char gdi[] = "windows:fontengine=gdi";
    if (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && !chosenByUser(argc, argv)) {
        arguments.push_back(platformArgument);
        arguments.push_back(gdi);
    }
    arguments.push_back(nullptr);
    return arguments;
}

Choice qtChoice(int, char*[]) { return Choice{{"windows"}, {}}; }

std::optional<std::string> whyNoDisplay(const Choice&) { return std::nullopt; }

} // namespace windowSystem
