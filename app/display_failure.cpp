#include "display_failure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// Qt may give messages from its own threads too: what is held is held under one lock.
std::recursive_mutex lock;
QtMessageHandler passedTo = nullptr;
bool watching = false;
windowSystem::Choice watched;
std::vector<HeldMessage> held;

void passOnHeld()
{
    for (const HeldMessage& message : std::exchange(held, {})) {
        const QMessageLogContext context(
            message.file.constData(), message.line, message.function.constData(), message.category.constData());
        passedTo(message.type, context, message.text);
    }
}

void watch(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard<std::recursive_mutex> locked(lock);
    if (!watching) {
        passedTo(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        held.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // Qt aborts once this returns; where no window system answers, the process ends here instead.
    if (const auto why = windowSystem::whyNoDisplay(watched)) {
        std::fprintf(stderr, "quillmoor-assistant: %s\n", why->c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    passOnHeld();
    passedTo(type, context, text);
}

} // namespace

DisplayFailureWatch::DisplayFailureWatch(windowSystem::Choice choice)
{
    const std::lock_guard<std::recursive_mutex> locked(lock);
    watched = std::move(choice);
    watching = true;
    passedTo = qInstallMessageHandler(watch);
}

DisplayFailureWatch::~DisplayFailureWatch()
{
    const std::lock_guard<std::recursive_mutex> locked(lock);
    watching = false;
    qInstallMessageHandler(passedTo);
    passOnHeld();
}
