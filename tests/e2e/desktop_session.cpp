#include "desktop_session.h"

#include "x_session.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QtMath>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/prctl.h>

namespace desktop {

Session::Session()
{
    QDir(folder_.path()).mkpath("runtime");
    QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(folder_.path()).mkpath("home");
}

Session::~Session()
{
    bus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop-session"));
    // The last started ends first: the desktop before its buses.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        QProcess& process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
}

QProcessEnvironment Session::baseEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XAUTHORITY",
             "XDG_CURRENT_DESKTOP", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("XDG_RUNTIME_DIR", path("runtime"));
    environment.insert("HOME", path("home"));
    if (!sessionBusAddress_.isEmpty())
        environment.insert("DBUS_SESSION_BUS_ADDRESS", sessionBusAddress_);
    return environment;
}

QProcessEnvironment Session::clientEnvironment() const
{
    QProcessEnvironment environment = baseEnvironment();
    environment.insert("WAYLAND_DISPLAY", waylandSocket_);
    return environment;
}

QProcess& Session::spawn(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(path("desktop.log"), QIODevice::Append);
    // A process the test starts ends when the test does, however it ends.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->start(program, arguments);
    process->waitForStarted(10000);
    processes_.push_back(std::move(process));
    return *processes_.back();
}

bool Session::waitForFile(const QString& file, int timeoutMs) const
{
    return waitUntil([&] { return QFileInfo::exists(file); }, timeoutMs);
}

QByteArray Session::log(LogPart part) const
{
    QFile file(path("desktop.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray written = file.readAll();
    return part == Whole ? written : written.right(6000);
}

bool Session::findXWayland(qint64 desktopPid, Authority expected)
{
    // The display whose lock file holds the desktop's process id, and the authority file it wrote
    // into the runtime folder. Where there may be none, a display that has no authority file two
    // seconds after it came asks for none.
    const QString pid = QString::number(desktopPid);
    QDeadlineTimer authorityDeadline(QDeadlineTimer::Forever);
    waitUntil(
        [&] {
            for (const QFileInfo& lock : QDir("/tmp").entryInfoList({".X*-lock"}, QDir::Hidden | QDir::Files)) {
                QFile file(lock.filePath());
                if (file.open(QIODevice::ReadOnly) && QString::fromLatin1(file.readAll()).trimmed() == pid)
                    xDisplay_ = ':' + lock.fileName().mid(2).section('-', 0, 0);
            }
            const QStringList authority
                = QDir(path("runtime")).entryList({".mutter-Xwaylandauth.*", "xauth_*"}, QDir::Hidden | QDir::Files);
            if (!authority.isEmpty())
                xAuthority_ = path("runtime/" + authority.first());
            if (!xDisplay_.isEmpty() && authorityDeadline.isForever() && expected == Authority::Maybe)
                authorityDeadline.setRemainingTime(2000);
            return !xDisplay_.isEmpty() && (!xAuthority_.isEmpty() || authorityDeadline.hasExpired());
        },
        kComeUpMs);
    return !xDisplay_.isEmpty();
}

bool Session::startSessionBus()
{
    sessionBusAddress_ = "unix:path=" + path("session-bus");
    spawn(
        "dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + sessionBusAddress_}, baseEnvironment());
    // The bus's socket file is there once it is bound, a moment before the bus listens on it: a
    // connection refused then is tried again.
    if (!waitForFile(path("session-bus")))
        return false;
    waitUntil(
        [&] {
            bus_ = std::make_unique<QDBusConnection>(
                QDBusConnection::connectToBus(sessionBusAddress_, QStringLiteral("desktop-session")));
            if (bus_->isConnected())
                return true;
            bus_.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("desktop-session"));
            return false;
        },
        kComeUpMs);
    return bus_ && bus_->isConnected();
}

// ---- GNOME

Gnome::Gnome()
{
    // GNOME Shell will not start without a system bus; this one serves it alone.
    QFile config(path("system-bus.conf"));
    config.open(QIODevice::WriteOnly);
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>system</type><listen>unix:path="
        + path("system-bus").toUtf8()
        + "</listen><auth>EXTERNAL</auth>"
          "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
          "<allow send_type=\"method_call\"/><allow send_type=\"signal\"/>"
          "<allow send_type=\"method_return\"/><allow send_type=\"error\"/>"
          "<allow receive_type=\"method_call\"/><allow receive_type=\"signal\"/>"
          "<allow receive_type=\"method_return\"/><allow receive_type=\"error\"/></policy></busconfig>\n");
    config.close();
    spawn("dbus-daemon", {"--nofork", "--nopidfile", "--config-file=" + path("system-bus.conf")}, baseEnvironment());
    if (!waitForFile(path("system-bus")) || !startSessionBus()) {
        notReady("no system or session bus");
        return;
    }

    waylandSocket_ = "quillmoor-gnome";
    QProcessEnvironment environment = baseEnvironment();
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path("system-bus"));
    QProcess& shell = spawn("gnome-shell",
        {"--headless", "--wayland", "--virtual-monitor", "1280x1024", "--wayland-display", waylandSocket_},
        environment);
    if (!waitForFile(path("runtime/" + waylandSocket_))) {
        notReady("no Wayland socket");
        return;
    }
    if (!findXWayland(shell.processId(), Authority::Written)) {
        notReady("no XWayland display of the shell's, or no authority file for it");
        return;
    }

    // Remote input: a remote desktop session with a screen cast linked to it, as a remote desktop
    // client opens them.
    QDBusInterface remote(
        "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", *bus_);
    QDBusReply<QDBusObjectPath> session;
    waitUntil(
        [&] {
            session = remote.call("CreateSession");
            return session.isValid();
        },
        kComeUpMs);
    if (!session.isValid()) {
        notReady("no remote desktop session: " + session.error().message());
        return;
    }
    remoteDesktop_ = session.value().path();
    QDBusInterface properties(
        "org.gnome.Mutter.RemoteDesktop", remoteDesktop_, "org.freedesktop.DBus.Properties", *bus_);
    const QDBusReply<QDBusVariant> id
        = properties.call("Get", QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), QStringLiteral("SessionId"));
    QDBusInterface cast(
        "org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast", *bus_);
    const QDBusReply<QDBusObjectPath> linked
        = cast.call("CreateSession", QVariantMap{{"remote-desktop-session-id", id.value().variant().toString()}});
    QDBusInterface start(
        "org.gnome.Mutter.RemoteDesktop", remoteDesktop_, "org.gnome.Mutter.RemoteDesktop.Session", *bus_);
    if (!linked.isValid() || !start.call("Start").errorMessage().isEmpty()) {
        notReady("no screen cast linked, or the remote desktop session did not start");
        return;
    }
    // The first key after the start is lost: one that does nothing.
    keys({"Shift_L"});
    // Until its start-up is complete, at the end of its animation into the overview, the shell
    // runs no key binding (Alt+F4 among them), though keys reach the windows; and a key that
    // leaves the overview while that animation runs can keep the start-up from ever completing.
    // The shell logs the moment it completes.
    if (!waitUntil([&] { return log(Whole).contains("GNOME Shell started at"); }, kComeUpMs)) {
        notReady("the shell's start-up did not complete");
        return;
    }
    // Then Escape leaves the overview the shell opens with: once the shell says the overview is
    // open, Escape is pressed until it says it is closed, however many keys were lost.
    QDBusInterface shellProperties("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", *bus_);
    const auto overview = [&]() -> std::optional<bool> {
        const QDBusReply<QDBusVariant> reply
            = shellProperties.call("Get", QStringLiteral("org.gnome.Shell"), QStringLiteral("OverviewActive"));
        return reply.isValid() ? std::optional(reply.value().variant().toBool()) : std::nullopt;
    };
    if (waitUntil([&] { return overview().has_value(); }, 10000)) {
        waitUntil([&] { return overview() == true; }, 10000);
        const bool left = waitUntil(
            [&] {
                keys({"Escape"});
                return waitUntil([&] { return overview() == false; }, 2000);
            },
            kComeUpMs);
        if (!left) {
            notReady("the shell's overview did not close");
            return;
        }
    } else {
        // A shell that does not say: Escape once the overview has had a second to open.
        QTest::qWait(1000);
        keys({"Escape"});
        QTest::qWait(1000);
    }
    // Whoever owns this name may take screenshots.
    bus_->registerService("org.gnome.Screenshot");
    ready_ = true;
}

Gnome::~Gnome() = default;

QProcessEnvironment Gnome::clientEnvironment() const
{
    QProcessEnvironment environment = Session::clientEnvironment();
    environment.insert("DISPLAY", xDisplay_);
    environment.insert("XAUTHORITY", xAuthority_);
    environment.insert("XDG_CURRENT_DESKTOP", "GNOME");
    environment.insert("XDG_SESSION_TYPE", "wayland");
    return environment;
}

void Gnome::keysym(quint32 symbol, bool pressed)
{
    QDBusInterface session(
        "org.gnome.Mutter.RemoteDesktop", remoteDesktop_, "org.gnome.Mutter.RemoteDesktop.Session", *bus_);
    session.call("NotifyKeyboardKeysym", symbol, pressed);
}

namespace {

// X keysyms of the keys the tests press.
quint32 keysymOf(const QString& name)
{
    static const QMap<QString, quint32> symbols{{"Tab", 0xff09}, {"Return", 0xff0d}, {"Escape", 0xff1b},
        {"space", 0x20}, {"Right", 0xff53}, {"Left", 0xff51}, {"End", 0xff57}, {"Home", 0xff50}, {"F4", 0xffc1},
        {"Shift_L", 0xffe1}, {"alt", 0xffe9}, {"super", 0xffeb}};
    return symbols.value(name);
}

} // namespace

void Gnome::keys(const QStringList& names)
{
    for (const QString& name : names) {
        const QStringList parts = name.split('+');
        for (const QString& part : parts)
            keysym(keysymOf(part), true);
        for (auto it = parts.crbegin(); it != parts.crend(); ++it)
            keysym(keysymOf(*it), false);
        // Mutter hands the key to XWayland over Wayland, on its own time: an answer from the
        // client over X may come before the key reaches it, so there is no state to wait for
        // here. Every look after a key waits for its own.
        QTest::qWait(150);
    }
}

QImage Gnome::screenshot()
{
    QDBusInterface shell("org.gnome.Shell", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot", *bus_);
    const QString file = path("screenshot.png");
    QFile::remove(file);
    shell.call("Screenshot", false, false, file);
    return QImage(file);
}

// ---- KWin

KWin::KWin(bool withXWayland, double scale)
{
    if (!startSessionBus()) {
        notReady("no session bus");
        return;
    }
    if (!startOutputServer(scale)) {
        notReady("no X server for KWin's output");
        return;
    }
    // KWin 5 takes the scale from its command line. KWin 6 takes it from the output settings it
    // keeps, which it would otherwise make at a scale of 1.
    const QString settings = QStringLiteral(R"([{"name": "outputs", "data": [{"connectorName": "X11-0",
    "mode": {"width": %1, "height": %2, "refreshRate": 60000}, "scale": %3}]},
 {"name": "setups", "data": [{"lidClosed": false,
    "outputs": [{"enabled": true, "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}]
)");
    QDir(path("home")).mkpath(".config");
    QFile outputs(path("home/.config/kwinoutputconfig.json"));
    outputs.open(QIODevice::WriteOnly);
    outputs.write(settings.arg(outputSize_.width()).arg(outputSize_.height()).arg(scale).toUtf8());
    outputs.close();
    // KWin takes its own platform plugin only when its executable is named kwin_wayland.
    const QString kwin = path("kwin_wayland");
    QFile::copy("/usr/bin/kwin_wayland", kwin);
    QFile::setPermissions(kwin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    waylandSocket_ = "quillmoor-kwin";
    QProcessEnvironment environment = baseEnvironment();
    environment.insert("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
    environment.insert("QT_LOGGING_RULES", "kwin_scripting.debug=true");
    // The screen's size is in KWin's logical pixels, whatever its scale.
    QStringList arguments{"--x11-display", outputDisplay_, "--width", QString::number(kScreen.width()), "--height",
        QString::number(kScreen.height()), "--socket", waylandSocket_, "--no-lockscreen"};
    if (scale != 1.0)
        arguments << "--scale" << QString::number(scale);
    if (withXWayland)
        arguments << "--xwayland";
    QProcess& kwinProcess = spawn(kwin, arguments, environment);
    if (!waitForFile(path("runtime/" + waylandSocket_))) {
        notReady("no Wayland socket");
        return;
    }
    if (withXWayland && !findXWayland(kwinProcess.processId(), Authority::Maybe)) {
        notReady("no XWayland display of KWin's");
        return;
    }
    QDBusInterface scripting("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", *bus_);
    ready_ = waitUntil([&] { return scripting.isValid(); }, kComeUpMs);
    if (!ready_)
        notReady("no scripting interface on the session bus");
}

bool KWin::startOutputServer(double scale)
{
    // Big enough for the screen at its scale; KWin's window on it lies at the server's corner.
    outputSize_ = QSize(qCeil(kScreen.width() * scale), qCeil(kScreen.height() * scale));
    const QString displayFile = path("output-display");
    QProcess& server = spawn("sh",
        {"-c", "exec Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 \"$0\" 3>\"$1\"",
            QStringLiteral("%1x%2x24").arg(outputSize_.width()).arg(outputSize_.height()), displayFile},
        baseEnvironment());
    QString number;
    waitUntil(
        [&] {
            QFile file(displayFile);
            // The server writes its display's number and a newline once it listens.
            const QByteArray line = file.open(QIODevice::ReadOnly) ? file.readLine() : QByteArray();
            if (line.endsWith('\n'))
                number = QString::fromLatin1(line).trimmed();
            return !number.isEmpty() || server.state() == QProcess::NotRunning;
        },
        kComeUpMs);
    outputDisplay_ = number.isEmpty() ? QString() : ':' + number;
    return !outputDisplay_.isEmpty();
}

KWin::~KWin() = default;

QProcessEnvironment KWin::clientEnvironment() const
{
    QProcessEnvironment environment = Session::clientEnvironment();
    if (!xDisplay_.isEmpty()) {
        environment.insert("DISPLAY", xDisplay_);
        environment.insert("XAUTHORITY", xAuthority_);
    }
    environment.insert("XDG_CURRENT_DESKTOP", "KDE");
    environment.insert("XDG_SESSION_TYPE", "wayland");
    return environment;
}

QString KWin::runScript(const QString& body)
{
    // The script prints its answer on one line, which KWin writes into its log.
    const QString marker = QStringLiteral("quillmoor-answer-%1").arg(++scripts_);
    const QString file = path(marker + ".js");
    QFile script(file);
    script.open(QIODevice::WriteOnly);
    script.write(body.arg(marker).toUtf8());
    script.close();
    QDBusInterface scripting("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", *bus_);
    const QDBusReply<int> id = scripting.call("loadScript", file, marker);
    if (!id.isValid())
        return {};
    // KWin 6 puts a loaded script at /Scripting/Script<id>, KWin 5 at /<id>.
    for (const QString& at : {QStringLiteral("/Scripting/Script%1"), QStringLiteral("/%1")}) {
        QDBusInterface loaded("org.kde.KWin", at.arg(id.value()), "org.kde.kwin.Script", *bus_);
        if (loaded.call("run").type() == QDBusMessage::ReplyMessage)
            break;
    }
    QString answer;
    waitUntil(
        [&] {
            const QString written = QString::fromUtf8(log());
            const int at = written.lastIndexOf(marker + ' ');
            if (at < 0)
                return false;
            answer = written.mid(at + marker.size() + 1).section('\n', 0, 0);
            return true;
        },
        5000);
    scripting.call("unloadScript", marker);
    return answer;
}

QJsonArray KWin::windows()
{
    const QString answer = runScript(QStringLiteral(R"(
var out = [];
var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < list.length; ++i) {
    var c = list[i];
    var g = function(r) { return [r.x, r.y, r.width, r.height]; };
    out.push({caption: c.caption, frame: g(c.frameGeometry), client: g(c.bufferGeometry), noBorder: c.noBorder,
              maximizable: c.maximizable, minimizable: c.minimizable, closeable: c.closeable,
              resizeable: c.resizeable, skipTaskbar: c.skipTaskbar, active: c.active,
              desktopFileName: c.desktopFileName});
}
print("%1 " + JSON.stringify(out));
)"));
    return QJsonDocument::fromJson(answer.toUtf8()).array();
}

void KWin::activate(const QString& caption)
{
    // The caption as a JavaScript string: the JSON of a one-element array, less its brackets.
    const QString quoted
        = QString::fromUtf8(QJsonDocument(QJsonArray{caption}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    const QString script = QStringLiteral(R"(
var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < list.length; ++i)
    if (list[i].caption === %2) {
        if ("activeWindow" in workspace)
            workspace.activeWindow = list[i];
        else
            workspace.activeClient = list[i];
    }
print("%1 done");
)");
    runScript(script.arg(QStringLiteral("%1"), quoted));
}

namespace {

// Linux key codes of the keys the tests press.
int keyCodeOf(const QString& name)
{
    static const QMap<QString, int> codes{{"Escape", 1}, {"Tab", 15}, {"Return", 28}, {"space", 57}, {"alt", 56},
        {"F4", 62}, {"Home", 102}, {"Left", 105}, {"Right", 106}, {"End", 107}};
    return codes.value(name);
}

} // namespace

void KWin::keys(const QStringList& names)
{
    QStringList codes;
    for (const QString& name : names) {
        const QStringList parts = name.split('+');
        if (parts.size() == 1) {
            codes << QString::number(keyCodeOf(name));
            continue;
        }
        for (const QString& part : parts.mid(0, parts.size() - 1))
            codes << '+' + QString::number(keyCodeOf(part));
        codes << QString::number(keyCodeOf(parts.last()));
        for (const QString& part : parts.mid(0, parts.size() - 1))
            codes << '-' + QString::number(keyCodeOf(part));
    }
    QProcess tool;
    tool.setProcessEnvironment(clientEnvironment());
    tool.start(FAKE_KEYS, codes);
    tool.waitForFinished(10000);
    // As in GNOME: KWin hands the keys on over Wayland on its own time, so the client is given a
    // moment; every look after a key waits for its own state.
    QTest::qWait(200);
}

QImage KWin::screenshot()
{
    // What KWin composited, as its output window on the X server shows it, in device pixels.
    const QByteArray display = outputDisplay_.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    QImage picture;
    if (!xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, uint16_t(outputSize_.width()),
                uint16_t(outputSize_.height()), ~0u),
            nullptr);
        // A 24-bit screen holds a pixel in 32 bits, as QImage's RGB32 does.
        if (reply && reply->depth == 24
            && xcb_get_image_data_length(reply) >= outputSize_.width() * outputSize_.height() * 4)
            picture = QImage(xcb_get_image_data(reply), outputSize_.width(), outputSize_.height(), QImage::Format_RGB32)
                          .copy();
        std::free(reply);
    }
    xcb_disconnect(connection);
    return picture;
}

} // namespace desktop
