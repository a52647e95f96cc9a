#include "wayland_session.h"

#include "x_session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <csignal>

#include <sys/prctl.h>

namespace wayland {

namespace {

QRect rectOf(const QJsonObject& rect)
{
    return {rect["x"].toInt(), rect["y"].toInt(), rect["width"].toInt(), rect["height"].toInt()};
}

// A process the test starts ends when the test does, however it ends.
void endWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void collectViews(const QJsonObject& node, QList<Window>& out)
{
    if (node.contains("app_id") && node["type"].toString() != "workspace") {
        Window window;
        window.id = node["id"].toInteger();
        window.title = node["name"].toString();
        window.appId = node["app_id"].toString();
        window.shell = node["shell"].toString();
        // The client area is window_rect within the container's rect, borders and title outside.
        const QRect container = rectOf(node["rect"].toObject());
        window.geometry = rectOf(node["window_rect"].toObject()).translated(container.topLeft());
        window.focused = node["focused"].toBool();
        window.urgent = node["urgent"].toBool();
        out << window;
    }
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node[children].toArray())
            collectViews(child.toObject(), out);
}

} // namespace

Compositor::Compositor(const QStringList& config)
{
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString configFile = runtime_.filePath("config");
    QFile file(configFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // No X server at all, so that a client that is not native cannot show up.
    file.write("xwayland disable\n");
    for (const QString& line : config)
        file.write(line.toUtf8() + '\n');
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime_.path());
    environment.insert("WLR_BACKENDS", "headless");
    environment.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    environment.insert("WLR_RENDERER", "pixman");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    sway_.setProcessEnvironment(environment);
    sway_.setProcessChannelMode(QProcess::MergedChannels);
    endWithTheTest(sway_);
    sway_.start("sway", {"--config", configFile});
    if (!sway_.waitForStarted(10000))
        return;

    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && (socket_.isEmpty() || ipcSocket_.isEmpty())) {
        QTest::qWait(50);
        const QDir folder(runtime_.path());
        for (const QString& name : folder.entryList(QDir::System))
            if (name.startsWith("wayland-") && !name.endsWith(".lock"))
                socket_ = name;
        const QStringList ipc = folder.entryList({"sway-ipc.*.sock"}, QDir::System);
        if (!ipc.isEmpty())
            ipcSocket_ = folder.filePath(ipc.first());
    }
    if (socket_.isEmpty() || ipcSocket_.isEmpty())
        return;
    // A wtype that sleeps holds its virtual keyboard for as long as it runs.
    keyboard_.setProcessEnvironment(clientEnvironment());
    endWithTheTest(keyboard_);
    keyboard_.start("wtype", {"-s", "1000000000", ""});
    // Ready once sway has the virtual keyboard among its inputs.
    const auto hasKeyboard = [&] {
        const QJsonArray inputs = QJsonDocument::fromJson(swaymsg({"-t", "get_inputs"}).toUtf8()).array();
        return std::any_of(inputs.begin(), inputs.end(),
            [](const QJsonValue& input) { return input.toObject().value("type").toString() == "keyboard"; });
    };
    ready_ = keyboard_.waitForStarted(10000) && waitUntil(hasKeyboard, 30000);
}

Compositor::~Compositor()
{
    for (QProcess* process : {&keyboard_, &sway_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

QProcessEnvironment Compositor::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime_.path());
    environment.insert("WAYLAND_DISPLAY", socket_);
    environment.insert("QT_QPA_PLATFORM", "wayland");
    environment.remove("DISPLAY");
    return environment;
}

QString Compositor::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = clientEnvironment();
    environment.insert("SWAYSOCK", ipcSocket_);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

QString Compositor::swaymsg(const QStringList& arguments) const { return run("swaymsg", arguments); }

QList<Window> Compositor::windows() const
{
    QList<Window> views;
    collectViews(QJsonDocument::fromJson(swaymsg({"-t", "get_tree"}).toUtf8()).object(), views);
    return views;
}

QList<Window> Compositor::windowsTitled(const QString& title) const
{
    QList<Window> titled;
    for (const Window& window : windows())
        if (window.title == title)
            titled << window;
    return titled;
}

Window Compositor::waitForWindow(const QString& title, int timeoutMs) const
{
    // sway may place a new window more than once; the window counts as there once two looks in a
    // row find it in the same place.
    Window found;
    Window before;
    waitUntil(
        [&] {
            const QList<Window> titled = windowsTitled(title);
            before = found;
            found = titled.isEmpty() ? Window() : titled.first();
            return found.id != 0 && found.id == before.id && found.geometry == before.geometry;
        },
        timeoutMs);
    return found.id == before.id ? found : Window();
}

bool Compositor::waitForNoWindow(const QString& title, int timeoutMs) const
{
    return waitUntil([&] { return windowsTitled(title).isEmpty(); }, timeoutMs);
}

void Compositor::focus(qint64 window) const
{
    swaymsg({QString("[con_id=%1] focus").arg(window)});
    waitUntil(
        [&] {
            for (const Window& shown : windows())
                if (shown.id == window)
                    return shown.focused;
            return true; // gone: nothing left to wait for
        },
        10000);
}

void Compositor::moveTo(qint64 window, QPoint place) const
{
    swaymsg({QString("[con_id=%1] move position %2 %3").arg(window).arg(place.x()).arg(place.y())});
}

void Compositor::close(qint64 window) const { swaymsg({QString("[con_id=%1] kill").arg(window)}); }

void Compositor::keys(const QStringList& names) const
{
    QStringList arguments;
    for (const QString& name : names)
        arguments << "-k" << name;
    run("wtype", arguments);
    // The keys reach the client through the compositor. Nothing from outside a Wayland client
    // answers on its event loop (a sync round trip reaches the compositor only), so the client is
    // given a moment to handle them before the test looks; every look after a key waits for its
    // state as well.
    QTest::qWait(150);
}

QImage Compositor::screenshot() const
{
    const QString file = runtime_.filePath("screen.png");
    QFile::remove(file);
    run("grim", {file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QByteArray Compositor::log() const { return const_cast<QProcess&>(sway_).readAll(); }

} // namespace wayland
