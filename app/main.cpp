// Quillmoor Assistant: a small companion beside the Quillmoor paint program.
//
// Each folder is a floor that includes only from its own and the ones below it:
// app/        process start, the application's set-up, the command line, the platform and the
//             real outside world (assistant folder, starting programs, the web opener, the boxes)
// windows/    one folder per window, each a class whose code reads like its layout table
// forms/      what every window is built from: the window holders (Show, Hide, Unload), the one
//             failure path, the outside world's interface, the twips, the captioned frame, the
//             style's pixel grid and the task bar
// launch/     starting the paint program: what its file is, directly or through Wine
// textfile/   the item reader and writer of the help and defaults files, and the files on disk
// core/       the failures, and what the Windows sources share
#include "app/application.h"
#include "app/command_line.h"
#include "app/display_failure.h"
#include "app/exit_deadline.h"
#include "app/platform.h"
#include "app/real_outside.h"
#include "app/window_system.h"
#include "forms/assistant.h"
#include "windows/main_menu/main_menu.h"

#include <QApplication>

#include <memory>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication::setApplicationName(QStringLiteral("Quillmoor Assistant"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMOOR_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.example.QuillmoorAssistant"));

    // --help and --version answer at once, with or without a display.
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.outcome != CommandLine::Run) {
        platform::showAnswer(commandLine);
        return commandLine.status;
    }
    platform::markRunning();
    std::vector<char*> arguments = windowSystem::applicationArguments(argc, argv);
    int argumentCount = static_cast<int>(arguments.size()) - 1;
    std::unique_ptr<QApplication> application;
    {
        // With no window system to show the windows on, the start ends here, saying why.
        const DisplayFailureWatch watch(windowSystem::qtChoice(argumentCount, arguments.data()));
        application = std::make_unique<QApplication>(argumentCount, arguments.data());
    }
    setUpApplication();

    int status = 0;
    {
        RealOutside outside;
        Assistant assistant(outside);
        assistant.run([&] {
            // The main window has no load handler. Asked to start minimised, the program starts
            // with its main window on the task bar.
            MainMenu& menu = assistant.mainmenu.Show();
            if (platform::startsMinimised())
                menu.showMinimized();
        });
        status = QApplication::exec();
    }
    // The windows are gone; the connection to the window system is closed within a deadline.
    const ExitDeadline deadline(status, std::chrono::seconds(2));
    application.reset();
    return status;
}
