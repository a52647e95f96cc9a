#pragma once

// What a Wayland end-to-end test sees and does from outside the assistant: a headless sway of its
// own, its windows as sway's tree gives them (titles, app ids, shells, places), real key presses
// through a virtual keyboard (wtype), and the screen's pixels (grim).

#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

namespace wayland {

// A window sway manages.
struct Window {
    qint64 id = 0; // sway's container id; 0 for none
    QString title;
    QString appId;
    QString shell; // "xdg_shell" for a native client, "xwayland" for one through X
    QRect geometry; // the client area on the screen
    bool focused = false;
    bool urgent = false;
};

// A fresh headless sway with a runtime folder and a config of its own, no XWayland, and one
// virtual keyboard kept for its whole life, so that the seat has a keyboard between key presses.
// Everything it starts ends with it.
class Compositor {
public:
    // Lines added to the config, such as "focus_on_window_activation focus".
    explicit Compositor(const QStringList& config = {});
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Whether sway came up with its socket, its IPC and the keyboard.
    bool isReady() const { return ready_; }
    // The environment a native client of this sway runs in: its socket and runtime folder, the
    // wayland platform, and no X server.
    QProcessEnvironment clientEnvironment() const;

    QList<Window> windows() const;
    QList<Window> windowsTitled(const QString& title) const;
    // Waits until a window has this title and keeps its place; a Window with id 0 if none came
    // within the time.
    Window waitForWindow(const QString& title, int timeoutMs = 10000) const;
    bool waitForNoWindow(const QString& title, int timeoutMs = 10000) const;

    // Focuses the window, and waits until sway has.
    void focus(qint64 window) const;
    // Asks sway to move a floating window's top left corner to this place, in sway's logical
    // pixels; the caller waits for the place it needs.
    void moveTo(qint64 window, QPoint place) const;
    // Asks the window to close, as its title bar's close box would.
    void close(qint64 window) const;
    // Presses and releases each key, named as XKB names them ("Tab", "space", "Return").
    void keys(const QStringList& names) const;
    QImage screenshot() const;

    // What sway wrote, for a failing test to show.
    QByteArray log() const;

private:
    QString swaymsg(const QStringList& arguments) const;
    QString run(const QString& program, const QStringList& arguments) const;

    QTemporaryDir runtime_;
    QProcess sway_;
    QProcess keyboard_;
    QString socket_;
    QString ipcSocket_;
    bool ready_ = false;
};

} // namespace wayland
