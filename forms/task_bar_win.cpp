#include "task_bar.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// A window owned by another has no task-bar button of its own, and keeps the ordinary title bar: a
// tool window (WS_EX_TOOLWINDOW, what Qt::Tool gives on Windows) would get the small one. The
// owner is a window of the assistant's that is never shown. Windows takes the owner from the
// native window, which Qt makes again on some changes, so it is set at every show.
class OwnedOnShow : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (QWindow* shown = static_cast<QWidget*>(watched)->windowHandle())
                shown->setTransientParent(owner());
        return false;
    }

private:
    static QWindow* owner()
    {
        static QWindow* const hidden = [] {
            auto* window = new QWindow;
            window->create();
            return window;
        }();
        return hidden;
    }
};

} // namespace

void keepOutOfTaskBar(QWidget* window)
{
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    static OwnedOnShow* const filter = new OwnedOnShow;
    window->installEventFilter(filter);
}
