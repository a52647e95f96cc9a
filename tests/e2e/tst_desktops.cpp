// The real assistant under the desktops' own compositors, each test with a fresh one: GNOME Shell,
// whose Mutter draws no title bars for Wayland clients, so that the assistant goes to its XWayland
// and Mutter decorates it; and KWin, which draws them, so that the assistant stays a native Wayland
// client. Keys come through the desktop's remote input; results are read from outside: X
// properties under GNOME, KWin's own view of its windows under KDE, and each desktop's screenshots.
#include "desktop_session.h"
#include "x_session.h"

#include <QDir>
#include <QFontMetricsF>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

using namespace titles;

// The windows' facts as the tests check them, from either desktop.
struct Shown {
    QString title;
    QRect client; // on the screen
    bool decoratedByDesktop = false;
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
QPoint swatchMiddle(const QRect& client)
{
    const double s = client.width() / double(sizes::kHelper.width());
    return client.topLeft()
        + QPoint(qRound(places::kSwatch.x() * s),
            client.height() - qRound((sizes::kHelper.height() - places::kSwatch.y()) * s));
}

// ---- GNOME: the assistant's windows as X11 windows on Mutter's XWayland.

Shown onXWayland(quint64 window)
{
    Shown shown;
    shown.title = x11::property(window, "_NET_WM_NAME").section('"', 1, 1);
    shown.client = x11::clientGeometry(window);
    shown.decoratedByDesktop = x11::property(window, "_NET_FRAME_EXTENTS").contains('=');
    const QString actions = x11::property(window, "_NET_WM_ALLOWED_ACTIONS");
    shown.maximizable = actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ");
    shown.minimizable = actions.contains("_NET_WM_ACTION_MINIMIZE");
    shown.skipsTaskbar = x11::property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR");
    return shown;
}

// ---- KWin: the windows as KWin's scripting sees them.

Shown fromKWin(const QJsonObject& window)
{
    // At a fractional scale KWin 6 places windows at fractions of its logical pixels.
    const auto rect = [](const QJsonValue& value) {
        const QJsonArray r = value.toArray();
        return QRect(
            qRound(r[0].toDouble()), qRound(r[1].toDouble()), qRound(r[2].toDouble()), qRound(r[3].toDouble()));
    };
    Shown shown;
    shown.title = window["caption"].toString();
    shown.client = rect(window["client"]);
    // A server-side decoration: KWin's decorated window is larger than the client's own surface.
    shown.decoratedByDesktop = !window["noBorder"].toBool() && rect(window["frame"]).height() > shown.client.height();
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
void checkDecoration(const Shown& shown, const Opening& opening, TaskBarHint hint)
{
    QVERIFY2(shown.decoratedByDesktop, qPrintable(opening.title + ": not decorated by the desktop"));
    QCOMPARE(shown.title, opening.title);
    QCOMPARE(shown.maximizable, !opening.fixed);
    if (hint == TaskBarHint::Kept)
        QCOMPARE(shown.skipsTaskbar, !opening.inTaskBar);
}

// The main window's client area: its layout's size at the scale of the desktop's font (Qt's
// GNOME theme sets Sans at 10 points, a taller line than the layouts were drawn for), and the menu
// bar above the layout.
void checkMainClientArea(const QSize& client, const QFont& desktopFont)
{
    const double scale = layoutScale(desktopFont);
    qInfo("the main window's client area: %d x %d, at %.3f times the layout", client.width(), client.height(), scale);
    // Measured here, the face's letter may round a pixel or two apart from the assistant's own
    // measure on Wayland, where Qt resolves the font before it knows the screen.
    QVERIFY2(std::abs(client.width() - sizes::kMain.width() * scale) <= 2, qPrintable(QString::number(client.width())));
    const int menuBar = client.height() - qRound(sizes::kMain.height() * scale);
    QVERIFY2(menuBar > 15 && menuBar < 40, qPrintable(QString::number(client.height())));
}

} // namespace

class TestDesktops : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void gnomeDecoratesEveryWindowOnXWayland();
    void gnomeColourHelperFromTheKeyboard();
    void gnomeQuitRuleEndsWithStatusZero();
    void gnomeUsersChoiceOfWaylandStands();

    void kwinDecoratesEveryNativeWindow();
    void kwinColourHelperFromTheKeyboard();
    void kwinQuitRuleEndsWithStatusZero();
    void kwinSharpAndWholeAtEveryScale_data();
    void kwinSharpAndWholeAtEveryScale();

    void cleanup();

private:
    // A fresh GNOME Shell with the assistant started in it, the X11 tools of the test pointed at
    // its XWayland; the main window's id, 0 if any of it failed.
    quint64 startInGnome(const QStringList& environment = {});
    // A fresh KWin with the assistant started in it; whether its main window came.
    bool startInKWin(bool withXWayland = false);
    // From the main window, opens the colour helper, as its focused first button does.
    quint64 openColourHelperInGnome(quint64& menu);
    bool closeInGnome(const QString& title);
    Shown openColourHelperInKWin();

    std::unique_ptr<desktop::Gnome> gnome_;
    std::unique_ptr<desktop::KWin> kwin_;
    std::unique_ptr<AssistantRun> run_;
};

void TestDesktops::initTestCase() { QVERIFY(QDir().mkpath(E2E_ARTIFACTS)); }

// The assistant ends before its desktop does.
void TestDesktops::cleanup()
{
    run_.reset();
    gnome_.reset();
    kwin_.reset();
}

quint64 TestDesktops::startInGnome(const QStringList& environment)
{
    gnome_ = std::make_unique<desktop::Gnome>();
    // On a busy machine GNOME Shell 43's remote desktop service now and then never answers the
    // call that opens a session, though the shell runs; the test's input needs one. That shell
    // is ended, and one more is started.
    if (!gnome_->isReady() && gnome_->whyNotReady().startsWith("no remote desktop session")) {
        qWarning("GNOME Shell's remote desktop did not answer (%s); once more", qPrintable(gnome_->whyNotReady()));
        gnome_.reset();
        gnome_ = std::make_unique<desktop::Gnome>();
    }
    if (!gnome_->isReady()) {
        qWarning("GNOME Shell did not come up (%s):\n%s", qPrintable(gnome_->whyNotReady()), gnome_->log().constData());
        return 0;
    }
    qputenv("DISPLAY", gnome_->xDisplay().toLocal8Bit());
    qputenv("XAUTHORITY", gnome_->xAuthority().toLocal8Bit());
    run_ = std::make_unique<AssistantRun>();
    run_->useDesktop(gnome_->clientEnvironment());
    for (const QString& setting : environment)
        run_->setEnvironment(setting.section('=', 0, 0), setting.section('=', 1));
    if (!environment.isEmpty())
        return run_->launch() ? 1 : 0;
    const quint64 menu = run_->start();
    if (!menu)
        qWarning("no main window:\n%s", (run_->standardError() + gnome_->log()).constData());
    return menu;
}

bool TestDesktops::startInKWin(bool withXWayland)
{
    kwin_ = std::make_unique<desktop::KWin>(withXWayland);
    if (!kwin_->isReady()) {
        qWarning("KWin did not come up (%s):\n%s", qPrintable(kwin_->whyNotReady()), kwin_->log().constData());
        return false;
    }
    run_ = std::make_unique<AssistantRun>();
    run_->useDesktop(kwin_->clientEnvironment());
    if (!run_->launch() || kwinWindow(*kwin_, kMain).title.isEmpty()) {
        qWarning("no main window:\n%s", (run_->standardError() + kwin_->log()).constData());
        return false;
    }
    return true;
}

quint64 TestDesktops::openColourHelperInGnome(quint64& menu)
{
    // Mutter may hand the keyboard to the main window a moment after it reports it active, and a
    // key sent in between reaches no window: the key goes again until the colour helper is there.
    // Space on "Color Helper" shows the one colour helper, however often it is pressed. Now and
    // then, on a busy machine, a freshly started shell passes on none of the keys sent through its
    // remote desktop service, while the next shell does: the shell and the assistant are then
    // started once more.
    for (int shell = 0; shell < 2; ++shell) {
        if (shell > 0) {
            qWarning("GNOME Shell passed on no key to the main window; once more in a new shell");
            run_.reset();
            gnome_.reset();
            menu = startInGnome();
            if (!menu)
                return 0;
        }
        for (int attempt = 0; attempt < 3; ++attempt) {
            x11::activate(menu);
            waitUntil([&] { return x11::activeWindow() == menu; }, 10000);
            gnome_->keys({"space"});
            if (const quint64 helper = x11::waitForWindow(kHelper, 15000))
                return helper;
        }
    }
    return 0;
}

// Alt+F4 to the window titled TITLE, made active first. As with the colour helper's key above, an
// Alt+F4 sent before mutter hands the window the keyboard reaches no window: it goes again while
// the window stays.
bool TestDesktops::closeInGnome(const QString& title)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const quint64 window = x11::waitForWindow(title);
        if (!window)
            return false;
        x11::activate(window);
        waitUntil([&] { return x11::activeWindow() == window; }, 10000);
        gnome_->keys({"alt+F4"});
        // Bounded for a sanitizer build on two cores beside a whole test command.
        if (x11::waitForNoWindow(title, 30000))
            return true;
        QStringList shown;
        for (const x11::ClientWindow& client : x11::visibleClients())
            shown << '"' + client.title + '"' + (client.id == x11::activeWindow() ? " (active)" : "");
        qWarning("Alt+F4 did not close \"%s\"; on the screen: %s", qPrintable(title), qPrintable(shown.join(", ")));
    }
    return false;
}

Shown TestDesktops::openColourHelperInKWin()
{
    kwin_->activate(kMain);
    kwin_->keys({"space"});
    return kwinWindow(*kwin_, kHelper);
}

void TestDesktops::gnomeDecoratesEveryWindowOnXWayland()
{
    quint64 menu = startInGnome();
    QVERIFY(menu);
    const Shown main = onXWayland(menu);
    QVERIFY(main.decoratedByDesktop);
    QCOMPARE(main.title, kMain);
    QVERIFY(!main.maximizable);
    QVERIFY(main.minimizable);
    QVERIFY(!main.skipsTaskbar);
    checkMainClientArea(main.client.size(), QFont("Sans", 10));
    QVERIFY(x11::property(menu, "_NET_WM_ICON").contains("Icon (32 x 32)"));
    gnome_->screenshot().copy(main.client.adjusted(-30, -60, 30, 30)).save(artifact("gnome-main"));

    for (const Opening& opening : kOpenings) {
        quint64 window = 0;
        if (opening.title == kHelper) {
            // The first keys a fresh shell is to pass on: sent again until the window is there.
            window = openColourHelperInGnome(menu);
        } else {
            x11::activate(menu);
            QStringList keys(opening.tabs, "Tab");
            gnome_->keys(keys << "space");
            window = x11::waitForWindow(opening.title);
        }
        QVERIFY2(window, qPrintable(opening.title));
        checkDecoration(onXWayland(window), opening, TaskBarHint::Kept);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(300);
        gnome_->screenshot()
            .copy(onXWayland(window).client.adjusted(-30, -60, 30, 30))
            .save(artifact(QString("gnome-") + opening.picture));
    }
    gnome_->screenshot().save(artifact("gnome-screen"));
}

// The red bar has the focus: End takes it to 255, and the swatch is red; Left takes one away.
void TestDesktops::gnomeColourHelperFromTheKeyboard()
{
    quint64 menu = startInGnome();
    QVERIFY(menu);
    const quint64 helper = openColourHelperInGnome(menu);
    QVERIFY(helper);
    gnome_->keys({"End"});
    const QPoint middle = swatchMiddle(x11::clientGeometry(helper));
    QTRY_COMPARE_WITH_TIMEOUT(gnome_->screenshot().pixelColor(middle), QColor(255, 0, 0), 5000);
    gnome_->keys({"Left"});
    QTRY_COMPARE_WITH_TIMEOUT(gnome_->screenshot().pixelColor(middle), QColor(254, 0, 0), 5000);
}

// The main window closed beside the colour helper: the program goes on; the helper closed too, it
// ends with status 0.
void TestDesktops::gnomeQuitRuleEndsWithStatusZero()
{
    quint64 menu = startInGnome();
    QVERIFY(menu);
    QVERIFY(openColourHelperInGnome(menu));
    QVERIFY(closeInGnome(kMain));
    QVERIFY(run_->isRunning());
    QVERIFY(x11::waitForWindow(kHelper));
    QVERIFY(closeInGnome(kHelper));
    const int status = run_->waitForExit();
    QVERIFY2(status == 0, run_->howItEnded(status).constData());
}

// Asked for Wayland by name, the assistant stays on Wayland, and Qt draws the title bars.
void TestDesktops::gnomeUsersChoiceOfWaylandStands()
{
    QVERIFY(startInGnome({"QT_QPA_PLATFORM=wayland"}));
    QVERIFY2(holdsThroughout([&] { return run_->isRunning() && x11::windowsTitled(kMain).isEmpty(); }, 3000),
        run_->standardError().constData());
    gnome_->screenshot().save(artifact("gnome-forced-wayland"));
}

// With XWayland there too, to show that the assistant stays on Wayland where KWin decorates.
void TestDesktops::kwinDecoratesEveryNativeWindow()
{
    QVERIFY(startInKWin(true));
    desktop::KWin& kwin = *kwin_;
    const Shown main = kwinWindow(kwin, kMain);
    QVERIFY(main.decoratedByDesktop);
    QVERIFY(!main.maximizable);
    QVERIFY(main.minimizable);
    QVERIFY(!main.skipsTaskbar);
    checkMainClientArea(main.client.size(), kdeSessionGetsBreeze() ? QFont("Noto Sans", 10) : QFont("Sans Serif", 9));
    QVERIFY2(!kwin.xDisplay().isEmpty(), "KWin started no XWayland");
    qputenv("DISPLAY", kwin.xDisplay().toLocal8Bit());
    qputenv("XAUTHORITY", kwin.xAuthority().toLocal8Bit());
    QVERIFY2(!x11::run("xdpyinfo", {}).isEmpty(), "KWin's XWayland does not answer");
    QVERIFY2(x11::windowsTitled(kMain).isEmpty(), "the assistant went to XWayland");
    QTest::qWait(300);
    kwin.screenshot().copy(main.client.adjusted(-30, -60, 30, 30)).save(artifact("kwin-main"));

    for (const Opening& opening : kOpenings) {
        kwin.activate(kMain);
        QStringList keys(opening.tabs, "Tab");
        kwin.keys(keys << "space");
        const Shown shown = kwinWindow(kwin, opening.title);
        QVERIFY2(!shown.title.isEmpty(), qPrintable(opening.title));
        checkDecoration(shown, opening, TaskBarHint::None);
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
    QVERIFY(startInKWin());
    const Shown helper = openColourHelperInKWin();
    QVERIFY(!helper.title.isEmpty());
    kwin_->keys({"End"});
    const QPoint middle = swatchMiddle(helper.client);
    QTRY_COMPARE_WITH_TIMEOUT(kwin_->screenshot().pixelColor(middle), QColor(255, 0, 0), 5000);
    kwin_->keys({"Left"});
    QTRY_COMPARE_WITH_TIMEOUT(kwin_->screenshot().pixelColor(middle), QColor(254, 0, 0), 5000);
}

void TestDesktops::kwinQuitRuleEndsWithStatusZero()
{
    QVERIFY(startInKWin());
    QVERIFY(!openColourHelperInKWin().title.isEmpty());
    kwin_->activate(kMain);
    kwin_->keys({"alt+F4"});
    QVERIFY(waitUntil([&] { return kwinWindow(*kwin_, kMain, 200).title.isEmpty(); }, 10000));
    QVERIFY(run_->isRunning());
    kwin_->activate(kHelper);
    kwin_->keys({"alt+F4"});
    const int status = run_->waitForExit();
    QVERIFY2(status == 0, run_->howItEnded(status).constData());
}

// At KWin's scales every window is the same, larger, with every line whole. Qt 6.4 knows whole
// scales only: at 1.25 and 1.5 it draws at 2 and KWin scales the picture down, which may
// soften an edge by a pixel, no more; Qt 6.8 draws at KWin's own scale, with the title picture's
// own colours alone. In Noto Sans, whose taller line puts the controls at fractional device
// pixels.
void TestDesktops::kwinSharpAndWholeAtEveryScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1.25") << 1.25;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

void TestDesktops::kwinSharpAndWholeAtEveryScale()
{
    QFETCH(double, scale);
    kwin_ = std::make_unique<desktop::KWin>(false, scale);
    QVERIFY2(kwin_->isReady(), kwin_->log().constData());
    run_ = std::make_unique<AssistantRun>();
    run_->useDesktop(kwin_->clientEnvironment());
    run_->setEnvironment("FONTCONFIG_FILE", FONTS_NOTO);
    QVERIFY(run_->launch());
    const Shown main = kwinWindow(*kwin_, kMain);
    QVERIFY2(!main.title.isEmpty(), (run_->standardError() + kwin_->log()).constData());
    // How much the layouts grew with the taller face: the main window's width against its layout's.
    const double layoutScale = main.client.width() / double(sizes::kMain.width());
    QVERIFY2(layoutScale > 1.1, qPrintable(QString::number(layoutScale)));
    const double s = scale * layoutScale;
    // KWin gives places in its logical pixels; the screenshot is in the screen's own. A layout lies
    // below its window's menu bar.
    const auto layoutOrigin = [&](const QRect& client, int layoutHeight) {
        return QPoint(
            qRound(client.left() * scale), qRound((client.bottom() + 1 - layoutHeight * layoutScale) * scale));
    };
    const Look mainLook = lookUntilRight([&] { return kwin_->screenshot(); },
        [&](const QImage& screen) {
            QStringList problems;
            const QString picture = looks::titlePictureProblem(screen,
                layoutOrigin(main.client, sizes::kMain.height()) + looks::atScale(places::kTitlePicture, s).topLeft(),
                s, looks::qtDrawsAtWaylandScale(scale));
            if (!picture.isEmpty())
                problems << picture;
            const QStringList cut = looks::buttonsCut(
                screen, layoutOrigin(main.client, sizes::kMain.height()), outlines::kMainButtons, s);
            if (!cut.isEmpty())
                problems << "captions cut on the main window: " + cut.join(", ");
            return problems;
        });
    mainLook.picture.save(artifact(QStringLiteral("kwin-scale-%1-main").arg(scale)));
    QVERIFY2(mainLook.problems.isEmpty(), qPrintable(mainLook.problems.join("; ")));

    const QList<QRect>* outlined[] = {&outlines::kHelper, &outlines::kAbout, &outlines::kHelp, &outlines::kDefaults};
    const QList<QRect> noButtons;
    const QList<QRect>* buttons[]
        = {&noButtons, &outlines::kAboutButtons, &outlines::kHelpButtons, &outlines::kDefaultsButtons};
    const int layoutHeights[]
        = {sizes::kHelper.height(), sizes::kAbout.height(), sizes::kHelp.height(), sizes::kDefaults.height()};
    for (int i = 0; i < 4; ++i) {
        const Opening& opening = kOpenings[i];
        kwin_->activate(kMain);
        QStringList keys(opening.tabs, "Tab");
        kwin_->keys(keys << "space");
        const Shown shown = kwinWindow(*kwin_, opening.title);
        QVERIFY2(!shown.title.isEmpty(), qPrintable(opening.title));
        if (opening.title == kHelper) // every bar to 255: the swatch is white inside its black outline
            kwin_->keys({"End", "Tab", "Tab", "Tab", "End", "Tab", "Tab", "End"});
        const Look look = lookUntilRight([&] { return kwin_->screenshot(); },
            [&](const QImage& shot) {
                // Where the window lies now: KWin may still be placing it. The sizable defaults
                // window may be placed larger than its layout: its layout is at the top.
                const Shown now = kwinWindow(*kwin_, opening.title, 0);
                const QRect client = now.title.isEmpty() ? shown.client : now.client;
                const QPoint origin = opening.title == kDefaults
                    ? QPoint(qRound(client.left() * scale), qRound(client.top() * scale))
                    : layoutOrigin(client, layoutHeights[i]);
                QStringList problems;
                // Plasma's own theme, where it is installed, brings Breeze: text boxes without an outline.
                const QStringList missing = looks::outlinesWithoutALine(
                    shot, origin, kdeSessionGetsBreeze() ? outlines::withoutTextBoxes(*outlined[i]) : *outlined[i], s);
                if (!missing.isEmpty())
                    problems << "no line on the " + missing.join(", ");
                const QStringList cut = looks::buttonsCut(shot, origin, *buttons[i], s);
                if (!cut.isEmpty())
                    problems << "captions cut: " + cut.join(", ");
                return problems;
            });
        look.picture.save(artifact(QStringLiteral("kwin-scale-%1-%2").arg(scale).arg(opening.picture)));
        QVERIFY2(look.problems.isEmpty(), qPrintable(opening.title + ": " + look.problems.join("; ")));
    }
}

QTEST_MAIN(TestDesktops)
#include "tst_desktops.moc"
