#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>

class Assistant;

// The process-wide holder of one window class. The holder lives as long as the assistant; the window
// in it is loaded and unloaded:
//   Unloaded  no window exists
//   Hidden    the window and its controls exist, with their values, but are not on screen
//   Visible
// Show loads an unloaded window (building it and running its Form_Load before it is first drawn),
// then makes it visible and active; it is modeless and names no owner. Hide keeps every value.
// Unload, and a close from the title bar, destroy the window; the next Show builds it afresh.
class WindowHolder : public QObject {
public:
    explicit WindowHolder(Assistant& assistant)
        : assistant_(assistant)
    {
    }
    ~WindowHolder() override;

    void Hide();
    void Unload();

    bool isLoaded() const { return !window_.isNull(); }
    bool isVisible() const { return window_ && window_->isVisible(); }
    QWidget* widget() const { return window_.data(); }

protected:
    void adopt(QWidget* window);
    void makeVisibleAndActive();

    Assistant& assistant_;
    QPointer<QWidget> window_;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

template <class W> class Holder : public WindowHolder {
public:
    using WindowHolder::WindowHolder;

    W* window() const { return static_cast<W*>(window_.data()); }

    W& Show()
    {
        if (!window_) {
            // A load handler that throws leaves the window unloaded and never drawn.
            auto loading = std::make_unique<W>(assistant_);
            if constexpr (requires { std::declval<W&>().Form_Load(); })
                loading->Form_Load();
            adopt(loading.release());
        }
        makeVisibleAndActive();
        return *window();
    }
};
