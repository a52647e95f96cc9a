// The real assistant under the desktops' own compositors, each test with a fresh one: GNOME Shell,
// whose Mutter draws no title bars for Wayland clients, so that the assistant goes to its XWayland
// and Mutter frames it; and KWin, which draws them, so that the assistant stays a native Wayland
// client. Keys come through the desktop's remote input; results are read from outside: X
// properties under GNOME, KWin's own view of its windows under KDE, and each desktop's screenshots.
#include "desktop_session.h"
#include "x_session.h"

#include <QDir>
#include <QFontMetricsF>
#include <QJsonObject>
#include <QTest>

namespace {

using namespace titles;

// The windows' facts as the tests check them, from either desktop.
struct Shown {
    QString title;
    QRect client; // on the screen
    bool framedByDesktop = false;
    bool maximizable = false;
    bool minimizable = false;
    bool skipsTaskbar = false;
};

// The windows, and how a test opens each from the main window: Tabs from the button that has the
// focus, then Space.
struct Opening {
    QString title;
    int tabs;
    bool fixed;
    bool inTaskBar;
    const char* picture;
};
// The focus starts on "Color Helper"; each press leaves it on the button pressed.
const Opening kOpenings[] = {
    {kHelper, 0, true, false, "colour-helper"},
    {kAbout, 1, true, false, "about"},
    {kHelp, 3, true, false, "help"},
    {kDefaults, 1, false, true, "defaults"},
};

QString artifact(const QString& name) { return QStringLiteral(E2E_ARTIFACTS "/") + name + ".png"; }

// The swatch's middle, in the colour helper's client area: the layout lies below its menu bar.
QPoint swatchMiddle(const QRect& client) { return client.topLeft() + QPoint(36, client.height() - 249 + 124); }

// ---- GNOME: the assistant's windows as X11 windows on Mutter's XWayland.

Shown onXWayland(quint64 window)
{
    Shown shown;
    shown.title = x11::property(window, "_NET_WM_NAME").section('"', 1, 1);
    shown.client = x11::clientGeometry(window);
    shown.framedByDesktop = x11::property(window, "_NET_FRAME_EXTENTS").contains('=');
    const QString actions = x11::property(window, "_NET_WM_ALLOWED_ACTIONS");
    shown.maximizable = actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ");
    shown.minimizable = actions.contains("_NET_WM_ACTION_MINIMIZE");
    shown.skipsTaskbar = x11::property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR");
    return shown;
}

// ---- KWin: the windows as KWin's scripting sees them.

Shown fromKWin(const QJsonObject& window)
{
    const auto rect = [](const QJsonValue& value) {
        const QJsonArray r = value.toArray();
        return QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
    };
    Shown shown;
    shown.title = window["caption"].toString();
    shown.client = rect(window["client"]);
    // A server-side decoration: KWin's frame is larger than the client's own surface.
    shown.framedByDesktop = !window["noBorder"].toBool() && rect(window["frame"]).height() > shown.client.height();
    shown.maximizable = window["maximizable"].toBool();
    shown.minimizable = window["minimizable"].toBool();
    shown.skipsTaskbar = window["skipTaskbar"].toBool();
    return shown;
}

Shown kwinWindow(desktop::KWin& kwin, const QString& title, int timeoutMs = 10000)
{
    Shown found;
    waitUntil(
        [&] {
            for (const QJsonValue& window : kwin.windows())
                if (window.toObject()["caption"].toString() == title)
                    found = fromKWin(window.toObject());
            return !found.title.isEmpty();
        },
        timeoutMs);
    return found;
}

enum class TaskBarHint { Kept, None };

// What every window must show under a desktop that draws its title bars. Wayland has no way to
// keep a window out of the task bar, so a native window's hint is not looked at.
void checkFrame(const Shown& shown, const Opening& opening, TaskBarHint hint)
{
    QVERIFY2(shown.framedByDesktop, qPrintable(opening.title + ": not framed by the desktop"));
    QCOMPARE(shown.title, opening.title);
    QCOMPARE(shown.maximizable, !opening.fixed);
    if (hint == TaskBarHint::Kept)
        QCOMPARE(shown.skipsTaskbar, !opening.inTaskBar);
}

// The main window's client area: the layout's 418 x 206 at the scale of the desktop's font (Qt's
// GNOME theme sets Sans at 10 points, a taller line than the layouts were drawn for), and the menu
// bar above the layout.
void checkMainClientArea(const QSize& client, const QFont& desktopFont)
{
    const double drawnFor = std::max(14.0, QFontMetricsF(QFont("DejaVu Sans", 9)).height());
    const double scale = std::max(1.0, QFontMetricsF(desktopFont).height() / drawnFor);
    qInfo("the main window's client area: %d x %d, at %.3f times the layout", client.width(), client.height(), scale);
    QCOMPARE(client.width(), qRound(418 * scale));
    const int menuBar = client.height() - qRound(206 * scale);
    QVERIFY2(menuBar > 15 && menuBar < 40, qPrintable(QString::number(client.height())));
    if (scale == 1.0)
        QCOMPARE(client, QSize(418, 225));
}

} // namespace

class TestDesktops : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void gnomeFramesEveryWindowOnXWayland();
    void gnomeColourHelperFromTheKeyboard();
    void gnomeQuitRuleEndsWithStatusZero();
    void gnomeUsersChoiceOfWaylandStands();

    void kwinFramesEveryNativeWindow();
    void kwinColourHelperFromTheKeyboard();
    void kwinQuitRuleEndsWithStatusZero();

private:
    // Points the X11 tools of the test at the desktop's XWayland.
    void useXServer(const desktop::Gnome& gnome);
};

void TestDesktops::initTestCase() { QVERIFY(QDir().mkpath(E2E_ARTIFACTS)); }

void TestDesktops::useXServer(const desktop::Gnome& gnome)
{
    qputenv("DISPLAY", gnome.xDisplay().toLocal8Bit());
    qputenv("XAUTHORITY", gnome.xAuthority().toLocal8Bit());
}

void TestDesktops::gnomeFramesEveryWindowOnXWayland()
{
    desktop::Gnome gnome;
    QVERIFY2(gnome.isReady(), gnome.log().constData());
    useXServer(gnome);
    AssistantRun run;
    run.useDesktop(gnome.clientEnvironment());
    const quint64 menu = run.start();
    QVERIFY2(menu, (run.standardError() + gnome.log()).constData());
    const Shown main = onXWayland(menu);
    QVERIFY(main.framedByDesktop);
    QCOMPARE(main.title, kMain);
    QVERIFY(!main.maximizable);
    QVERIFY(main.minimizable);
    QVERIFY(!main.skipsTaskbar);
    checkMainClientArea(main.client.size(), QFont("Sans", 10));
    QVERIFY(x11::property(menu, "_NET_WM_ICON").contains("Icon (32 x 32)"));
    gnome.screenshot().copy(main.client.adjusted(-30, -60, 30, 30)).save(artifact("gnome-main"));

    for (const Opening& opening : kOpenings) {
        x11::activate(menu);
        QStringList keys(opening.tabs, "Tab");
        gnome.keys(keys << "space");
        const quint64 window = x11::waitForWindow(opening.title);
        QVERIFY2(window, qPrintable(opening.title));
        checkFrame(onXWayland(window), opening, TaskBarHint::Kept);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(300);
        gnome.screenshot()
            .copy(onXWayland(window).client.adjusted(-30, -60, 30, 30))
            .save(artifact(QString("gnome-") + opening.picture));
    }
    gnome.screenshot().save(artifact("gnome-screen"));
}

void TestDesktops::gnomeColourHelperFromTheKeyboard()
{
    desktop::Gnome gnome;
    QVERIFY2(gnome.isReady(), gnome.log().constData());
    useXServer(gnome);
    AssistantRun run;
    run.useDesktop(gnome.clientEnvironment());
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::activate(menu);
    gnome.keys({"space"});
    const quint64 helper = x11::waitForWindow(kHelper);
    QVERIFY(helper);
    // The red bar has the focus: End takes it to 255, and the swatch is red.
    gnome.keys({"End"});
    QTest::qWait(300);
    const QPoint middle = swatchMiddle(x11::clientGeometry(helper));
    QTRY_COMPARE_WITH_TIMEOUT(gnome.screenshot().pixelColor(middle), QColor(255, 0, 0), 5000);
    gnome.keys({"Left"});
    QTRY_COMPARE_WITH_TIMEOUT(gnome.screenshot().pixelColor(middle), QColor(254, 0, 0), 5000);
}

void TestDesktops::gnomeQuitRuleEndsWithStatusZero()
{
    desktop::Gnome gnome;
    QVERIFY2(gnome.isReady(), gnome.log().constData());
    useXServer(gnome);
    AssistantRun run;
    run.useDesktop(gnome.clientEnvironment());
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::activate(menu);
    gnome.keys({"space"});
    QVERIFY(x11::waitForWindow(kHelper));
    // The main window closed beside the colour helper: the program goes on; the helper closed too,
    // it ends.
    x11::activate(menu);
    gnome.keys({"alt+F4"});
    QVERIFY(x11::waitForNoWindow(kMain));
    QVERIFY(run.isRunning());
    x11::activate(x11::waitForWindow(kHelper));
    gnome.keys({"alt+F4"});
    const int status = run.waitForExit();
    QVERIFY2(status == 0, run.standardError().right(3000).constData());
}

// Asked for Wayland by name, the assistant stays on Wayland, and Qt draws the title bars.
void TestDesktops::gnomeUsersChoiceOfWaylandStands()
{
    desktop::Gnome gnome;
    QVERIFY2(gnome.isReady(), gnome.log().constData());
    useXServer(gnome);
    AssistantRun run;
    run.useDesktop(gnome.clientEnvironment());
    run.setEnvironment("QT_QPA_PLATFORM", "wayland");
    QVERIFY(run.launch());
    QTest::qWait(3000);
    QVERIFY2(run.isRunning(), run.standardError().constData());
    QVERIFY(x11::windowsTitled(kMain).isEmpty());
    gnome.screenshot().save(artifact("gnome-forced-wayland"));
}

void TestDesktops::kwinFramesEveryNativeWindow()
{
    // With XWayland there too, to show that the assistant stays on Wayland where KWin decorates.
    desktop::KWin kwin(true);
    QVERIFY2(kwin.isReady(), kwin.log().constData());
    AssistantRun run;
    run.useDesktop(kwin.clientEnvironment());
    QVERIFY(run.launch());
    const Shown main = kwinWindow(kwin, kMain);
    QVERIFY2(!main.title.isEmpty(), (run.standardError() + kwin.log()).constData());
    QVERIFY(main.framedByDesktop);
    QVERIFY(!main.maximizable);
    QVERIFY(main.minimizable);
    QVERIFY(!main.skipsTaskbar);
    checkMainClientArea(main.client.size(), QFont("Sans Serif", 9));
    if (!kwin.xDisplay().isEmpty()) {
        qputenv("DISPLAY", kwin.xDisplay().toLocal8Bit());
        QVERIFY2(x11::windowsTitled(kMain).isEmpty(), "the assistant went to XWayland");
    }
    QTest::qWait(300);
    kwin.screenshot().copy(main.client.adjusted(-30, -60, 30, 30)).save(artifact("kwin-main"));

    for (const Opening& opening : kOpenings) {
        kwin.activate(kMain);
        QStringList keys(opening.tabs, "Tab");
        kwin.keys(keys << "space");
        const Shown shown = kwinWindow(kwin, opening.title);
        QVERIFY2(!shown.title.isEmpty(), qPrintable(opening.title));
        checkFrame(shown, opening, TaskBarHint::None);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(300);
        kwin.screenshot()
            .copy(shown.client.adjusted(-30, -60, 30, 30))
            .save(artifact(QString("kwin-") + opening.picture));
    }
    kwin.screenshot().save(artifact("kwin-screen"));
}

void TestDesktops::kwinColourHelperFromTheKeyboard()
{
    desktop::KWin kwin;
    QVERIFY2(kwin.isReady(), kwin.log().constData());
    AssistantRun run;
    run.useDesktop(kwin.clientEnvironment());
    QVERIFY(run.launch());
    QVERIFY(!kwinWindow(kwin, kMain).title.isEmpty());
    kwin.activate(kMain);
    kwin.keys({"space"});
    const Shown helper = kwinWindow(kwin, kHelper);
    QVERIFY(!helper.title.isEmpty());
    kwin.keys({"End"});
    const QPoint middle = swatchMiddle(helper.client);
    QTRY_COMPARE_WITH_TIMEOUT(kwin.screenshot().pixelColor(middle), QColor(255, 0, 0), 5000);
    kwin.keys({"Left"});
    QTRY_COMPARE_WITH_TIMEOUT(kwin.screenshot().pixelColor(middle), QColor(254, 0, 0), 5000);
}

void TestDesktops::kwinQuitRuleEndsWithStatusZero()
{
    desktop::KWin kwin;
    QVERIFY2(kwin.isReady(), kwin.log().constData());
    AssistantRun run;
    run.useDesktop(kwin.clientEnvironment());
    QVERIFY(run.launch());
    QVERIFY(!kwinWindow(kwin, kMain).title.isEmpty());
    kwin.activate(kMain);
    kwin.keys({"space"});
    QVERIFY(!kwinWindow(kwin, kHelper).title.isEmpty());
    kwin.activate(kMain);
    kwin.keys({"alt+F4"});
    QVERIFY(waitUntil([&] { return kwinWindow(kwin, kMain, 200).title.isEmpty(); }, 10000));
    QVERIFY(run.isRunning());
    kwin.activate(kHelper);
    kwin.keys({"alt+F4"});
    const int status = run.waitForExit();
    QVERIFY2(status == 0, run.standardError().right(3000).constData());
}

QTEST_MAIN(TestDesktops)
#include "tst_desktops.moc"
