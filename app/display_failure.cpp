#include "display_failure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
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

QtMessageHandler passedTo = nullptr;
platform::Choice watched;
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
    if (type != QtFatalMsg) {
        held.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // Qt aborts once this returns; where no window system answers, the process ends here instead.
    if (const auto why = platform::whyNoDisplay(watched)) {
        std::fprintf(stderr, "quillmoor-assistant: %s\n", why->c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    passOnHeld();
    passedTo(type, context, text);
}

} // namespace

DisplayFailureWatch::DisplayFailureWatch(platform::Choice choice)
{
    watched = std::move(choice);
    passedTo = qInstallMessageHandler(watch);
}

DisplayFailureWatch::~DisplayFailureWatch()
{
    qInstallMessageHandler(passedTo);
    passOnHeld();
}
