#include "assistant.h"

#include "unsaved_work.h"

#include <QGuiApplication>

Assistant::Assistant(Outside& outsideWorld)
    : outside(outsideWorld)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

Assistant::~Assistant() = default;

std::array<const WindowHolder*, 5> Assistant::windowHolders() const
{
    return {&mainmenu, &colorchooser, &quillmoorhelp, &defaults, &about};
}

void Assistant::windowLeftScreen()
{
    for (const WindowHolder* holder : windowHolders()) {
        if (holder->isVisible())
            return;
    }
    outside.end();
}

void Assistant::tell(const KeptFailure& failure) noexcept { outside.tell(failure.line() + "\n\n" + failure.outcome()); }

void Assistant::endAfter(const Failure& failure) noexcept
{
    for (const WindowHolder* holder : windowHolders()) {
        auto* work = dynamic_cast<UnsavedWork*>(holder->widget());
        try {
            if (work && !work->mayEndAfter(failure))
                return;
        } catch (const KeptFailure& saveFailed) {
            tell(saveFailed);
            return;
        } catch (...) {
            break;
        }
    }
    outside.reportFailure(failure);
}
