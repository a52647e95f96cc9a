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
    void sharpAndWholeAtEveryScale_data();
    void sharpAndWholeAtEveryScale();
};

void TestWayland::initTestCase() { QVERIFY(QDir().mkpath(artifacts())); }

void TestWayland::startsNativelyWithNoXServer()
{
    WaylandRun run;
    QVERIFY2(run.compositor.isReady(), run.compositor.log().constData());
    QVERIFY(run.start());
    QCOMPARE(run.main.appId, kAppId);
    QCOMPARE(run.main.shell, QString("xdg_shell"));
    // The stock face (DejaVu Sans 9) grows the layouts by its wide letter, 1.23 times.
    const double s = run.main.geometry.width() / double(sizes::kMain.width());
    QVERIFY2(s > 1.2 && s < 1.27, qPrintable(QString::number(s)));
    // The layout, at that scale, lies below the menu bar.
    QVERIFY2(run.main.geometry.height() > qRound(sizes::kMain.height() * s)
            && run.main.geometry.height() < qRound(sizes::kMain.height() * s) + 40,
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
    const double s = run.main.geometry.width() / double(sizes::kMain.width());
    QVERIFY(std::abs(helper.geometry.width() - sizes::kHelper.width() * s) <= 1);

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
    QVERIFY(std::abs(help.geometry.width() - sizes::kHelp.width() * s) <= 1
        && std::abs(help.geometry.height() - sizes::kHelp.height() * s) <= 1);
    run.inMainWindow({"Tab", "space"});
    const wayland::Window defaults = run.compositor.waitForWindow(kDefaults);
    QVERIFY2(defaults.id, "Defaults Changer");

    // Round again to "Color Helper": its one window stays one.
    run.inMainWindow({"Tab", "space"});
    QVERIFY(holdsThroughout(
        [&] {
            for (const QString& title : {kHelper, kAbout, kHelp, kDefaults, kMain})
                if (run.compositor.windowsTitled(title).size() != 1)
                    return false;
            return run.compositor.windowsTitled(kHelper).first().id == helper.id;
        },
        300));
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
    QVERIFY(holdsThroughout(
        [&] { return run.assistant.isRunning() && run.compositor.windowsTitled(kHelper).size() == 1; }, 300));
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
    const QByteArray expected = "Failure 2: No such file or directory: \"" + run.assistant.helpFile().toUtf8() + "\"";
    const QByteArray reported = run.assistant.waitForStandardError(expected);
    QVERIFY2(reported.contains(expected), reported.constData());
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
    // The title picture's letters, each in its own colour.
    const Look look = lookUntilRight([&] { return run.compositor.screenshot().copy(run.main.geometry); },
        [](const QImage& window) {
            QStringList missing;
            for (QRgb colour : {qRgb(0xFF, 0xD0, 0x00), qRgb(0xE8, 0x10, 0x10), qRgb(0x10, 0xB0, 0x20),
                     qRgb(0x10, 0x40, 0xE8), qRgb(0xFF, 0x80, 0x00)})
                if (!holdsColour(window, colour))
                    missing << QString::number(colour, 16);
            return missing;
        });
    QVERIFY(look.picture.save(artifacts() + "/wayland-main-window.png"));
    QVERIFY2(look.problems.isEmpty(), qPrintable("colours missing: " + look.problems.join(", ")));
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
    const double s = helper.geometry.width() / double(sizes::kHelper.width());
    const auto at = [s](int v) { return qRound(v * s); };
    const QPoint swatch
        = onScreen(helper, at(sizes::kHelper.height()), QPoint(at(places::kSwatch.x()), at(places::kSwatch.y())));
    const QRect red = layouts::window("colorchooser").control("Text1").place;
    const QRect readOut(onScreen(helper, at(sizes::kHelper.height()), QPoint(at(red.x()), at(red.y()))),
        QSize(at(red.width()), at(red.height())));
    // Once drawn, the swatch is in the menu-text colour.
    const Look before = lookUntilRight([&] { return run.compositor.screenshot(); },
        [&](const QImage& screen) {
            const QColor shown = screen.pixelColor(swatch);
            return shown == QColor(0, 0, 0) ? QStringList() : QStringList{shown.name()};
        });
    QVERIFY2(before.problems.isEmpty(), qPrintable("the swatch is " + before.problems.join("")));
    run.compositor.keys(QStringList(40, "Right"));
    QTRY_COMPARE_WITH_TIMEOUT(run.compositor.screenshot().pixelColor(swatch), QColor(40, 0, 0), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(run.compositor.screenshot().copy(readOut) != before.picture.copy(readOut), 5000);
    run.compositor.screenshot().copy(helper.geometry).save(artifacts() + "/wayland-colour-helper.png");
}

// At sway's output scales every window is the same, larger, with every line whole. Qt 6.4 knows
// whole scales only: at 1.25 and 1.5 it draws at 2 and sway scales the picture down, which may
// soften an edge by a pixel, no more; Qt 6.8 draws at sway's own scale, with the title picture's
// own colours alone. In Noto Sans, whose taller line puts the controls at fractional device
// pixels.
void TestWayland::sharpAndWholeAtEveryScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1.25") << 1.25;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

void TestWayland::sharpAndWholeAtEveryScale()
{
    QFETCH(double, scale);
    // An output large enough for the largest window at twice the size, whole in logical pixels at
    // every scale: grim stretches a screenshot of a fractional size by a pixel, blurring it all.
    WaylandRun run(
        {QStringLiteral("output * mode --custom 2400x1500"), QStringLiteral("output * scale %1").arg(scale)});
    run.assistant.setEnvironment(
        "FONTCONFIG_FILE", qEnvironmentVariable("QUILLMOOR_FONTS_NOTO", QStringLiteral(FONTS_NOTO)));
    QVERIFY(run.start());
    // How much the layouts grew with the taller face: the main window's width against its layout's.
    const double layoutScale = run.main.geometry.width() / double(sizes::kMain.width());
    QVERIFY2(layoutScale > 1.1, qPrintable(QString::number(layoutScale)));
    // sway gives places in its logical pixels; the screenshot is in the output's own. A layout
    // lies below its window's menu bar; the sizable defaults window is tiled, its layout at the top.
    const auto onDevice = [&](const wayland::Window& window, int layoutHeight) {
        const double top = window.title == kDefaults ? window.geometry.top()
                                                     : window.geometry.bottom() + 1 - layoutHeight * layoutScale;
        return QPoint(qRound(window.geometry.left() * scale), qRound(top * scale));
    };
    const QPoint mainOrigin = onDevice(run.main, sizes::kMain.height());
    const double s = scale * layoutScale;
    const Look main = lookUntilRight([&] { return run.compositor.screenshot(); },
        [&](const QImage& screen) {
            QStringList problems;
            const QString picture
                = looks::titlePictureProblem(screen, mainOrigin + looks::atScale(places::kTitlePicture, s).topLeft(), s,
                    looks::qtDrawsAtWaylandScale(scale));
            if (!picture.isEmpty())
                problems << picture;
            const QStringList cut = looks::buttonsCut(screen, mainOrigin, outlines::kMainButtons, s);
            if (!cut.isEmpty())
                problems << "captions cut on the main window: " + cut.join(", ");
            return problems;
        });
    main.picture.save(artifacts() + QStringLiteral("/wayland-scale-%1-main.png").arg(scale));
    QVERIFY2(main.problems.isEmpty(), qPrintable(main.problems.join("; ")));

    // Each window from the main window's keyboard, in the tab order: Color Helper, About, then
    // Quillmoor Help and Defaults Changer.
    const struct {
        QStringList keys;
        QString title;
        int layoutHeight;
        QList<QRect> outlined;
        QList<QRect> buttons;
    } windows[] = {
        {{"space"}, kHelper, sizes::kHelper.height(), outlines::kHelper, {}},
        {{"Tab", "space"}, kAbout, sizes::kAbout.height(), outlines::kAbout, outlines::kAboutButtons},
        {{"Tab", "Tab", "Tab", "space"}, kHelp, sizes::kHelp.height(), outlines::kHelp, outlines::kHelpButtons},
        {{"Tab", "space"}, kDefaults, sizes::kDefaults.height(), outlines::kDefaults, outlines::kDefaultsButtons},
    };
    for (const auto& w : windows) {
        run.inMainWindow(w.keys);
        wayland::Window shown = run.compositor.waitForWindow(w.title);
        QVERIFY2(shown.id, qPrintable(w.title));
        if (w.title == kHelper) // every bar to 255: the swatch is white inside its black outline
            run.compositor.keys({"End", "Tab", "Tab", "Tab", "End", "Tab", "Tab", "End"});
        if (w.title == kDefaults) {
            // Tiled below the others, which float: they move aside, and the defaults window is
            // looked at where it lies once they have.
            const QPoint aside(1280 / int(scale), 800 / int(scale));
            for (const wayland::Window& other : run.compositor.windows())
                if (other.id != shown.id)
                    run.compositor.moveTo(other.id, aside);
            QVERIFY(waitUntil(
                [&] {
                    for (const wayland::Window& other : run.compositor.windows())
                        if (other.id != shown.id && other.geometry.left() < aside.x())
                            return false;
                    return true;
                },
                10000));
            shown = run.compositor.waitForWindow(w.title);
        }
        const Look look = lookUntilRight([&] { return run.compositor.screenshot(); },
            [&](const QImage& picture) {
                // Where the window lies now: sway may still be placing it.
                const QList<wayland::Window> now = run.compositor.windowsTitled(w.title);
                if (!now.isEmpty())
                    shown = now.first();
                QStringList problems;
                const QStringList missing
                    = looks::outlinesWithoutALine(picture, onDevice(shown, w.layoutHeight), w.outlined, s);
                if (!missing.isEmpty())
                    problems << "no line on the " + missing.join(", ");
                const QStringList cut = looks::buttonsCut(picture, onDevice(shown, w.layoutHeight), w.buttons, s);
                if (!cut.isEmpty())
                    problems << "captions cut: " + cut.join(", ");
                return problems;
            });
        look.picture.save(artifacts() + QStringLiteral("/wayland-scale-%1-%2.png").arg(scale).arg(w.layoutHeight));
        QVERIFY2(look.problems.isEmpty(), qPrintable(w.title + ": " + look.problems.join("; ")));
    }
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
