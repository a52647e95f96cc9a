#include "platform.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <windows.h>

namespace platform {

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

void markRunning()
{
    // Held until the process ends, which lets go of it; in the global namespace, so that a Setup
    // run in another session sees it too.
    static const HANDLE running = ::CreateMutexW(nullptr, FALSE, L"Global\\QuillmoorAssistantRunning");
    (void)running;
}

void showAnswer(const CommandLine& answer)
{
    const bool wrong = answer.outcome == CommandLine::Wrong;
    // A program without a console has no terminal to answer on: the answer is a message box, the
    // same kind as the failure report's, whose text Ctrl+C copies.
    int argc = 1;
    char name[] = "quillmoor-assistant";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const QString title = QStringLiteral("Quillmoor Assistant");
    QMessageBox box(wrong ? QMessageBox::Warning : QMessageBox::Information, title,
        QString::fromStdString(answer.boxText).trimmed(), QMessageBox::Ok);
    // A box sizes itself to its text alone: the short --version answer would leave the title bar too
    // narrow for its title ("Quillm…istant"). Room is kept for the title in the title bar's font,
    // the window's icon and as many as three buttons, under whichever window manager decorates it.
    const QFontMetrics caption(QApplication::font("QWorkspaceTitleBar"));
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(caption.horizontalAdvance(title) + 12 * caption.height(), 0), grid->rowCount(), 0,
            1, grid->columnCount());
    box.exec();
}

} // namespace platform
