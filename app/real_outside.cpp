#include "real_outside.h"

#include "core/failure.h"
#include "launch/program_starter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::string RealOutside::assistantFolder() const { return QCoreApplication::applicationDirPath().toStdString(); }

void RealOutside::startProgram(const std::string& path, const std::string& workingFolder)
{
    startDetachedProgram(path, workingFolder);
}

void RealOutside::openWebAddress(const std::string& address)
{
    // The desktop's opener (xdg-open, a portal, the session's browser) runs as a process of its
    // own; whether it finds a browser is its business, so the result is not looked at.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void RealOutside::reportFailure(const Failure& failure)
{
    const std::string line = failure.line();
    std::fprintf(stderr, "quillmoor-assistant: %s\n", line.c_str());
    std::fflush(stderr);
    QMessageBox::critical(nullptr, QStringLiteral("Quillmoor Assistant"), QString::fromStdString(line));
    // The process ends here rather than through the event loop: events already queued would
    // otherwise run more handlers after the failure. The assistant writes nothing and keeps no
    // settings, so there is nothing to save first.
    std::_Exit(1);
}

// The boxes belong to the window the user was working in, which keeps them in front of it. What a
// box tells goes to standard error as well, as a failure report's line does, on one line.
void RealOutside::tell(const std::string& text)
{
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::fprintf(stderr, "quillmoor-assistant: %s\n", line.c_str());
    std::fflush(stderr);
    QMessageBox::warning(
        QApplication::activeWindow(), QStringLiteral("Quillmoor Assistant"), QString::fromStdString(text));
}

bool RealOutside::ask(const std::string& question)
{
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Quillmoor Assistant"),
               QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void RealOutside::end() { QCoreApplication::exit(0); }
