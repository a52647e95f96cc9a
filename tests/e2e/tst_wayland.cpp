// The real assistant as a native Wayland client of a headless sway, with no X server at all,
// driven by a virtual keyboard and read from outside: sway's window tree (titles, app ids, shells,
// sizes, focus), the screen's pixels, and the process's exit status and standard error.
#include "wayland_session.h"
#include "x_session.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString kAppId = "org.example.QuillmoorAssistant";
using namespace titles;

QString artifacts() { return qEnvironmentVariable("E2E_ARTIFACTS_DIR", QStringLiteral(E2E_ARTIFACTS)); }

// Where a point of a layout of this height lies on the screen, in a window whose client area
// holds a menu bar above the layout.
QPoint onScreen(const wayland::Window& window, int layoutHeight, QPoint inLayout)
{
    return window.geometry.topLeft() + QPoint(0, window.geometry.height() - layoutHeight) + inLayout;
}

// The assistant in a fresh folder, a client of a fresh compositor; the main window once it is up.
struct WaylandRun {
    explicit WaylandRun(const QStringList& config = {}, bool withHelpFile = true)
        : compositor(config)
    {
        if (!withHelpFile)
            QFile::remove(assistant.helpFile());
        const QProcessEnvironment client = compositor.clientEnvironment();
        for (const char* name : {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            assistant.setEnvironment(name, client.value(name));
        assistant.unsetEnvironment("DISPLAY");
    }
    // Starts the assistant and waits for its main window; false if either failed.
    bool start()
    {
        if (compositor.isReady() && assistant.launch())
            main = compositor.waitForWindow(kMain);
        if (main.id == 0)
            qWarning("no main window; sway said:\n%s\nthe assistant said:\n%s",
                compositor.log().right(3000).constData(), assistant.standardError().right(3000).constData());
        return main.id != 0;
    }
    // Focuses the main window and presses these keys in it.
    void inMainWindow(const QStringList& keys) const
    {
        compositor.focus(main.id);
        compositor.keys(keys);
    }

    wayland::Compositor compositor;
    AssistantRun assistant;
    wayland::Window main;
};

bool holdsColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startsNativelyWithNoXServer();
    void keyboardReachesEachWindowOnce();
    void showingAnOpenWindowAsksForTheFocus_data();
    void showingAnOpenWindowAsksForTheFocus();
    void colourHelperOutlivesTheMainWindow();
    void missingHelpFileReportsAndEnds();
    void mainWindowIsDrawn();
    void colourHelperFromTheKeyboard();
};

void TestWayland::initTestCase() { QVERIFY(QDir().mkpath(artifacts())); }

void TestWayland::startsNativelyWithNoXServer()
{
    WaylandRun run;
    QVERIFY2(run.compositor.isReady(), run.compositor.log().constData());
    QVERIFY(run.start());
    QCOMPARE(run.main.appId, kAppId);
    QCOMPARE(run.main.shell, QString("xdg_shell"));
    QCOMPARE(run.main.geometry.width(), 418);
    // The layout's 206 pixels lie below the menu bar.
    QVERIFY2(run.main.geometry.height() > 206 && run.main.geometry.height() < 206 + 40,
        qPrintable(QString::number(run.main.geometry.height())));
    QVERIFY(run.main.focused);
    for (const wayland::Window& window : run.compositor.windows())
        QCOMPARE(window.shell, QString("xdg_shell"));
    QVERIFY(run.assistant.isRunning());
}

// The focus starts on "Color Helper"; each Tab moves it on, and Space presses the button that has
// it. Every window opens once, and pressing "Color Helper" again opens no second one.
void TestWayland::keyboardReachesEachWindowOnce()
{
    WaylandRun run;
    QVERIFY(run.start());
    run.inMainWindow({"space"});
    const wayland::Window helper = run.compositor.waitForWindow(kHelper);
    QVERIFY2(helper.id, "Color Helper");
    QCOMPARE(helper.appId, kAppId);
    QCOMPARE(helper.geometry.width(), 312);

    run.inMainWindow({"Tab", "space"});
    QVERIFY2(run.compositor.waitForWindow(kAbout).id, "About Quillmoor");
    run.inMainWindow({"Tab", "space"});
    QTRY_COMPARE_WITH_TIMEOUT(
        run.assistant.openedAddresses(), QStringList{"https://www.example.com/marrowby/videos/"}, 10000);
    run.inMainWindow({"Tab", "space"});
    QTRY_COMPARE_WITH_TIMEOUT(
        run.assistant.paintProgramStarts(), QStringList{run.assistant.folder() + "/Quillmoor V1s.exe"}, 10000);
    run.inMainWindow({"Tab", "space"});
    const wayland::Window help = run.compositor.waitForWindow(kHelp);
    QVERIFY2(help.id, "Quillmoor Help");
    QCOMPARE(help.geometry.size(), QSize(330, 393));
    run.inMainWindow({"Tab", "space"});
    const wayland::Window defaults = run.compositor.waitForWindow(kDefaults);
    QVERIFY2(defaults.id, "Defaults Changer");

    // Round again to "Color Helper": its one window stays one.
    run.inMainWindow({"Tab", "space"});
    QTest::qWait(300);
    for (const QString& title : {kHelper, kAbout, kHelp, kDefaults, kMain})
        QCOMPARE(run.compositor.windowsTitled(title).size(), 1);
    QCOMPARE(run.compositor.windowsTitled(kHelper).first().id, helper.id);
    QCOMPARE(run.assistant.paintProgramStarts().size(), 1);
}

// Show on a window that is open asks the compositor to activate it (xdg-activation). What comes of
// that is the compositor's choice: sway's own default marks the window urgent; told to, it focuses it.
void TestWayland::showingAnOpenWindowAsksForTheFocus_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<bool>("focused");
    QTest::newRow("sway as it comes: urgent") << QStringList() << false;
    QTest::newRow("focus_on_window_activation focus") << QStringList{"focus_on_window_activation focus"} << true;
}

void TestWayland::showingAnOpenWindowAsksForTheFocus()
{
    QFETCH(QStringList, config);
    QFETCH(bool, focused);
    WaylandRun run(config);
    QVERIFY(run.start());
    run.inMainWindow({"space"});
    const wayland::Window helper = run.compositor.waitForWindow(kHelper);
    QVERIFY(helper.id);
    QVERIFY(helper.focused); // a new window gets the focus
    run.inMainWindow({"space"});
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<wayland::Window> helpers = run.compositor.windowsTitled(kHelper);
            return helpers.size() == 1 && (focused ? helpers[0].focused : helpers[0].urgent);
        }(),
        5000);
    QCOMPARE(run.compositor.windowsTitled(kHelper).size(), 1);
}

void TestWayland::colourHelperOutlivesTheMainWindow()
{
    WaylandRun run;
    QVERIFY(run.start());
    run.inMainWindow({"space"});
    const wayland::Window helper = run.compositor.waitForWindow(kHelper);
    QVERIFY(helper.id);
    run.compositor.close(run.main.id);
    QVERIFY(run.compositor.waitForNoWindow(kMain));
    QTest::qWait(300);
    QVERIFY(run.assistant.isRunning());
    QCOMPARE(run.compositor.windowsTitled(kHelper).size(), 1);
    // The helper still works: its bar answers the keyboard.
    run.compositor.focus(helper.id);
    run.compositor.keys({"Right"});
    QVERIFY(run.assistant.isRunning());
    run.compositor.close(helper.id);
    const int status = run.assistant.waitForExit();
    QVERIFY2(status == 0, run.assistant.howItEnded(status).constData());
}

void TestWayland::missingHelpFileReportsAndEnds()
{
    WaylandRun run({}, false);
    QVERIFY(run.start());
    run.inMainWindow({"Tab", "Tab", "Tab", "Tab", "space"}); // "Quillmoor Help"
    const wayland::Window box = run.compositor.waitForWindow(kReport);
    QVERIFY2(box.id, "no failure report");
    QCOMPARE(box.appId, kAppId);
    QVERIFY(run.assistant.isRunning());
    const QByteArray reported = run.assistant.standardError();
    QVERIFY2(reported.contains("Failure 2: No such file or directory: \"" + run.assistant.helpFile().toUtf8() + "\""),
        reported.constData());
    QVERIFY(run.compositor.windowsTitled(kHelp).isEmpty());
    run.compositor.focus(box.id);
    run.compositor.keys({"Return"});
    QCOMPARE(run.assistant.waitForExit(), 1);
    QVERIFY(run.compositor.windowsTitled(kHelp).isEmpty());
}

void TestWayland::mainWindowIsDrawn()
{
    WaylandRun run;
    QVERIFY(run.start());
    QTest::qWait(300);
    const QImage window = run.compositor.screenshot().copy(run.main.geometry);
    QVERIFY(window.save(artifacts() + "/wayland-main-window.png"));
    // The title picture's letters, each in its own colour.
    for (QRgb colour : {qRgb(0xFF, 0xD0, 0x00), qRgb(0xE8, 0x10, 0x10), qRgb(0x10, 0xB0, 0x20), qRgb(0x10, 0x40, 0xE8),
             qRgb(0xFF, 0x80, 0x00)})
        QVERIFY2(holdsColour(window, colour), qPrintable(QString::number(colour, 16)));
}

// The focus starts on the red bar; forty presses of Right move it to 40, which its read-out and the
// swatch show.
void TestWayland::colourHelperFromTheKeyboard()
{
    WaylandRun run;
    QVERIFY(run.start());
    run.inMainWindow({"space"});
    const wayland::Window helper = run.compositor.waitForWindow(kHelper);
    QVERIFY(helper.id);
    QTest::qWait(300);
    const QPoint swatch = onScreen(helper, 249, QPoint(8 + 28, 8 + 116));
    const QRect readOut(onScreen(helper, 249, QPoint(80, 24)), QSize(217, 19));
    const QImage before = run.compositor.screenshot();
    QCOMPARE(before.pixelColor(swatch), QColor(0, 0, 0)); // the menu-text colour
    run.compositor.keys(QStringList(40, "Right"));
    QTRY_COMPARE_WITH_TIMEOUT(run.compositor.screenshot().pixelColor(swatch), QColor(40, 0, 0), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(run.compositor.screenshot().copy(readOut) != before.copy(readOut), 5000);
    run.compositor.screenshot().copy(helper.geometry).save(artifacts() + "/wayland-colour-helper.png");
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
