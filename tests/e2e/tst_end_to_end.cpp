// The real assistant in a real X server with a window manager, driven by real key presses and
// clicks, and read from outside: window titles and properties, the screen's pixels, the clipboard
// and the process's exit status.
#include "support/files.h"
#include "x_session.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenuBar>
#include <QTest>

namespace {

using namespace titles;

// Where a menu's title lies in a menu bar holding these menus. The test draws with the same
// style and fonts as the assistant, so a menu bar of its own has the same geometry.
QPoint menuTitle(quint64 window, const QStringList& menus, int index)
{
    QMenuBar bar;
    for (const QString& menu : menus)
        bar.addMenu(menu);
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.resize(300, bar.sizeHint().height());
    bar.show();
    return x11::clientGeometry(window).topLeft() + bar.actionGeometry(bar.actions()[index]).center();
}

void chooseMenuItem(quint64 window, const QStringList& menus, int menu)
{
    x11::clickAt(menuTitle(window, menus, menu));
    x11::key({"Down", "Return"});
}

using looks::atScale;
using x11::onScreen;
const QPoint kLaunchButton = mainButtons::kLaunch;
const QPoint kAboutButton = mainButtons::kAbout;
const QPoint kHelpButton = mainButtons::kHelp;
const QPoint kColorHelperButton = mainButtons::kColorHelper;

// Clicks a main window button and waits for the window it shows; 0 if none came.
quint64 press(quint64 menu, QPoint button, const QString& title)
{
    x11::clickAt(onScreen(menu, stock(sizes::kMain.height()), stock(button)));
    return x11::waitForWindow(title);
}

// The assistant started, and its Defaults Changer opened from the main window: both windows, 0 for
// one that did not come.
struct MenuAndDefaults {
    quint64 menu = 0;
    quint64 defaults = 0;
};
MenuAndDefaults startOnTheDefaults(AssistantRun& run)
{
    MenuAndDefaults opened;
    opened.menu = run.start();
    if (opened.menu)
        opened.defaults = press(opened.menu, mainButtons::kDefaults, kDefaults);
    return opened;
}

// The failure report is up while the assistant still runs; dismissed, the assistant has ended.
void dismissFailureReport(AssistantRun& run, quint64 box)
{
    QVERIFY2(box, "no failure report");
    QVERIFY(run.isRunning());
    x11::activate(box);
    x11::key({"Return"});
    QCOMPARE(run.waitForExit(), 1);
}

// The right arrow of a scroll bar placed at this rectangle of the colour helper's layout.
QPoint rightArrowOf(quint64 helper, QRect bar)
{
    return onScreen(helper, stock(sizes::kHelper.height()), stock(QPoint(bar.right() - 6, bar.center().y())));
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowAppears();
    void focusWalksTheButtonsInOrder();
    void titleBarCloseEndsWithStatusZero();
    void launchWithoutPaintProgramReportsAndEnds();
    void paintProgramRunsInItsFolder();
    void windowsProgramStartsThroughWine();
    void windowsProgramWithoutWineReportsAndEnds();
    void missingHelpFileReportsAndEnds();
    void swatchShowsTheMix();
    void helpMenusReachOneHelpWindow();
    void colourHelperOutlivesTheMainWindow_data();
    void colourHelperOutlivesTheMainWindow();
    void creditsCanBeCopied();
    void defaultsSaveKeepsWhatWasTyped();
    void defaultsSaveIntoAReadOnlyFolderKeepsTheText();
    void failureElsewhereSavesTypedLinesFirst();
    void scaledWindowsKeepProportions();
    void sharpAndWholeAtEveryScale_data();
    void sharpAndWholeAtEveryScale();
    void desktopFontsKeepCaptionsWhole_data();
    void desktopFontsKeepCaptionsWhole();
};

void TestEndToEnd::initTestCase() { QVERIFY(QDir().mkpath(E2E_ARTIFACTS)); }

void TestEndToEnd::mainWindowAppears()
{
    AssistantRun run;
    const quint64 menu = run.start();
    QVERIFY2(menu, "the main window did not appear");
    const QRect client = x11::clientGeometry(menu);
    QCOMPARE(client.width(), stock(sizes::kMain.width()));
    // The layout, at the stock face's scale, lies below the menu bar.
    QVERIFY2(client.height() > stock(sizes::kMain.height()) && client.height() < stock(sizes::kMain.height()) + 40,
        qPrintable(QString::number(client.height())));
    // Fixed: the window asks for one size only, and offers minimising but not maximising.
    const QString sizeHints = x11::property(menu, "WM_NORMAL_HINTS");
    QVERIFY(
        sizeHints.contains(QString("minimum size: %1 by %2").arg(stock(sizes::kMain.width())).arg(client.height())));
    QVERIFY(
        sizeHints.contains(QString("maximum size: %1 by %2").arg(stock(sizes::kMain.width())).arg(client.height())));
    const QStringList motif = x11::property(menu, "_MOTIF_WM_HINTS").section('=', 1).split(',');
    const uint functions = motif.value(1).trimmed().toUInt(nullptr, 16);
    QVERIFY(functions & 0x08); // minimise
    QVERIFY(!(functions & 0x10)); // no maximise
    QVERIFY(!x11::property(menu, "_NET_WM_STATE").contains("SKIP_TASKBAR"));
    QVERIFY(x11::property(menu, "_NET_WM_ICON").contains("Icon (32 x 32)"));

    const Look look = lookUntilRight(x11::screenshot, [&](const QImage& screen) {
        return looks::buttonsCut(
            screen, onScreen(menu, stock(sizes::kMain.height()), {0, 0}), outlines::kMainButtons, stockScale());
    });
    QVERIFY2(look.problems.isEmpty(), qPrintable("captions cut: " + look.problems.join(", ")));

    // The picture the README shows, frame included.
    const QStringList extents = x11::property(menu, "_NET_FRAME_EXTENTS").section('=', 1).split(',');
    const QMargins frame(
        extents.value(0).toInt(), extents.value(2).toInt(), extents.value(1).toInt(), extents.value(3).toInt());
    QVERIFY(x11::screenshot().copy(client.marginsAdded(frame)).save(E2E_ARTIFACTS "/main-window.png"));

    x11::closeFromTitleBar(menu);
    QCOMPARE(run.waitForExit(), 0);
}

// The focus starts on "Color Helper"; each Tab moves it on, and Space or Enter presses the button
// that has it, which shows what the button does.
void TestEndToEnd::focusWalksTheButtonsInOrder()
{
    AssistantRun run;
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::activate(menu);
    x11::key({"space"});
    QVERIFY2(x11::waitForWindow(kHelper), "Color Helper");

    x11::activate(menu);
    x11::key({"Tab", "space"});
    QVERIFY2(x11::waitForWindow(kAbout), "About Quillmoor");

    x11::activate(menu);
    x11::key({"Tab", "space"});
    QTRY_COMPARE_WITH_TIMEOUT(run.openedAddresses(), QStringList{"https://www.example.com/marrowby/videos/"}, 10000);

    x11::key({"Tab", "space"});
    QTRY_COMPARE_WITH_TIMEOUT(run.paintProgramStarts(), QStringList{run.folder() + "/Quillmoor V1s.exe"}, 10000);

    x11::key({"Tab", "space"});
    QVERIFY2(x11::waitForWindow(kHelp), "Quillmoor Help");

    x11::activate(menu);
    x11::key({"Tab", "space"});
    QVERIFY2(x11::waitForWindow(kDefaults), "Defaults Changer");

    // Round again to the start: Enter presses the focused "Color Helper" as Space does, which
    // brings its one window back to the front; nothing else is pressed.
    x11::activate(menu);
    x11::key({"Tab", "Return"});
    const quint64 helper = x11::windowsTitled(kHelper).value(0);
    QVERIFY(helper);
    QVERIFY2(waitUntil([&] { return x11::activeWindow() == helper; }, 30000), "Enter did not press Color Helper");
    QCOMPARE(x11::windowsTitled(kHelper).size(), 1);
    QCOMPARE(run.paintProgramStarts().size(), 1);
    QVERIFY(run.isRunning());
}

void TestEndToEnd::titleBarCloseEndsWithStatusZero()
{
    AssistantRun run;
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::closeFromTitleBar(menu);
    QCOMPARE(run.waitForExit(), 0);
    QVERIFY(run.standardError().isEmpty() || !run.standardError().contains("Failure"));
}

void TestEndToEnd::launchWithoutPaintProgramReportsAndEnds()
{
    AssistantRun run(AssistantRun::PaintProgram::Missing);
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(onScreen(menu, stock(sizes::kMain.height()), stock(QPoint(8 + 40, 16 + 40)))); // "Launch Quillmoor"
    const quint64 box = x11::waitForWindow(kReport);
    QVERIFY2(box, "no failure report");
    QVERIFY(run.isRunning());
    const QByteArray expected
        = "Failure 2: No such file or directory: \"" + run.folder().toUtf8() + "/Quillmoor V1s.exe\"";
    const QByteArray reported = run.waitForStandardError(expected);
    QVERIFY2(reported.contains(expected), reported.constData());
    x11::activate(box);
    x11::key({"Return"});
    QCOMPARE(run.waitForExit(), 1);
}

void TestEndToEnd::paintProgramRunsInItsFolder()
{
    AssistantRun run;
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(onScreen(menu, stock(sizes::kMain.height()), stock(kLaunchButton)));
    QTRY_COMPARE_WITH_TIMEOUT(run.paintProgramFolders(), QStringList{run.folder()}, 10000);
    QCOMPARE(run.paintProgramStarts(), QStringList{run.folder() + "/Quillmoor V1s.exe"});
    QVERIFY(run.isRunning());
}

void TestEndToEnd::windowsProgramStartsThroughWine()
{
    AssistantRun run(AssistantRun::PaintProgram::Windows);
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(onScreen(menu, stock(sizes::kMain.height()), stock(kLaunchButton)));
    // wine was asked to start the whole path minimised in the assistant folder, and ran there.
    QTRY_COMPARE_WITH_TIMEOUT(run.wineRun(),
        QStringList(
            {"6", "start", "/min", "/d", run.folder(), "/unix", run.folder() + "/Quillmoor V1s.exe", run.folder()}),
        10000);
    QVERIFY(holdsThroughout(
        [&] {
            return run.isRunning() && x11::windowsTitled(kMain) == QList<quint64>{menu}
            && x11::windowsTitled(kReport).isEmpty();
        },
        300));
    QVERIFY(!run.standardError().contains("Failure"));
}

void TestEndToEnd::windowsProgramWithoutWineReportsAndEnds()
{
    AssistantRun run(AssistantRun::PaintProgram::Windows, AssistantRun::Wine::Missing);
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(onScreen(menu, stock(sizes::kMain.height()), stock(kLaunchButton)));
    const quint64 box = x11::waitForWindow(kReport);
    const QByteArray expected = "Failure 1005: Wine is needed to start a Windows program: \"" + run.folder().toUtf8()
        + "/Quillmoor V1s.exe\"";
    const QByteArray reported = run.waitForStandardError(expected);
    QVERIFY2(reported.contains(expected), reported.constData());
    dismissFailureReport(run, box);
}

void TestEndToEnd::missingHelpFileReportsAndEnds()
{
    AssistantRun run;
    QVERIFY(QFile::remove(run.helpFile()));
    const quint64 menu = run.start();
    QVERIFY(menu);
    const quint64 box = press(menu, kHelpButton, kReport);
    // The help window is never drawn.
    QVERIFY(x11::windowsTitled(kHelp).isEmpty());
    const QByteArray expected = "Failure 2: No such file or directory: \"" + run.helpFile().toUtf8() + "\"";
    QVERIFY(run.waitForStandardError(expected).contains(expected));
    dismissFailureReport(run, box);
}

void TestEndToEnd::swatchShowsTheMix()
{
    AssistantRun run;
    const quint64 menu = run.start();
    QVERIFY(menu);
    const quint64 helper = press(menu, kColorHelperButton, kHelper);
    QVERIFY(helper);
    QVERIFY(x11::property(helper, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));
    const QPoint swatch = onScreen(helper, stock(sizes::kHelper.height()), stock(places::kSwatch));
    QCOMPARE(x11::screenshot().pixelColor(swatch), QColor(0, 0, 0)); // the menu-text colour

    for (int i = 0; i < 5; ++i)
        x11::clickAt(rightArrowOf(helper, QRect(80, 128, 217, 25))); // green
    x11::clickAt(rightArrowOf(helper, QRect(80, 48, 217, 25))); // red
    QTRY_COMPARE_WITH_TIMEOUT(x11::screenshot().pixelColor(swatch), QColor(1, 5, 0), 5000);
    x11::screenshot().copy(x11::clientGeometry(helper)).save(E2E_ARTIFACTS "/colour-helper.png");
}

void TestEndToEnd::helpMenusReachOneHelpWindow()
{
    AssistantRun run;
    const quint64 menu = run.start();
    QVERIFY(menu);
    const quint64 help = press(menu, kHelpButton, kHelp);
    QVERIFY2(help, "the main window's button");
    QVERIFY(x11::property(help, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));

    x11::activate(menu);
    const quint64 helper = press(menu, kColorHelperButton, kHelper);
    QVERIFY(helper);
    chooseMenuItem(helper, {"File", "Help"}, 1);
    QTRY_COMPARE_WITH_TIMEOUT(x11::run("xdotool", {"getactivewindow"}).trimmed().toULongLong(), help, 5000);
    QCOMPARE(x11::windowsTitled(kHelp), QList<quint64>{help});

    // The main window's Help menu reaches it too.
    chooseMenuItem(menu, {"Help"}, 0);
    QTRY_COMPARE_WITH_TIMEOUT(x11::run("xdotool", {"getactivewindow"}).trimmed().toULongLong(), help, 5000);
    QCOMPARE(x11::windowsTitled(kHelp), QList<quint64>{help});
    QVERIFY(run.isRunning());
}

void TestEndToEnd::colourHelperOutlivesTheMainWindow_data()
{
    QTest::addColumn<bool>("fromTitleBar");
    QTest::newRow("hidden by File > Close") << false;
    QTest::newRow("closed from its title bar") << true;
}

void TestEndToEnd::colourHelperOutlivesTheMainWindow()
{
    QFETCH(bool, fromTitleBar);
    AssistantRun run;
    const quint64 menu = run.start();
    QVERIFY(menu);
    const quint64 helper = press(menu, kColorHelperButton, kHelper);
    QVERIFY(helper);

    x11::closeFromTitleBar(menu);
    QVERIFY(x11::waitForNoWindow(kMain));
    QVERIFY(holdsThroughout([&] { return run.isRunning(); }, 300));
    // The helper still works on its own.
    const QPoint swatch = onScreen(helper, stock(sizes::kHelper.height()), stock(places::kSwatch));
    x11::clickAt(rightArrowOf(helper, QRect(80, 208, 217, 25))); // blue
    QTRY_COMPARE_WITH_TIMEOUT(x11::screenshot().pixelColor(swatch), QColor(0, 0, 1), 5000);

    if (fromTitleBar)
        x11::closeFromTitleBar(helper);
    else
        chooseMenuItem(helper, {"File", "Help"}, 0);
    QCOMPARE(run.waitForExit(), 0);
}

namespace {

// Answers the message box the assistant shows with this key, and waits until it has gone; the
// screen with the box on it is kept as a picture of that name, where one is given.
void answerBox(const QString& key, const QString& picture = {})
{
    const quint64 box = x11::waitForWindow(kReport);
    QVERIFY2(box, "no message box");
    x11::activate(box);
    if (!picture.isEmpty())
        QVERIFY(x11::screenshot().save(E2E_ARTIFACTS "/" + picture));
    x11::key({key});
    QVERIFY(x11::waitForNoWindow(kReport));
}

} // namespace

// Typed, saved, cancelled and opened again by keys and clicks: the file holds what was typed. A
// value the paint program may not take is saved only on Yes; a Save that cannot write says so, and
// the assistant goes on with the text still in the box.
void TestEndToEnd::defaultsSaveKeepsWhatWasTyped()
{
    AssistantRun run;
    const auto [menu, defaults] = startOnTheDefaults(run);
    QVERIFY2(menu && defaults, "no main window, or no Defaults Changer from it");
    const QString file = run.folder() + "/defaults.txt";
    const QPoint inTheBox = onScreen(defaults, stock(sizes::kDefaults.height()), stock(places::kDefaultsBox));
    const auto typeIntoTheBoxAndSave = [&](const QStringList& keys) {
        x11::activate(defaults);
        x11::clickAt(inTheBox);
        // Tab goes on from the box, the last in the order, to Save, and Space presses it.
        x11::key(QStringList{"ctrl+a"} + keys + QStringList{"Tab", "space"});
    };

    typeIntoTheBoxAndSave({"5", "Return", "0"});
    QTRY_COMPARE_WITH_TIMEOUT(bytesOf(file), QByteArray("5\r\n0\r\n"), 10000);
    // Where the file went shows beside the Save button.
    QVERIFY(x11::answersOnItsEventLoop(defaults));
    QVERIFY(x11::screenshot().save(E2E_ARTIFACTS "/defaults-saved.png"));

    // A width of "thick": No, the default, keeps the file; Yes saves it as typed.
    typeIntoTheBoxAndSave({"t", "h", "i", "c", "k", "Return", "1"});
    answerBox("Return", "defaults-question.png");
    QCOMPARE(bytesOf(file), QByteArray("5\r\n0\r\n"));
    x11::key({"space"});
    answerBox("y");
    QTRY_COMPARE_WITH_TIMEOUT(bytesOf(file), QByteArray("thick\r\n1\r\n"), 10000);

    // Written behind the window's back, the file is not overwritten unasked.
    QFile other(file);
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("2\r\n1\r\n") == 6);
    other.close();
    typeIntoTheBoxAndSave({"4", "Return", "1"});
    answerBox("Return");
    QCOMPARE(bytesOf(file), QByteArray("2\r\n1\r\n"));

    // A folder in place of the file: the failure is told, and the assistant and the text stay.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkdir(file));
    x11::key({"space"});
    answerBox("Return", "defaults-save-failure.png");
    QVERIFY(run.isRunning());
    QVERIFY(x11::answersOnItsEventLoop(defaults));
    x11::clickAt(inTheBox);
    x11::key({"ctrl+a", "ctrl+c"});
    QTRY_COMPARE_WITH_TIMEOUT(x11::clipboardText(), QString("4\n1"), 10000);
    QVERIFY(QDir().rmdir(file));
    x11::key({"Tab", "space"});
    QTRY_COMPARE_WITH_TIMEOUT(bytesOf(file), QByteArray("4\r\n1\r\n"), 10000);

    // Cancel, next after Save, and the next showing reads the file as saved.
    x11::key({"Tab", "space"});
    QVERIFY(x11::waitForNoWindow(kDefaults));
    const quint64 again = press(menu, mainButtons::kDefaults, kDefaults);
    QVERIFY(again);
    x11::activate(again);
    x11::clickAt(onScreen(again, stock(sizes::kDefaults.height()), stock(places::kDefaultsBox)));
    x11::key({"ctrl+a", "ctrl+c"});
    QTRY_COMPARE_WITH_TIMEOUT(x11::clipboardText(), QString("4\n1\n"), 10000);
    QVERIFY(run.standardError().isEmpty() || !run.standardError().contains("Failure"));
}

// A folder the user may not write: the box keeps its text, the file its bytes, and the assistant
// runs on.
void TestEndToEnd::defaultsSaveIntoAReadOnlyFolderKeepsTheText()
{
    AssistantRun run;
    run.makeReadOnlyInPrivateMounts(run.folder());
    const quint64 menu = run.start();
    QVERIFY(menu);
    const QString file = run.folder() + "/defaults.txt";
    const quint64 defaults = press(menu, mainButtons::kDefaults, kDefaults);
    QVERIFY(defaults);
    x11::activate(defaults);
    x11::clickAt(onScreen(defaults, stock(sizes::kDefaults.height()), stock(places::kDefaultsBox)));
    x11::key({"ctrl+a", "6", "Return", "0", "Tab", "space"});
    const quint64 box = x11::waitForWindow(kReport);
    QVERIFY2(box, "no message box");
    // What the box tells goes to standard error too.
    const QByteArray expected = "quillmoor-assistant: Failure 30: Read-only file system: \"" + file.toUtf8()
        + "\"  Nothing was saved; the text stays in the window.";
    const QByteArray told = run.waitForStandardError(expected);
    QVERIFY2(told.contains(expected), told.constData());
    x11::activate(box);
    x11::key({"Return"});
    QVERIFY(x11::waitForNoWindow(kReport));
    QVERIFY(run.isRunning());
    QCOMPARE(bytesOf(file), QByteArray("3\r\n1\r\n"));
    x11::activate(defaults);
    x11::clickAt(onScreen(defaults, stock(sizes::kDefaults.height()), stock(places::kDefaultsBox)));
    x11::key({"ctrl+a", "ctrl+c"});
    QTRY_COMPARE_WITH_TIMEOUT(x11::clipboardText(), QString("6\n0"), 10000);
    QVERIFY(x11::answersOnItsEventLoop(defaults));
}

// Lines typed in the Defaults Changer and not saved, and a failure elsewhere that ends the
// assistant: a question comes first, and Yes saves them before the failure is reported.
void TestEndToEnd::failureElsewhereSavesTypedLinesFirst()
{
    AssistantRun run;
    const auto [menu, defaults] = startOnTheDefaults(run);
    QVERIFY2(menu && defaults, "no main window, or no Defaults Changer from it");
    const QString file = run.folder() + "/defaults.txt";
    x11::activate(defaults);
    x11::clickAt(onScreen(defaults, stock(sizes::kDefaults.height()), stock(places::kDefaultsBox)));
    x11::key({"ctrl+a", "8", "Return", "0"});
    QVERIFY(x11::answersOnItsEventLoop(defaults));
    QVERIFY(QFile::remove(run.helpFile()));
    x11::activate(menu);
    const quint64 question = press(menu, kHelpButton, kReport);
    QVERIFY2(question, "no question");
    QVERIFY(x11::screenshot().save(E2E_ARTIFACTS "/defaults-save-before-ending.png"));
    QCOMPARE(bytesOf(file), QByteArray("3\r\n1\r\n"));
    x11::activate(question);
    x11::key({"y"});
    QTRY_COMPARE_WITH_TIMEOUT(bytesOf(file), QByteArray("8\r\n0\r\n"), 10000);
    const QByteArray reported = "Failure 2: No such file or directory: \"" + run.helpFile().toUtf8() + "\"";
    QVERIFY(run.waitForStandardError(reported).contains(reported));
    dismissFailureReport(run, x11::waitForWindow(kReport));
}

void TestEndToEnd::creditsCanBeCopied()
{
    AssistantRun run;
    const quint64 menu = run.start();
    QVERIFY(menu);
    const quint64 about = press(menu, kAboutButton, kAbout);
    QVERIFY(about);
    x11::activate(about);
    // Typing changes nothing; the whole text can still be selected and copied.
    x11::key({"x", "Delete", "ctrl+a", "ctrl+c"});
    QTRY_COMPARE_WITH_TIMEOUT(x11::clipboardText(),
        QString("Quillmoor V1 - Python 2.5, Pygame module, Easygui module\n"
                "Quillmoor Assistant V1 - C++20 with Qt 6 Widgets \n"
                "\tBoth were programed by fennick, from Marrowby Animation\n"
                "If you would like to get the python sourcecode, or submit a bug form, go to \n"
                "https://www.example.org/quillmoor/source\n"),
        5000);
    x11::screenshot().copy(x11::clientGeometry(about)).save(E2E_ARTIFACTS "/about.png");
}

// Whether a size drawn at this scale is the layout's: to the pixel at a whole scale; at a
// fractional one, each place is rounded to whole pixels on the way, one way or the other.
bool sizeAtScale(int shown, int layout, double s)
{
    return std::abs(shown - layout * s) <= (s == int(s) ? 0 : 1 + 0.004 * layout * s);
}

// Opens every window from the main window and checks that each keeps its layout's proportions at
// this scale (whether the screen's or the font's, in device pixels to a layout pixel), that every
// button's caption keeps clear of the button's edges, that a line runs along every side of every
// text box, frame and the swatch, and that the title picture shows its own colours alone, not a
// blur of them. Each window's picture is left in the artifacts, named after the prefix.
void checkEveryWindowAtScale(quint64 menu, double s, const QString& prefix)
{
    const int menuLayout = qRound(sizes::kMain.height() * s);
    QVERIFY2(sizeAtScale(x11::clientGeometry(menu).width(), sizes::kMain.width(), s), qPrintable(prefix));
    const QPoint menuOrigin = onScreen(menu, menuLayout, {0, 0});
    const Look look = lookUntilRight(x11::screenshot, [&](const QImage& screen) {
        QStringList cut;
        for (const QRect& button : outlines::kMainButtons)
            if (!looks::captionWhole(screen, atScale(button, s).translated(menuOrigin), s))
                cut << QStringLiteral("main window button at %1,%2").arg(button.x()).arg(button.y());
        // On X11 the assistant draws at the screen's own scale, fractional ones too.
        const QString picture = looks::titlePictureProblem(
            screen, onScreen(menu, menuLayout, atScale(places::kTitlePicture, s).topLeft()), s, true);
        if (!picture.isEmpty())
            cut << picture;
        return cut;
    });
    look.picture.copy(x11::clientGeometry(menu)).save(QStringLiteral(E2E_ARTIFACTS "/%1-main.png").arg(prefix));
    QVERIFY2(look.problems.isEmpty(), qPrintable(look.problems.join(", ")));

    // Frames by their rectangles in the layout; a captioned frame's line runs half a line below
    // its top, through the caption.
    const struct {
        QPoint button; // on the main window, in the layout's pixels
        QString title;
        QString picture;
        QSize layout; // the height below any menu bar
        QList<QRect> buttons;
        QList<QRect> outlined;
    } windows[] = {
        {kColorHelperButton, kHelper, "colour-helper", sizes::kHelper, {}, outlines::kHelper},
        {kAboutButton, kAbout, "about", sizes::kAbout, outlines::kAboutButtons, outlines::kAbout},
        {kHelpButton, kHelp, "help", sizes::kHelp, outlines::kHelpButtons, outlines::kHelp},
        {mainButtons::kDefaults, kDefaults, "defaults", sizes::kDefaults, outlines::kDefaultsButtons,
            outlines::kDefaults},
    };
    for (const auto& w : windows) {
        x11::activate(menu);
        x11::clickAt(onScreen(menu, menuLayout, atScale(QRect(w.button, QSize(1, 1)), s).topLeft()));
        const quint64 shown = x11::waitForWindow(w.title);
        QVERIFY2(shown, qPrintable(w.title));
        const QRect client = x11::clientGeometry(shown);
        QVERIFY2(sizeAtScale(client.width(), w.layout.width(), s), qPrintable(w.title));
        if (w.title == kHelper) {
            QVERIFY(client.height() > qRound(w.layout.height() * s));
            // Every bar to 255: the swatch is white inside its black outline.
            x11::activate(shown);
            x11::key({"End", "Tab", "Tab", "Tab", "End", "Tab", "Tab", "End"});
        } else {
            QVERIFY2(sizeAtScale(client.height(), w.layout.height(), s), qPrintable(w.title));
        }
        const Look look = lookUntilRight(x11::screenshot, [&](const QImage& picture) {
            // Where the window lies now: the window manager may still be placing it.
            const QRect client = x11::clientGeometry(shown);
            const QPoint layoutOrigin(client.left(), client.bottom() + 1 - qRound(w.layout.height() * s));
            QStringList problems;
            for (const QRect& button : w.buttons)
                if (!looks::captionWhole(picture, atScale(button, s).translated(client.topLeft()), s))
                    problems << QStringLiteral("caption cut at %1,%2").arg(button.x()).arg(button.y());
            // Breeze, where a KDE session gets it, draws text boxes without a frame.
            const bool breeze = prefix == QLatin1String("font-kde") && kdeSessionGetsBreeze();
            const QStringList missing = looks::outlinesWithoutALine(
                picture, layoutOrigin, breeze ? outlines::withoutTextBoxes(w.outlined) : w.outlined, s);
            if (!missing.isEmpty())
                problems << "no line on the " + missing.join(", ");
            return problems;
        });
        look.picture.copy(x11::clientGeometry(shown))
            .save(QStringLiteral(E2E_ARTIFACTS "/%1-%2.png").arg(prefix, w.picture));
        QVERIFY2(look.problems.isEmpty(),
            qPrintable(QStringLiteral("%1 (%2): %3").arg(w.title, prefix, look.problems.join("; "))));
    }
}

// At twice the scale every window keeps its proportions, and every button's caption still fits.
void TestEndToEnd::scaledWindowsKeepProportions()
{
    AssistantRun run;
    run.setEnvironment("QT_SCALE_FACTOR", "2");
    const quint64 menu = run.start();
    QVERIFY(menu);
    checkEveryWindowAtScale(menu, 2 * stockScale(), "scaled");
}

// At the scales desktops offer, however they arrive, every window is the same, larger, with every
// line and letter whole: X11's Xft.dpi, which Qt turns into a device-pixel ratio (GNOME's and
// KDE's settings set it); Qt's own scale factor; and Qt's scaling turned off, where the larger
// resolution makes the fonts, and so the layouts, larger in pixels. In Noto Sans, the face most
// desktops have, whose taller line puts the controls at fractional device pixels.
void TestEndToEnd::sharpAndWholeAtEveryScale_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("scaleFactor");
    QTest::addColumn<bool>("qtScaling");
    QTest::addColumn<double>("scale");
    QTest::newRow("Xft.dpi 120") << 120 << "" << true << 1.25;
    QTest::newRow("Xft.dpi 144") << 144 << "" << true << 1.5;
    QTest::newRow("Xft.dpi 192") << 192 << "" << true << 2.0;
    QTest::newRow("QT_SCALE_FACTOR 1.25") << 96 << "1.25" << true << 1.25;
    QTest::newRow("QT_SCALE_FACTOR 1.75") << 96 << "1.75" << true << 1.75;
    QTest::newRow("Qt's scaling off, Xft.dpi 144") << 144 << "" << false << 1.5;
}

void TestEndToEnd::sharpAndWholeAtEveryScale()
{
    QFETCH(int, dpi);
    QFETCH(QString, scaleFactor);
    QFETCH(bool, qtScaling);
    QFETCH(double, scale);
    // The X server keeps the resource until it is set again (it runs with -noreset).
    const auto setDpi = [](int value) {
        x11::run("xrdb", {"-nocpp", "-merge"}, QStringLiteral("Xft.dpi: %1\n").arg(value).toUtf8());
    };
    setDpi(dpi);
    AssistantRun run;
    run.setEnvironment("FONTCONFIG_FILE", FONTS_NOTO);
    if (!scaleFactor.isEmpty())
        run.setEnvironment("QT_SCALE_FACTOR", scaleFactor);
    if (!qtScaling)
        run.setEnvironment("QT_ENABLE_HIGHDPI_SCALING", "0");
    const quint64 menu = run.start();
    QVERIFY(menu);
    QString prefix = QStringLiteral("scale-%1%2").arg(scale).arg(qtScaling ? "" : "-qt-scaling-off");
    checkEveryWindowAtScale(menu, scale * layoutScale(QFont("Noto Sans", 9)), prefix);
    setDpi(96);
}

// The desktop's own font, as Qt's KDE and GTK themes read it from the desktop's settings: every
// layout grows with its line height, and no caption is cut.
void TestEndToEnd::desktopFontsKeepCaptionsWhole_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::newRow("KDE, Noto Sans 10") << "KDE"
                                       << "kdeglobals" << QByteArray("[General]\nfont=Noto Sans,10\n") << "Noto Sans"
                                       << 10;
    QTest::newRow("GNOME, Cantarell 11") << "GNOME"
                                         << "gtk-3.0/settings.ini"
                                         << QByteArray("[Settings]\ngtk-font-name=Cantarell 11\n") << "Cantarell" << 11;
}

void TestEndToEnd::desktopFontsKeepCaptionsWhole()
{
    QFETCH(QString, desktop);
    QFETCH(QString, settingsFile);
    QFETCH(QByteArray, settings);
    QFETCH(QString, family);
    QFETCH(int, points);
    AssistantRun run;
    const QString home = run.folder() + "/home";
    QVERIFY(QDir().mkpath(QFileInfo(home + "/.config/" + settingsFile).path()));
    QFile file(home + "/.config/" + settingsFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings);
    file.close();
    run.setEnvironment("HOME", home);
    run.setEnvironment("XDG_CONFIG_HOME", home + "/.config");
    run.setEnvironment("XDG_CURRENT_DESKTOP", desktop);
    if (desktop == "KDE")
        run.setEnvironment("KDE_SESSION_VERSION", "5");
    else
        run.setEnvironment("QT_QPA_PLATFORMTHEME", "gtk3");
    const quint64 menu = run.start();
    QVERIFY(menu);

    const double s = layoutScale(QFont(family, points));
    QVERIFY2(s > 1.1, "the desktop's font is no taller than the stock one");
    const QString prefix = "font-" + desktop.toLower();
    checkEveryWindowAtScale(menu, s, prefix);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
