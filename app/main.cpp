// Quillmoor Assistant: a small companion beside the Quillmoor paint program.
//
// app/        process start, the window slots (Show, Hide, Unload), the one failure path and the
//             outside world (assistant folder, starting programs, the web opener)
// windows/    one folder per window, each a class whose code reads like its layout table
// textfile/   the item reader that fills the help and defaults boxes
#include "app/assistant.h"
#include "app/real_outside.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmoor Assistant"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.QuillmoorAssistant"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/icon.png")));

    RealOutside outside;
    Assistant assistant(outside);
    assistant.start();
    return QApplication::exec();
}
