#pragma once

// The desktops an end-to-end test runs the assistant under, each fresh for one test and ended with
// it: a headless GNOME Shell, and a headless KWin. Each has its own runtime folder, home and private
// session bus (GNOME also a system bus of its own, without which it will not start), takes keys as
// the desktop's own remote input takes them, and gives its screen's pixels.

#include <QDBusConnection>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace desktop {

// What a desktop session has in common: the folder, the buses, the processes it started.
class Session {
public:
    Session();
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool isReady() const { return ready_; }
    // Why the desktop is not ready, where it is not.
    const QString& whyNotReady() const { return whyNotReady_; }
    // The environment a client of this desktop runs in: its Wayland socket, its X server where it
    // has one, its session bus and runtime folder, and no platform chosen for Qt.
    virtual QProcessEnvironment clientEnvironment() const;
    // Presses and releases the keys in turn; a key with modifiers as "alt+F4".
    virtual void keys(const QStringList& names) = 0;
    virtual QImage screenshot() = 0;
    // What the desktop wrote: its end, for a failing test to show, or all of it.
    enum LogPart { End, Whole };
    QByteArray log(LogPart part = End) const;

protected:
    // Starts a process that ends with the session, writing into the log.
    QProcess& spawn(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    // The private session bus, started and connected to.
    bool startSessionBus();
    QProcessEnvironment baseEnvironment() const;
    QString path(const QString& name) const { return folder_.filePath(name); }
    // A desktop that comes up in seconds on its own may take a minute beside a full test run on two
    // cores under the sanitizers.
    static constexpr int kComeUpMs = 60000;
    bool waitForFile(const QString& file, int timeoutMs = kComeUpMs) const;
    // Finds the XWayland that the desktop with this process id started.
    // Mutter and KWin 5 give XWayland an authority file; KWin 6 gives it none.
    enum class Authority { Written, Maybe };
    bool findXWayland(qint64 desktopPid, Authority expected);

    QTemporaryDir folder_;
    QString sessionBusAddress_;
    std::unique_ptr<QDBusConnection> bus_;
    QString waylandSocket_;
    QString xDisplay_;
    QString xAuthority_;
    bool ready_ = false;
    QString whyNotReady_;
    void notReady(const QString& why) { whyNotReady_ = why; }

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// gnome-shell --headless with its XWayland; keys through Mutter's RemoteDesktop, pixels through
// the shell's Screenshot.
class Gnome : public Session {
public:
    Gnome();
    ~Gnome() override;
    QProcessEnvironment clientEnvironment() const override;
    void keys(const QStringList& names) override;
    QImage screenshot() override;
    // The XWayland display and its authority, for the X11 tools.
    QString xDisplay() const { return xDisplay_; }
    QString xAuthority() const { return xAuthority_; }

private:
    void keysym(quint32 symbol, bool pressed);

    QString remoteDesktop_;
};

// A plain copy of kwin_wayland (the installed one carries file capabilities that a container
// refuses), with no XWayland unless asked; keys through KWin's fake input, window facts through a
// KWin script. Its screen is a window on an X server of its own, whose pixels are read from that
// server: without a GPU KWin composites in software, and then offers no screenshots of its own.
class KWin : public Session {
public:
    // A virtual screen of 1280 x 1024 logical pixels, at this scale.
    explicit KWin(bool withXWayland = false, double scale = 1.0);
    ~KWin() override;
    QProcessEnvironment clientEnvironment() const override;
    void keys(const QStringList& names) override;
    QImage screenshot() override;
    // The windows KWin manages, each as its scripting interface gives it: caption, geometries,
    // decoration, the boxes it allows, whether it is active.
    QJsonArray windows();
    // Makes the window with this caption the active one.
    void activate(const QString& caption);
    QString xDisplay() const { return xDisplay_; }
    QString xAuthority() const { return xAuthority_; }

private:
    static constexpr QSize kScreen{1280, 1024};
    bool startOutputServer(double scale);
    QString runScript(const QString& body);

    int scripts_ = 0;
    QString outputDisplay_;
    QSize outputSize_;
};

} // namespace desktop
