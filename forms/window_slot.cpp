#include "window_slot.h"

#include "assistant.h"

#include <QEvent>

WindowSlot::~WindowSlot()
{
    if (window_) {
        window_->removeEventFilter(this);
        delete window_;
    }
}

void WindowSlot::adopt(QWidget* window)
{
    window_ = window;
    window->installEventFilter(this);
}

void WindowSlot::makeVisibleAndActive()
{
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void WindowSlot::Hide()
{
    if (window_)
        window_->hide();
}

void WindowSlot::Unload()
{
    if (window_)
        window_->close();
}

bool WindowSlot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close) {
        // A close, from the title bar or from Unload, destroys the window; no window vetoes it.
        // The slot lets go at once, so a Show that comes before the deferred delete builds a new
        // window rather than reviving this one.
        window_->deleteLater();
        window_ = nullptr;
    } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
        assistant_.windowLeftScreen();
    }
    return false;
}
