#include "x_session.h"
#include "support/files.h"

#include "support/contrast.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QVersionNumber>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>

#include <cstdlib>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

QByteArray winExecutableHeader()
{
    // The DOS header, whose value at 0x3C gives the offset of the "PE\0\0" signature right after it,
    // then the COFF header's machine type: AMD64.
    QByteArray bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40;
    return bytes + QByteArray("PE\0\0\x64\x86", 6) + QByteArray(18, '\0');
}

double layoutScale(const QFont& font)
{
    const double drawnFor = std::max(14.0, QFontMetricsF(QFont("DejaVu Sans", 9)).height());
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double letter = QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
    return std::max({1.0, QFontMetricsF(font).height() / drawnFor, letter / (drawnFor * 6.0 / 14.0)});
}

QList<QRect> outlines::withoutTextBoxes(const QList<QRect>& outlined)
{
    QList<QRect> boxes;
    for (const layouts::Window& window : layouts::windows())
        for (const layouts::Control& control : window.controls)
            if (control.kind == layouts::Kind::TextBox)
                boxes << control.place;
    QList<QRect> kept;
    for (const QRect& r : outlined)
        if (!boxes.contains(r))
            kept << r;
    return kept;
}

bool kdeSessionGetsBreeze()
{
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    return QFileInfo::exists(plugins + "/styles/breeze6.so")
        && QFileInfo::exists(plugins + "/platformthemes/KDEPlasmaPlatformTheme6.so");
}

double stockScale() { return layoutScale(QFont("DejaVu Sans", 9)); }

int stock(int layoutPixels) { return qRound(layoutPixels * stockScale()); }

QPoint stock(QPoint inLayout) { return QPoint(stock(inLayout.x()), stock(inLayout.y())); }

namespace looks {

QRgb mostCommon(const QImage& picture, QRect where)
{
    QHash<QRgb, int> counts;
    where &= picture.rect();
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    return best;
}

namespace {

int apart(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

QStringList sidesWithoutALine(const QImage& picture, QRect box, int band)
{
    const auto at = [&](QPoint p) { return picture.rect().contains(p) ? picture.pixel(p) | 0xFF000000 : QRgb(0); };
    const auto across = [&](QPoint edge, QPoint inward) {
        const QRgb outside = at(edge - inward * (band + 2));
        const QRgb inside = at(edge + inward * (band + 2));
        for (int d = -band; d <= band; ++d) {
            const QRgb c = at(edge + inward * d);
            if (apart(c, outside) >= 6 && apart(c, inside) >= 3)
                return true;
        }
        return false;
    };
    QStringList missing;
    for (const double f : {0.25, 0.5, 0.75}) {
        const int x = box.left() + int(box.width() * f);
        const int y = box.top() + int(box.height() * f);
        if (!across({box.left(), y}, {1, 0}))
            missing << "left";
        if (!across({box.right(), y}, {-1, 0}))
            missing << "right";
        if (!across({x, box.top()}, {0, 1}))
            missing << "top";
        if (!across({x, box.bottom()}, {0, -1}))
            missing << "bottom";
    }
    missing.removeDuplicates();
    return missing;
}

QStringList sidesNotClosed(const QImage& picture, QPoint inside, const QStringList& sides, QRgb background)
{
    const auto at = [&](QPoint p) { return picture.rect().contains(p) ? picture.pixel(p) | 0xFF000000 : QRgb(0); };
    const QRgb in = at(inside);
    QStringList open;
    for (const QString& side : sides) {
        const QPoint step = side == "left" ? QPoint(-1, 0)
            : side == "right"              ? QPoint(1, 0)
            : side == "top"                ? QPoint(0, -1)
                                           : QPoint(0, 1);
        QPoint p = inside;
        while (picture.rect().contains(p) && apart(at(p), in) < 3)
            p += step;
        const QRgb line = at(p);
        if (apart(line, background) < 6) {
            open << QStringLiteral("%1: no line, the box's inside meets the background at %2,%3")
                        .arg(side)
                        .arg(p.x())
                        .arg(p.y());
            continue;
        }
        // The line is a device pixel or more wide; the window's background begins where it ends.
        QPoint beyond = p + step;
        for (int k = 0; k < 3 && apart(at(beyond), line) < 3; ++k)
            beyond += step;
        if (apart(at(beyond), background) >= 3)
            open << QStringLiteral("%1: #%2 beyond the line at %3,%4, not the background")
                        .arg(side)
                        .arg(at(beyond) & 0xFFFFFF, 6, 16, QChar('0'))
                        .arg(p.x())
                        .arg(p.y());
    }
    return open;
}

namespace {

QSet<QRgb> coloursOf(const QImage& source)
{
    QSet<QRgb> own;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            own.insert(source.pixel(x, y) & 0xFFFFFF);
    return own;
}

} // namespace

QRect atScale(QRect r, double s)
{
    return QRect(qRound(r.x() * s), qRound(r.y() * s), qRound(r.width() * s), qRound(r.height() * s));
}

bool captionWhole(const QImage& picture, QRect button, double scale)
{
    const int border = int(std::ceil(2 * scale));
    const QRect inner = button.adjusted(border, border, -border, -border) & picture.rect();
    const QRgb face = mostCommon(picture, inner);
    QRect ink;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (contrast(picture.pixel(x, y), face) >= 3)
                ink |= QRect(x, y, 1, 1);
    return !ink.isEmpty() && inner.adjusted(1, 1, -1, -1).contains(ink);
}

QStringList buttonsCut(const QImage& picture, QPoint layoutOrigin, const QList<QRect>& buttons, double scale)
{
    QStringList cut;
    for (const QRect& button : buttons)
        if (!captionWhole(picture, atScale(button, scale).translated(layoutOrigin), scale))
            cut << QStringLiteral("%1,%2").arg(button.x()).arg(button.y());
    return cut;
}

QStringList outlinesWithoutALine(
    const QImage& picture, QPoint layoutOrigin, const QList<QRect>& outlined, double scale, int band)
{
    QStringList missing;
    for (const QRect& frame : outlined)
        for (const QString& side : sidesWithoutALine(
                 picture, atScale(frame, scale).translated(layoutOrigin), band > 0 ? band : 2 + int(scale)))
            missing << QStringLiteral("%1 of %2,%3").arg(side).arg(frame.x()).arg(frame.y());
    return missing;
}

int widestBlur(const QImage& picture, QRect where, const QImage& source)
{
    const QSet<QRgb> own = coloursOf(source);
    const auto isOwn = [&](int x, int y) { return own.contains(picture.pixel(x, y) & 0xFFFFFF); };
    // A blended pixel between two of the picture's own pixels across one direction is a blur across
    // the other: it counts towards the blur's width only along the direction it blurs.
    const auto between = [&](int x, int y, QPoint step) {
        return where.contains(x - step.x(), y - step.y()) && where.contains(x + step.x(), y + step.y())
            && isOwn(x - step.x(), y - step.y()) && isOwn(x + step.x(), y + step.y());
    };
    int widest = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(), run = 0; x <= where.right(); ++x)
            widest = std::max(widest, run = isOwn(x, y) || between(x, y, {0, 1}) ? 0 : run + 1);
    for (int x = where.left(); x <= where.right(); ++x)
        for (int y = where.top(), run = 0; y <= where.bottom(); ++y)
            widest = std::max(widest, run = isOwn(x, y) || between(x, y, {1, 0}) ? 0 : run + 1);
    return widest;
}

QString titlePictureProblem(const QImage& screen, QPoint at, double scale, bool drawnAtTheScreensScale)
{
    const QString file = qEnvironmentVariable("QUILLMOOR_TITLE_PICTURE", QStringLiteral(TITLE_PICTURE));
    const QImage source(file);
    if (source.isNull())
        return QStringLiteral("the title picture %1 cannot be read").arg(file);
    // Inside its box, clear of where the box's edge blends into the window.
    const QRect where = atScale(QRect(QPoint(0, 0), source.size()), scale).translated(at).adjusted(3, 3, -3, -3);
    const int blur = widestBlur(screen, where, source);
    if (blur > (drawnAtTheScreensScale ? 0 : 1))
        return QStringLiteral("the title picture's edges blur over %1 pixels").arg(blur);
    const double own = shareOfOwnColours(screen, where, source);
    if (drawnAtTheScreensScale && own < 0.99)
        return QStringLiteral("the title picture shows %1 % its own colours").arg(own * 100);
    return {};
}

bool qtDrawsAtWaylandScale(double scale)
{
    return scale == int(scale) || QLibraryInfo::version() >= QVersionNumber(6, 5);
}

double shareOfOwnColours(const QImage& picture, QRect where, const QImage& source)
{
    const QSet<QRgb> own = coloursOf(source);
    qsizetype ownPixels = 0, all = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x, ++all)
            ownPixels += own.contains(picture.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return all ? double(ownPixels) / double(all) : 0.0;
}

} // namespace looks

bool holdsThroughout(const std::function<bool()>& condition, int spanMs)
{
    QDeadlineTimer deadline(spanMs);
    for (;;) {
        if (!condition())
            return false;
        if (deadline.hasExpired())
            return true;
        QTest::qWait(50);
    }
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
}

Look lookUntilRight(
    const std::function<QImage()>& shoot, const std::function<QStringList(const QImage&)>& problemsIn, int timeoutMs)
{
    Look look;
    waitUntil(
        [&] {
            look.picture = shoot();
            look.problems = problemsIn(look.picture);
            return look.problems.isEmpty();
        },
        timeoutMs);
    return look;
}

namespace x11 {

QString run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted(10000))
        return {};
    if (!input.isEmpty())
        tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QList<quint64> windowsTitled(const QString& title)
{
    const QString pattern = '^' + QRegularExpression::escape(title) + '$';
    QList<quint64> found;
    for (const QString& line :
        run("xdotool", {"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts)) {
        // GNOME 48's Mutter draws each X11 window's title bar in a window of its own, of the
        // mutter-x11-frames client, titled as the window it frames.
        const quint64 window = line.trimmed().toULongLong();
        if (!property(window, "WM_CLASS").contains("mutter-x11-frames"))
            found << window;
    }
    return found;
}

quint64 waitForWindow(const QString& title, int timeoutMs)
{
    quint64 found = 0;
    waitUntil(
        [&] {
            const QList<quint64> titled = windowsTitled(title);
            found = titled.isEmpty() ? 0 : titled.first();
            return found != 0;
        },
        timeoutMs);
    return found;
}

bool waitForNoWindow(const QString& title, int timeoutMs)
{
    return waitUntil([&] { return windowsTitled(title).isEmpty(); }, timeoutMs);
}

QRect clientGeometry(quint64 window)
{
    const QString info = run("xwininfo", {"-id", QString::number(window)});
    const auto number = [&](const char* label) {
        const QRegularExpression expression(QString::fromLatin1(label) + ":\\s+(-?\\d+)");
        return expression.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

QPoint onScreen(quint64 window, int layoutHeight, QPoint inLayout)
{
    const QRect client = clientGeometry(window);
    return client.topLeft() + QPoint(0, client.height() - layoutHeight) + inLayout;
}

QString property(quint64 window, const char* name)
{
    return run("xprop", {"-id", QString::number(window), QString::fromLatin1(name)}).trimmed();
}

void settle()
{
    // The window's program reads its events in order, and hands a key or a click on to its windows
    // in the same turn of its event loop as it answers; what that handling posts runs in the next
    // turn. So a second answer comes after both.
    // A window of the test's own answers only when the test lets its events run, which it does
    // while it waits for what it checks.
    const quint64 window = activeWindow();
    if (!window || isOwnWindow(window))
        return;
    if (answersOnItsEventLoop(window, 10000))
        answersOnItsEventLoop(window, 10000);
}

void activate(quint64 window)
{
    run("xdotool", {"windowactivate", "--sync", QString::number(window)});
    settle();
}

void key(const QStringList& keys)
{
    run("xdotool", QStringList{"key", "--delay", "60"} + keys);
    settle();
}

void clickAt(QPoint p)
{
    // One xdotool: the server takes the pointer warp before the button, so the click lands there.
    run("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    settle();
}

void closeFromTitleBar(quint64 window)
{
    // _NET_FRAME_EXTENTS: left, right, top, bottom of the frame around the client area.
    const QStringList extents = property(window, "_NET_FRAME_EXTENTS").section('=', 1).split(',');
    const int right = extents.value(1).trimmed().toInt();
    const int top = extents.value(2).trimmed().toInt();
    const QRect client = clientGeometry(window);
    // The close box is the rightmost button in the title bar.
    clickAt(QPoint(client.right() + right - top / 2, client.top() - top / 2));
}

QImage screenshot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

QString clipboardText() { return run("xclip", {"-o", "-selection", "clipboard"}); }

namespace {

// A connection of the test's own to the X server, for what xdotool and xprop cannot answer fast.
class Connection {
public:
    Connection()
        : c_(xcb_connect(nullptr, nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Connection() { xcb_disconnect(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    QByteArray propertyBytes(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        auto* reply = xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, name, type, 0, 4096), nullptr);
        QByteArray bytes;
        if (reply) {
            bytes = QByteArray(
                static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
            std::free(reply);
        }
        return bytes;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
};

} // namespace

QList<ClientWindow> visibleClients()
{
    Connection x;
    const QByteArray list = x.propertyBytes(x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const auto* ids = reinterpret_cast<const xcb_window_t*>(list.constData());
    const xcb_atom_t netWmName = x.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    QList<ClientWindow> found;
    for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_window_t)); ++i) {
        auto* attributes
            = xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), ids[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable)
            continue;
        auto* geometry = xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), ids[i]), nullptr);
        auto* place = xcb_translate_coordinates_reply(
            x.get(), xcb_translate_coordinates(x.get(), ids[i], x.root(), 0, 0), nullptr);
        if (geometry && place)
            found.push_back({ids[i], QString::fromUtf8(x.propertyBytes(ids[i], netWmName, utf8)),
                QRect(place->dst_x, place->dst_y, geometry->width, geometry->height)});
        std::free(geometry);
        std::free(place);
    }
    return found;
}

quint64 activeWindow()
{
    Connection x;
    const QByteArray active = x.propertyBytes(x.root(), x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return active.size() >= qsizetype(sizeof(xcb_window_t)) ? *reinterpret_cast<const xcb_window_t*>(active.constData())
                                                            : 0;
}

bool isOwnWindow(quint64 window)
{
    Connection x;
    const QByteArray pid = x.propertyBytes(static_cast<xcb_window_t>(window), x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    return pid.size() >= qsizetype(sizeof(quint32))
        && *reinterpret_cast<const quint32*>(pid.constData()) == quint32(QCoreApplication::applicationPid());
}

bool answersOnItsEventLoop(quint64 window, int timeoutMs)
{
    // Qt answers no _NET_WM_PING, but it does answer a drag: an XdndPosition sent to the window
    // comes back as an XdndStatus once its event loop has handled it. The drag starts over the
    // window's top-left corner, where nothing takes a drop, and is left at once, so nothing else
    // happens in the window.
    Connection x;
    const xcb_window_t target = static_cast<xcb_window_t>(window);
    const xcb_window_t source = xcb_generate_id(x.get());
    xcb_create_window(
        x.get(), 0, source, x.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    auto* place
        = xcb_translate_coordinates_reply(x.get(), xcb_translate_coordinates(x.get(), target, x.root(), 2, 2), nullptr);
    if (!place)
        return false;
    const uint32_t where = (uint32_t(place->dst_x) << 16) | uint32_t(place->dst_y);
    std::free(place);
    const auto send = [&](const char* type, std::initializer_list<uint32_t> data) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target;
        event.type = x.atom(type);
        int i = 0;
        for (const uint32_t value : data)
            event.data.data32[i++] = value;
        xcb_send_event(x.get(), 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    };
    send("XdndEnter", {source, 5u << 24, x.atom("text/plain"), 0, 0});
    send("XdndPosition", {source, 0, where, XCB_CURRENT_TIME, x.atom("XdndActionCopy")});
    xcb_flush(x.get());
    const xcb_atom_t status = x.atom("XdndStatus");
    bool answered = false;
    QDeadlineTimer deadline(timeoutMs);
    while (!answered && !deadline.hasExpired()) {
        while (xcb_generic_event_t* received = xcb_poll_for_event(x.get())) {
            if ((received->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(received);
                answered = answered || (message->type == status && message->data.data32[0] == target);
            }
            std::free(received);
        }
        if (!answered)
            QThread::msleep(2);
    }
    send("XdndLeave", {source, 0, 0, 0, 0});
    xcb_destroy_window(x.get(), source);
    xcb_flush(x.get());
    return answered;
}

} // namespace x11

namespace {

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

AssistantRun::AssistantRun(PaintProgram paint, Wine wine)
{
    const QString executable = folder_.filePath("quillmoor-assistant");
    const QString built = qEnvironmentVariable("QUILLMOOR_ASSISTANT", QStringLiteral(ASSISTANT_EXECUTABLE));
    QFile::copy(built, executable);
    QFile(executable).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeFile(helpFile(), "Welcome to Quillmoor\r\nBrushes, pens\r\n\"Save, often\"\r\n\r\n   The end\r\n");
    writeFile(folder_.filePath("defaults.txt"), "3\r\n1\r\n");
    const QString paintProgram = folder_.filePath("Quillmoor V1s.exe");
    if (paint == PaintProgram::Present)
        writeExecutable(paintProgram,
            "#!/bin/sh\nprintf '%s\\n' \"$0\" >> \"$(dirname \"$0\")/paint-starts\"\n"
            "pwd >> \"$(dirname \"$0\")/paint-folders\"\n");
    if (paint == PaintProgram::Windows)
        writeFile(paintProgram, winExecutableHeader());
    writeExecutable(tools_.filePath("xdg-open"),
        "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + tools_.filePath("opened").toUtf8() + "\"\n");
    if (wine == Wine::OnPath)
        writeExecutable(tools_.filePath("wine"),
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" \"$(pwd)\" > \"" + tools_.filePath("wine-run").toUtf8() + "\"\n");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without wine, PATH holds the stand-ins alone, so that no wine of this machine is found.
    environment.insert("PATH", wine == Wine::Missing ? tools_.path() : tools_.path() + ':' + environment.value("PATH"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("BROWSER");
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(QDir::rootPath());
    // The assistant ends with the test, however the test ends.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void AssistantRun::setEnvironment(const QString& name, const QString& value)
{
    QProcessEnvironment environment = process_.processEnvironment();
    environment.insert(name, value);
    process_.setProcessEnvironment(environment);
}

AssistantRun::~AssistantRun()
{
    if (isRunning()) {
        process_.kill();
        process_.waitForFinished();
    }
}

QStringList AssistantRun::paintProgramStarts() const { return linesOf(place_ + "/paint-starts"); }

QStringList AssistantRun::paintProgramFolders() const { return linesOf(place_ + "/paint-folders"); }

bool AssistantRun::moveTo(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const QString& name : QDir(place_).entryList(QDir::Files | QDir::Hidden))
        if (!QFile::rename(place_ + '/' + name, folder + '/' + name))
            return false;
    place_ = folder;
    return true;
}

QStringList AssistantRun::wineRun() const { return linesOf(tools_.filePath("wine-run")); }

QStringList AssistantRun::openedAddresses() const { return linesOf(tools_.filePath("opened")); }

void AssistantRun::unsetEnvironment(const QString& name)
{
    QProcessEnvironment environment = process_.processEnvironment();
    environment.remove(name);
    process_.setProcessEnvironment(environment);
}

void AssistantRun::useDesktop(const QProcessEnvironment& desktop)
{
    QProcessEnvironment environment = desktop;
    environment.insert("PATH", tools_.path() + ':' + desktop.value("PATH"));
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("BROWSER");
    // Under the sanitizers, stacks are unwound the slow way: the leak Mesa's EGL driver keeps for a
    // native Wayland client is only seen to be Mesa's through frames without frame pointers.
    if (environment.contains("ASAN_OPTIONS"))
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":fast_unwind_on_malloc=0");
    process_.setProcessEnvironment(environment);
}

void AssistantRun::hideInPrivateMounts(const QStringList& paths)
{
    const QString emptyFolder = tools_.filePath("empty-folder");
    const QString emptyFile = tools_.filePath("empty-file");
    QDir().mkpath(emptyFolder);
    writeFile(emptyFile, {});
    for (const QString& path : paths)
        hidden_ << QFile::encodeName(path) << QFile::encodeName(QFileInfo(path).isDir() ? emptyFolder : emptyFile);
    mountPrivately();
}

void AssistantRun::makeReadOnlyInPrivateMounts(const QString& folder)
{
    readOnly_ << QFile::encodeName(folder);
    mountPrivately();
}

void AssistantRun::mountPrivately()
{
    const QList<QByteArray> hidden = hidden_;
    const QList<QByteArray> readOnly = readOnly_;
    // In the child, between fork and exec: system calls alone.
    process_.setChildProcessModifier([hidden, readOnly] {
        const auto fail = [](const char* what, const char* path) {
            for (const char* part : {"mountPrivately: ", what, path, "\n"})
                if (::write(2, part, std::strlen(part)) < 0)
                    break;
            ::_exit(126);
        };
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            fail("no private mount namespace", "");
        for (qsizetype i = 0; i + 1 < hidden.size(); i += 2)
            if (::mount(hidden[i + 1].constData(), hidden[i].constData(), nullptr, MS_BIND, nullptr) != 0)
                fail("cannot cover ", hidden[i].constData());
        for (const QByteArray& folder : readOnly)
            if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0
                || ::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                fail("cannot make read-only ", folder.constData());
    });
}

bool AssistantRun::launch(const QStringList& arguments)
{
    process_.start(executable(), arguments);
    return process_.waitForStarted(10000);
}

quint64 AssistantRun::start()
{
    if (!launch()) {
        qWarning("the assistant did not start: %s", qPrintable(process_.errorString()));
        return 0;
    }
    const quint64 menu = x11::waitForWindow(titles::kMain, 60000);
    // Whatever the caller checks next, the log says how it came to have no window.
    if (!menu) {
        QStringList shown;
        for (const x11::ClientWindow& w : x11::visibleClients())
            shown << '"' + w.title + '"';
        qWarning("no main window within 60 s; on screen: %s; the assistant: %s", qPrintable(shown.join(", ")),
            howItEnded(isRunning() ? -1 : waitForExit(0)).constData());
    }
    return menu;
}

int AssistantRun::waitForExit(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (isRunning() && !deadline.hasExpired())
        QTest::qWait(50);
    if (isRunning())
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
}

QByteArray AssistantRun::standardError()
{
    said_ += process_.readAllStandardError();
    return said_;
}

QByteArray AssistantRun::waitForStandardError(const QByteArray& text, int timeoutMs)
{
    waitUntil([&] { return standardError().contains(text); }, timeoutMs);
    return said_;
}

QByteArray AssistantRun::standardOutput() { return process_.readAllStandardOutput(); }

QByteArray AssistantRun::howItEnded(int status)
{
    const QByteArray how = status == -1 ? "still running"
        : status == -2                  ? "crashed"
                                        : "status " + QByteArray::number(status);
    return how + "; it said:\n" + standardError().right(3000);
}
