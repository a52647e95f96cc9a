#include "window_holder.h"

#include "assistant.h"

#include <QEvent>

WindowHolder::~WindowHolder()
{
    if (window_) {
        window_->removeEventFilter(this);
        delete window_;
    }
}

void WindowHolder::adopt(QWidget* window)
{
    window_ = window;
    window->installEventFilter(this);
}

void WindowHolder::makeVisibleAndActive()
{
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void WindowHolder::Hide()
{
    if (window_)
        window_->hide();
}

void WindowHolder::Unload()
{
    if (window_)
        window_->close();
}

bool WindowHolder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close) {
        // A close, from the title bar or from Unload, destroys the window; no window vetoes it.
        // The holder lets go at once, so a Show that comes before the deferred delete builds a new
        // window rather than reviving this one.
        window_->deleteLater();
        window_ = nullptr;
    } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
        assistant_.windowLeftScreen();
    }
    return false;
}
