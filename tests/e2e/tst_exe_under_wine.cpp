// The Windows executable, built on Debian, run under this machine's real Wine in a private X server
// with a window manager and a private Wine prefix, driven by real clicks and keys and judged from
// outside: its windows, its text files, its failure report, the paint program it starts (a MinGW
// stand-in) and the web page it hands to the shell. Wine's fonts (fonts-wine) give Tahoma, in
// which the layouts keep their drawn sizes.
#include "support/files.h"
#include "wine_session.h"
#include "x_session.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace titles;
using namespace assistant;

namespace {

// The .exe in a fresh folder of its own (its name with a blank, as a user's folders have), with its
// two text files, a Windows stand-in for the paint program and a decoy named as the path's first
// word would be, started with wine in the suite's prefix.
class ExeRun {
public:
    // The folder lies in the temporary folder, or where under names, on a file system of its own.
    ExeRun(const QString& prefix, const QString& opened, const QString& under = {})
        : folder_(under.isEmpty() ? QDir::tempPath() + "/quillmoor-XXXXXX" : under + "/quillmoor-XXXXXX")
        , place_(folder_.filePath("Paint Programs"))
    {
        QDir().mkpath(place_);
        QFile::copy(QStringLiteral(WIN_EXECUTABLE), exe());
        writeFile(place_ + "/helptext.txt", "Welcome to Quillmoor\r\nBrushes, pens\r\n");
        writeFile(place_ + "/defaults.txt", "3\r\n1\r\n");
        QFile::copy(QStringLiteral(WIN_STAND_IN), place_ + "/Quillmoor V1s.exe");
        QFile::copy(QStringLiteral(WIN_STAND_IN), place_ + "/Quillmoor.exe");
        QProcessEnvironment environment = wine::environment(prefix);
        // Wine hands a web address to winebrowser, which hands it to xdg-open: this one notes it.
        environment.insert("PATH", QFileInfo(opened).path() + ':' + environment.value("PATH"));
        wine_.setProcessEnvironment(environment);
        wine_.setWorkingDirectory(place_);
        // To files, not pipes: the Wine server that wine starts inherits them and outlives it.
        wine_.setStandardOutputFile(folder_.filePath("wine.out"));
        wine_.setStandardErrorFile(folder_.filePath("wine.err"));
    }
    // The Windows programs run in Wine's server, not in the wine process: the prefix's server is
    // ended, with every program in it, and waited for.
    ~ExeRun()
    {
        wine::end(wine_.processEnvironment().value("WINEPREFIX"));
        if (wine_.state() != QProcess::NotRunning) {
            wine_.kill();
            wine_.waitForFinished();
        }
    }

    QString place() const { return place_; }
    QString exe() const { return place_ + "/quillmoor-assistant.exe"; }
    QString winPlace() const { return wine::fromLinux(place_); }

    quint64 start()
    {
        startWith({});
        return wine_.waitForStarted() ? x11::waitForWindow(kMain, 120000) : 0;
    }
    void startWith(const QStringList& arguments) { wine_.start("wine", QStringList{exe()} + arguments); }
    // As a shortcut set to "Minimized" starts it: STARTUPINFO asks for the first window minimised.
    void startMinimised() { wine_.start("wine", {"start", "/min", "/unix", exe()}); }
    // Started by its Windows path, as Explorer would start it.
    quint64 startAs(const QString& winPath)
    {
        wine_.start("wine", {winPath});
        return wine_.waitForStarted() ? x11::waitForWindow(kMain, 120000) : 0;
    }
    int waitForExit(int timeoutMs = 30000)
    {
        wine_.waitForFinished(timeoutMs);
        return wine_.state() == QProcess::NotRunning && wine_.exitStatus() == QProcess::NormalExit ? wine_.exitCode()
                                                                                                   : -1;
    }

    // What tells why the program has not ended: the windows on the screen and what Wine said.
    QString whyStillRunning() const
    {
        QStringList titles;
        for (const x11::ClientWindow& window : x11::visibleClients())
            titles << '"' + window.title + '"';
        return QString("windows on the screen: %1; Wine said: %2")
            .arg(titles.isEmpty() ? "none" : titles.join(", "), textOf(folder_.filePath("wine.err")).right(3000));
    }

private:
    QTemporaryDir folder_;
    QString place_;
    QProcess wine_;
};

} // namespace

class TestExeUnderWine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneFileWithItsIconAndVersion();
    void everyWindowOpensWithItsLayout_data();
    void everyWindowOpensWithItsLayout();
    void framesAsTheLayoutsSay();
    void textFilesReadAsOnLinux_data();
    void textFilesReadAsOnLinux();
    void missingHelpFileReportsAndEnds();
    void defaultsSaveWritesAndKeepsTheTextOnAFailure_data();
    void defaultsSaveWritesAndKeepsTheTextOnAFailure();
    void defaultsKeepsAReadOnlyFileAndTypedLines();
    void commandLineAnswersInAMessageBox_data();
    void commandLineAnswersInAMessageBox();
    void paintProgramStartsMinimisedAndQuoted();
    void startedMinimisedComesUpMinimised();
    void versionResourceNamesTheProgram();
    void driveRootAsTheAssistantFolder();
    void notAProgramIsReportedInWindowsWords();
    void videoPageGoesToTheShell();
    void lastWindowGoneEnds();

private:
    QTemporaryDir home_;
    QString prefix() const { return home_.filePath("prefix"); }
    QString opened() const { return home_.filePath("tools/opened"); }
};

void TestExeUnderWine::initTestCase()
{
    QVERIFY(QDir().mkpath(E2E_ARTIFACTS));
    QVERIFY(QDir().mkpath(home_.filePath("tools")));
    writeFile(home_.filePath("tools/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + opened().toUtf8() + "\"\n");
    QFile(home_.filePath("tools/xdg-open")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // One prefix for the suite: making one takes Wine a while.
    const QString why = wine::boot(prefix());
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestExeUnderWine::cleanupTestCase() { wine::end(prefix()); }

// One .exe: Windows' own DLLs alone, no Qt or compiler runtime beside it; the icon and the version
// as resources.
void TestExeUnderWine::oneFileWithItsIconAndVersion()
{
    const QString imports = x11::run("x86_64-w64-mingw32-objdump", {"-p", WIN_EXECUTABLE});
    const QRegularExpression dll("DLL Name: (\\S+)");
    QStringList names;
    for (auto it = dll.globalMatch(imports); it.hasNext();)
        names << it.next().captured(1).toLower();
    QVERIFY2(names.contains("kernel32.dll") && names.contains("user32.dll"), qPrintable(names.join(' ')));
    for (const QString& name : names)
        QVERIFY2(!name.startsWith("qt") && !name.startsWith("lib") && name != "msvcp140.dll",
            qPrintable(name + " is not Windows' own"));
    const QString resources = x11::run("wrestool", {"-l", WIN_EXECUTABLE});
    QVERIFY2(resources.contains("type=group_icon"), qPrintable(resources));
    QVERIFY2(resources.contains("type=version"), qPrintable(resources));
    QVERIFY2(resources.contains("--type=24"), "no manifest");
    const QString icons = x11::run("wrestool", {"-l", "--type=group_icon", WIN_EXECUTABLE});
    QVERIFY(!icons.isEmpty());
}

namespace {

// The display's resolution in the suite's prefix, as Windows scales a display (96 dots per inch
// at 100 %, 144 at 150 %); the prefix's server is ended so that the next program reads it.
void setDisplayDpi(const QString& prefix, int dpi)
{
    const QProcessEnvironment environment = wine::environment(prefix);
    for (const QStringList& command : {QStringList{"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v",
                                           "LogPixels", "/t", "REG_DWORD", "/d", QString::number(dpi), "/f"},
             QStringList{"wineserver", "-k"}, QStringList{"wineserver", "-w"}}) {
        QProcess step;
        step.setProcessEnvironment(environment);
        step.start(command.first(), command.mid(1));
        step.waitForFinished(60000);
    }
}

// The colour helper's read-outs and scroll bars, which the system's theme draws, each closed by
// its line on the sides that face the window, with the window's background beyond: a side the
// control's clip cuts off, or a pixel none of a bar's parts covers, shows there. The bars are
// looked at inside the arrow buttons at their ends, clear of the arrows.
QStringList helperBoxesOpen(const QImage& picture, QPoint origin, double s)
{
    const layouts::Window helper = layouts::window("colorchooser");
    const QRgb background = looks::mostCommon(picture, QRect(origin, sizes::kHelper * s));
    QStringList open;
    const auto check = [&](const layouts::Control& control, QPoint inLayout, const QStringList& sides) {
        const QPoint inside = origin + QPoint(qRound(inLayout.x() * s), qRound(inLayout.y() * s));
        for (const QString& side : looks::sidesNotClosed(picture, inside, sides, background))
            open << control.name + ' ' + side;
    };
    for (const layouts::Control& control : helper.controls) {
        if (control.kind == layouts::Kind::ReadOut)
            check(control, control.place.center(), {"top", "right", "bottom"});
        if (control.kind == layouts::Kind::Bar) {
            check(control, control.place.topLeft() + QPoint(3, 4), {"left", "top", "bottom"});
            check(control, control.place.topRight() + QPoint(-3, 4), {"right", "top", "bottom"});
        }
    }
    return open;
}

} // namespace

void TestExeUnderWine::everyWindowOpensWithItsLayout_data()
{
    QTest::addColumn<int>("dpi");
    // 100 %, and the scales Windows offers most: 125 %, 150 % and 200 %.
    for (const int dpi : {96, 120, 144, 192})
        QTest::addRow("%d %%", dpi * 100 / 96) << dpi;
}

void TestExeUnderWine::everyWindowOpensWithItsLayout()
{
    QFETCH(int, dpi);
    setDisplayDpi(prefix(), dpi);
    const struct AtEnd {
        std::function<void()> run;
        ~AtEnd() { run(); }
    } backTo96{[&] { setDisplayDpi(prefix(), 96); }};
    const QString tag = QString::number(dpi * 100 / 96);
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY2(menu, "the main window did not appear under Wine");
    // Tahoma at 8 points, the dialog font under Wine: a 13-pixel line, and an average letter a
    // little wider than the drawn-for one, which grows the layouts by some 6 %; times the
    // display's scale.
    const double s = scaleOf(menu);
    const double display = dpi / 96.0;
    QVERIFY2(s >= display - 0.01 && s < display * 1.1, qPrintable(QString::number(s)));
    // The Windows style draws the focus as a dotted frame just inside the button, where a cut
    // caption would show: the button with the focus is looked at once Tab has moved it on.
    const QRect focused = outlines::kMainButtons.first();
    const auto cutIn = [&](const QList<QRect>& buttons) {
        return [&, buttons](const QImage& picture) {
            return looks::buttonsCut(
                picture, x11::onScreen(menu, qRound(sizes::kMain.height() * s), {0, 0}), buttons, s);
        };
    };
    const Look main = lookUntilRight(x11::screenshot, cutIn(outlines::kMainButtons.mid(1)));
    main.picture.copy(x11::clientGeometry(menu)).save(QStringLiteral(E2E_ARTIFACTS "/win-%1-main.png").arg(tag));
    QVERIFY2(main.problems.isEmpty(), qPrintable("captions cut: " + main.problems.join(", ")));
    x11::activate(menu);
    x11::key({"Tab"});
    const Look first = lookUntilRight(x11::screenshot, cutIn({focused}));
    QVERIFY2(first.problems.isEmpty(), qPrintable("captions cut: " + first.problems.join(", ")));
    const struct {
        QPoint button;
        QString title;
        QSize layout; // below any menu bar
        QList<QRect> buttons; // the one that has the keyboard first, first
        bool firstHasFocus;
        QList<QRect> outlined;
    } windows[] = {
        {mainButtons::kColorHelper, kHelper, sizes::kHelper, {}, false, outlines::kHelper},
        {mainButtons::kAbout, kAbout, sizes::kAbout, outlines::kAboutButtons, false, outlines::kAbout},
        {mainButtons::kHelp, kHelp, sizes::kHelp, outlines::kHelpButtons, false, outlines::kHelp},
        {mainButtons::kDefaults, kDefaults, sizes::kDefaults, outlines::kDefaultsButtons, true, outlines::kDefaults},
    };
    // Each window is closed before the next is opened: under openbox, Wine's owned windows stay
    // above the main window, and a window the test brings to the front there by the window
    // manager's own request is not given the keyboard by openbox when it opens.
    for (const auto& w : windows) {
        x11::clickAt(mainButton(menu, w.button));
        const quint64 shown = x11::waitForWindow(w.title, 60000);
        QVERIFY2(shown, qPrintable(w.title));
        const QRect client = x11::clientGeometry(shown);
        const QString size = QStringLiteral("%1: %2 x %3 at a scale of %4")
                                 .arg(w.title)
                                 .arg(client.width())
                                 .arg(client.height())
                                 .arg(s);
        QVERIFY2(std::abs(client.width() - w.layout.width() * s) <= 1 + display, qPrintable(size));
        // Each length is rounded to a logical pixel before the display's scale multiplies it.
        QVERIFY2(client.height() >= qRound(w.layout.height() * s) - display, qPrintable(size));
        if (w.title == kHelper) { // every bar to 255: the swatch is white inside its black outline
            x11::activate(shown);
            x11::key({"End", "Tab", "Tab", "Tab", "End", "Tab", "Tab", "End"});
        }
        // Every caption whole and every frame with its four lines; the button with the focus once
        // Tab has moved it on, as in the main window. A captioned frame's line runs through its
        // caption, which the theme puts up to a few device pixels off the layout's half line as
        // the display's scale grows.
        const auto problemsIn = [&](const QList<QRect>& buttons, const QList<QRect>& outlined) {
            return [&, buttons, outlined](const QImage& picture) {
                const QRect now = x11::clientGeometry(shown);
                const QPoint origin(now.left(), now.bottom() + 1 - qRound(w.layout.height() * s));
                return looks::buttonsCut(picture, origin, buttons, s)
                    + looks::outlinesWithoutALine(picture, origin, outlined, s, 2 + int(2 * s))
                    + (w.title == kHelper ? helperBoxesOpen(picture, origin, s) : QStringList());
            };
        };
        // At 125 %, Wine's theme leaves the last column and row of the help box's and Form1's
        // themed frames unpainted, though Qt hands it their exact device pixels: those two boxes'
        // lines are Wine's alone there, and the rest is judged.
        const bool wineLeavesBoxLines = dpi == 120 && (w.title == kHelp || w.title == kDefaults);
        const QList<QRect> outlined = wineLeavesBoxLines ? outlines::withoutTextBoxes(w.outlined) : w.outlined;
        const Look look
            = lookUntilRight(x11::screenshot, problemsIn(w.firstHasFocus ? w.buttons.mid(1) : w.buttons, outlined));
        look.picture.copy(x11::clientGeometry(shown))
            .save(QStringLiteral(E2E_ARTIFACTS "/win-%1-%2.png").arg(tag, w.title.section(' ', -1)));
        QVERIFY2(look.problems.isEmpty(), qPrintable(w.title + ": " + look.problems.join(", ")));
        if (w.firstHasFocus) {
            x11::key({"Tab"});
            const Look first = lookUntilRight(x11::screenshot, problemsIn(w.buttons.mid(0, 1), {}));
            QVERIFY2(first.problems.isEmpty(), qPrintable(w.title + ": " + first.problems.join(", ")));
        }
        x11::closeFromTitleBar(shown);
        QVERIFY2(x11::waitForNoWindow(w.title, 30000), qPrintable(w.title + " did not close"));
    }
}

// What a window asks its window manager for: Wine gives a window's frame buttons on X as the
// functions and decorations of _MOTIF_WM_HINTS (flags, functions, decorations, ...).
struct FrameHints {
    bool maximise = false;
    bool resize = false;
};

FrameHints frameHints(quint64 window)
{
    const QStringList values = x11::property(window, "_MOTIF_WM_HINTS").section('=', 1).split(',');
    if (values.size() < 3)
        return {};
    const uint functions = values[1].trimmed().toUInt(nullptr, 0);
    const uint decorations = values[2].trimmed().toUInt(nullptr, 0);
    constexpr uint kFunctionResize = 0x2, kFunctionMaximise = 0x10, kDecorationResize = 0x4, kDecorationMaximise = 0x40;
    return {(functions & kFunctionMaximise) && (decorations & kDecorationMaximise),
        (functions & kFunctionResize) && (decorations & kDecorationResize)};
}

// The colour helper, the help and About have no task-bar button: owned windows, which Wine marks
// _NET_WM_STATE_SKIP_TASKBAR on X; the main window and Form1 have one. The fixed frames have no
// maximise box and no resizing border, which the window manager then does not offer; the sizable
// Form1 has both.
void TestExeUnderWine::framesAsTheLayoutsSay()
{
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY(menu);
    const struct {
        QPoint button;
        QString title;
        bool inTaskBar;
        bool sizable;
    } windows[] = {
        {{}, kMain, true, false},
        {mainButtons::kColorHelper, kHelper, false, false},
        {mainButtons::kAbout, kAbout, false, false},
        {mainButtons::kHelp, kHelp, false, false},
        {mainButtons::kDefaults, kDefaults, true, true},
    };
    for (const auto& w : windows) {
        quint64 shown = menu;
        if (w.title != kMain) {
            x11::activate(menu);
            x11::clickAt(mainButton(menu, w.button));
            shown = x11::waitForWindow(w.title, 60000);
        }
        QVERIFY2(shown, qPrintable(w.title));
        QVERIFY2(
            waitUntil(
                [&] { return x11::property(shown, "_NET_WM_STATE").contains("SKIP_TASKBAR") != w.inTaskBar; }, 10000),
            qPrintable(w.title + ": " + x11::property(shown, "_NET_WM_STATE")));
        const FrameHints hints = frameHints(shown);
        QVERIFY2(hints.maximise == w.sizable && hints.resize == w.sizable,
            qPrintable(w.title + ": " + x11::property(shown, "_MOTIF_WM_HINTS")));
        const QString offered = x11::property(shown, "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY2(offered.contains("_NET_WM_ACTION_MAXIMIZE") == w.sizable
                && offered.contains("_NET_WM_ACTION_RESIZE") == w.sizable,
            qPrintable(w.title + ": " + offered));
    }
}

// CR LF, Windows-1252 and UTF-8 help files give the same items as on Linux, copied out of the help
// box through the clipboard.
void TestExeUnderWine::textFilesReadAsOnLinux_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << QByteArray("Welcome\r\n\"Save, often\"\r\n") << "Welcome\nSave, often\n";
    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 cr\xe8me\r\n") << QString::fromUtf8("Café crème\n");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x80\x94 d\xc3\xa9j\xc3\xa0\r\n")
                           << QString::fromUtf8("Café — déjà\n");
}

void TestExeUnderWine::textFilesReadAsOnLinux()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    ExeRun run(prefix(), opened());
    writeFile(run.place() + "/helptext.txt", file);
    const quint64 menu = run.start();
    QVERIFY(menu);
    quint64 help = 0;
    const std::optional<QString> held = helpBoxText(menu, shown, &help);
    QVERIFY2(held, "the help window did not open");
    QCOMPARE(*held, shown);
}

// Without its help file the assistant says so in Windows' words, with the path in Windows' form,
// and ends with status 1 once the report is dismissed.
void TestExeUnderWine::missingHelpFileReportsAndEnds()
{
    ExeRun run(prefix(), opened());
    QVERIFY(QFile::remove(run.place() + "/helptext.txt"));
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, mainButtons::kHelp));
    // Error 2 in the system's words: Windows' "The system cannot find the file specified.", Wine's
    // "File not found.".
    const QString why
        = boxSaysOrWhy(QRegularExpression("Failure 2: (The system cannot find the file specified|File not found): \""
            + QRegularExpression::escape(run.winPlace() + "\\helptext.txt") + "\""));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(run.waitForExit(), 1);
}

// Save writes the typed lines in the file's own form and encoding, through Windows' own file
// calls; a Save that cannot write says so in Windows' words and the assistant goes on. It works
// wherever the paint program's folder is: on the prefix's file system, and on another (a stick,
// a second disk, Debian 13's /tmp), where Wine's ReplaceFileW once failed with "Not same device".
void TestExeUnderWine::defaultsSaveWritesAndKeepsTheTextOnAFailure_data()
{
    QTest::addColumn<QString>("under"); // empty: the temporary folder
    QTest::newRow("beside the prefix") << QString();
    QTest::newRow("on a file system of its own") << QStringLiteral("/dev/shm");
}

void TestExeUnderWine::defaultsSaveWritesAndKeepsTheTextOnAFailure()
{
    QFETCH(QString, under);
    ExeRun run(prefix(), opened(), under);
    if (!under.isEmpty()) {
        struct stat folder = {}, prefixFolder = {};
        QVERIFY(::stat(QFile::encodeName(run.place()).constData(), &folder) == 0);
        QVERIFY(::stat(QFile::encodeName(prefix()).constData(), &prefixFolder) == 0);
        QVERIFY2(folder.st_dev != prefixFolder.st_dev, "the folder is on the prefix's file system");
    }
    const QString file = run.place() + "/defaults.txt";
    writeFile(file,
        QByteArray("\xFF\xFE"
                   "3\0\r\0\n\0"
                   "1\0\r\0\n\0",
            14)); // Notepad's "Unicode"
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, mainButtons::kDefaults));
    const quint64 defaults = x11::waitForWindow(kDefaults, 60000);
    QVERIFY(defaults);
    const QPoint inTheBox = defaultsBox(menu, defaults);
    x11::activate(defaults);
    x11::clickAt(inTheBox);
    // Tab goes on from the box, the last in the order, to Save, and Space presses it.
    x11::key({"ctrl+a", "5", "Return", "0", "Tab", "space"});
    const QByteArray saved("\xFF\xFE"
                           "5\0\r\0\n\0"
                           "0\0\r\0\n\0",
        14);
    const auto bytes = [&] {
        QFile written(file);
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    };
    waitUntil([&] { return bytes() == saved; }, 20000);
    QCOMPARE(bytes(), saved);

    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkdir(file));
    x11::clickAt(inTheBox);
    x11::key({"ctrl+a", "7", "Return", "1", "Tab", "space"});
    const QString why = boxSaysOrWhy(
        QRegularExpression("^Failure \\d+: .*[^.]: \"" + QRegularExpression::escape(run.winPlace() + "\\defaults.txt")
                + "\"\\s+Nothing was saved; the text stays in the window\\.",
            QRegularExpression::MultilineOption));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(x11::answersOnItsEventLoop(defaults));
    QVERIFY(QDir().rmdir(file));
    x11::activate(defaults);
    x11::key({"space"});
    // The folder gone, the file is made afresh, as UTF-16 still.
    const QByteArray again("\xFF\xFE"
                           "7\0\r\0\n\0"
                           "1\0\r\0\n\0",
        14);
    waitUntil([&] { return bytes() == again; }, 20000);
    QCOMPARE(bytes(), again);
}

// A file the user made read-only (Wine gives a file without write permission the read-only
// attribute) is not written over: Windows' own "Access denied", and the text stays. Then a
// failure elsewhere that ends the assistant offers to save the typed lines first, and Yes does.
void TestExeUnderWine::defaultsKeepsAReadOnlyFileAndTypedLines()
{
    ExeRun run(prefix(), opened());
    const QString file = run.place() + "/defaults.txt";
    const auto bytes = [&] {
        QFile written(file);
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    };
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, mainButtons::kDefaults));
    const quint64 defaults = x11::waitForWindow(kDefaults, 60000);
    QVERIFY(defaults);
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    x11::activate(defaults);
    x11::clickAt(defaultsBox(menu, defaults));
    x11::key({"ctrl+a", "8", "Return", "0", "Tab", "space"});
    QString why = boxSaysOrWhy(
        QRegularExpression("^Failure 5: .*: \"" + QRegularExpression::escape(run.winPlace() + "\\defaults.txt")
                + "\"\\s+Nothing was saved; the text stays in the window\\.",
            QRegularExpression::MultilineOption));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(bytes(), QByteArray("3\r\n1\r\n"));
    QVERIFY(x11::answersOnItsEventLoop(defaults));

    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    QVERIFY(QFile::remove(run.place() + "/helptext.txt"));
    x11::activate(menu);
    x11::clickAt(mainButton(menu, mainButtons::kHelp));
    why = boxSaysOrWhy(QRegularExpression("^Failure 2: .*helptext\\.txt\".*Save them first\\?",
                           QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption),
        "y");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    waitUntil([&] { return bytes() == QByteArray("8\r\n0\r\n"); }, 20000);
    QCOMPARE(bytes(), QByteArray("8\r\n0\r\n"));
    why = boxSaysOrWhy(QRegularExpression("^Failure 2: .*helptext\\.txt\"$", QRegularExpression::MultilineOption));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(run.waitForExit(), 1);
}

// A Windows program has no console: --help and --version answer in a message box, and so does a
// wrong command line, before any window opens; the status is 0 for an answer and 2 for a wrong
// command line.
void TestExeUnderWine::commandLineAnswersInAMessageBox_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("status");
    // Laid out for the box: the description one paragraph, each option on a line of its own with no
    // blanks to line up columns, which a proportional face cannot.
    QTest::newRow("--help")
        << QStringList{"--help"}
        << "Usage: [^\\n]*quillmoor-assistant\\.exe \\[options\\]\\r?\\n\\r?\\nA small companion beside the "
           "Quillmoor paint program: it starts the paint program, mixes colours and shows its help and "
           "defaults\\. It reads helptext\\.txt and defaults\\.txt from its own folder\\.\\r?\\n\\r?\\n"
           "-h, --help: Shows this help\\.\\r?\\n-v, --version: Displays version information\\."
        << 0;
    QTest::newRow("--version") << QStringList{"--version"} << "\\nquillmoor-assistant \\d+\\.\\d+" << 0;
    QTest::newRow("a file") << QStringList{"picture.qpm"}
                            << "takes no arguments, but was given \"picture\\.qpm\"\\. Try --help\\." << 2;
    QTest::newRow("an unknown option") << QStringList{"--frobnicate"} << "Unknown option 'frobnicate'\\." << 2;
}

void TestExeUnderWine::commandLineAnswersInAMessageBox()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, answer);
    QFETCH(int, status);
    ExeRun run(prefix(), opened());
    run.startWith(arguments);
    // Wide enough for its whole title as openbox draws it, in bold sans 8 points: its icon, three
    // buttons and the label's margins took ten times the title's height beside it (a box 244
    // pixels wide still showed "Quillmoo...ssistant").
    const quint64 box = x11::waitForWindow(kReport, 60000);
    QVERIFY2(box, "no message box");
    const QFontMetrics title(QFont("Sans", 8, QFont::Bold));
    const int room = title.horizontalAdvance(kReport) + 10 * title.height();
    QVERIFY2(x11::clientGeometry(box).width() >= room,
        qPrintable(QString("%1 wide, where the title needs %2").arg(x11::clientGeometry(box).width()).arg(room)));
    x11::screenshot()
        .copy(x11::clientGeometry(box).adjusted(-2, -24, 2, 2))
        .save(QStringLiteral(E2E_ARTIFACTS "/win-answer-%1.png").arg(QTest::currentDataTag()));
    const QString why = boxSaysOrWhy(QRegularExpression(answer, QRegularExpression::DotMatchesEverythingOption));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY2(x11::windowsTitled(kMain).isEmpty(), "the main window opened");
    QCOMPARE(run.waitForExit(), status);
}

// "Launch Quillmoor" starts the stand-in minimised (nCmdShow 2), in the assistant's folder, with its
// whole path quoted on its command line; the decoy "Quillmoor.exe", which an unquoted path would
// start, never runs.
void TestExeUnderWine::paintProgramStartsMinimisedAndQuoted()
{
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, mainButtons::kLaunch));
    const quint64 standIn = x11::waitForWindow("Quillmoor Stand-in", 60000);
    QVERIFY2(standIn || QFile::exists(run.place() + "/standin.log"), "the stand-in did not start");
    QVERIFY(waitUntil([&] { return !textOf(run.place() + "/standin.log").isEmpty(); }, 30000));
    const QStringList log = textOf(run.place() + "/standin.log").split('\n', Qt::SkipEmptyParts);
    QCOMPARE(log.filter("command line=").size(), 1);
    QCOMPARE(log.filter("command line=").first(), "command line=\"" + run.winPlace() + "\\Quillmoor V1s.exe\"");
    QVERIFY2(log.contains("nCmdShow=2"), qPrintable(log.join(" | ")));
    QVERIFY2(log.contains("folder=" + run.winPlace()), qPrintable(log.join(" | ")));
    if (standIn)
        QVERIFY2(waitUntil([&] { return x11::property(standIn, "WM_STATE").contains("Iconic"); }, 10000),
            qPrintable(x11::property(standIn, "WM_STATE")));
}

// Copied to the root of a drive, the assistant's folder is "Q:\\", separator and all: the help file
// is read from there, and the paint program is started from there, in it, its name joined after
// the separator (two in a row, which Windows takes as one).
void TestExeUnderWine::driveRootAsTheAssistantFolder()
{
    ExeRun run(prefix(), opened());
    const QString drive = prefix() + "/dosdevices/q:";
    QFile::remove(drive);
    QVERIFY(QFile::link(run.place(), drive));
    const struct AtEnd {
        QString link;
        ~AtEnd() { QFile::remove(link); }
    } unmapped{drive};
    const quint64 menu = run.startAs("Q:\\quillmoor-assistant.exe");
    QVERIFY2(menu, "the main window did not appear under Wine");
    quint64 help = 0;
    const QString shown = "Welcome to Quillmoor\nBrushes\npens\n";
    const std::optional<QString> held = helpBoxText(menu, shown, &help);
    QVERIFY2(held, "the help window did not open");
    QCOMPARE(*held, shown);
    x11::closeFromTitleBar(help);
    QVERIFY(x11::waitForNoWindow(kHelp, 30000));
    x11::clickAt(mainButton(menu, mainButtons::kLaunch));
    QVERIFY(waitUntil([&] { return textOf(run.place() + "/standin.log").contains("nCmdShow="); }, 60000));
    const QStringList log = textOf(run.place() + "/standin.log").split('\n', Qt::SkipEmptyParts);
    QVERIFY2(log.contains("command line=\"Q:\\\\Quillmoor V1s.exe\""), qPrintable(log.join(" | ")));
    QVERIFY2(log.contains("folder=Q:\\"), qPrintable(log.join(" | ")));
}

// A paint program that Windows cannot run is reported in Windows' words, error 193 naming the
// file, with its whole path; the end follows with status 1. (A 16-bit program gives 193 on 64-bit
// Windows, but Wine runs it, as 32-bit Windows does: bytes that are no program at all stand for it.)
void TestExeUnderWine::notAProgramIsReportedInWindowsWords()
{
    ExeRun run(prefix(), opened());
    writeFile(run.place() + "/Quillmoor V1s.exe", "Quillmoor V1s, a picture\r\n");
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, mainButtons::kLaunch));
    // Windows' "%1 is not a valid Win32 application.", Wine's "Bad EXE format for %1.".
    const QString why = boxSaysOrWhy(QRegularExpression(
        "Failure 193: (Quillmoor V1s\\.exe is not a valid Win32 application|Bad EXE format for Quillmoor V1s\\.exe)"
        ": \""
        + QRegularExpression::escape(run.winPlace() + "\\Quillmoor V1s.exe") + "\""));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(run.waitForExit(), 1);
    QVERIFY(!QFile::exists(run.place() + "/standin.log"));
}

// Started minimised, as a shortcut set to "Minimized" or "start /min" starts it, the assistant's
// main window comes up iconic, and nothing of it is on the screen until the user restores it.
void TestExeUnderWine::startedMinimisedComesUpMinimised()
{
    ExeRun run(prefix(), opened());
    run.startMinimised();
    quint64 menu = 0;
    QVERIFY2(waitUntil(
                 [&] {
                     const QString found = x11::run("xdotool", {"search", "--name", '^' + kMain + '$'});
                     menu = found.split('\n', Qt::SkipEmptyParts).value(0).trimmed().toULongLong();
                     return menu && x11::property(menu, "WM_STATE").contains("Iconic");
                 },
                 120000),
        qPrintable(menu ? x11::property(menu, "WM_STATE") : QString("no main window")));
    QVERIFY(x11::windowsTitled(kMain).isEmpty());
}

// The .exe's version resource, which Explorer's Details show, names the program, its maker, its
// version and its copyright.
void TestExeUnderWine::versionResourceNamesTheProgram()
{
    QFile file(QStringLiteral(WIN_EXECUTABLE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray exe = file.readAll();
    const QPair<QString, QString> values[] = {{"CompanyName", "Marrowby Animation"},
        {"FileDescription", "Quillmoor Assistant"}, {"FileVersion", QUILLMOOR_VERSION},
        {"LegalCopyright", "Copyright (c) 2026 Marrowby Animation"}, {"OriginalFilename", "quillmoor-assistant.exe"},
        {"ProductName", "Quillmoor Assistant"}, {"ProductVersion", QUILLMOOR_VERSION}};
    for (const auto& [key, value] : values)
        QCOMPARE(wine::versionValue(exe, key), value);
}

// The video page is handed to the shell: under Wine, winebrowser hands it to xdg-open.
void TestExeUnderWine::videoPageGoesToTheShell()
{
    QFile::remove(opened());
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, mainButtons::kVideos));
    QVERIFY2(waitUntil([&] { return textOf(opened()).contains("https://www.example.com/marrowby/videos/"); }, 60000),
        qPrintable("xdg-open was given: " + textOf(opened())));
}

// Closing the main window from its title bar, with no other window open, ends the program with
// status 0.
void TestExeUnderWine::lastWindowGoneEnds()
{
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::closeFromTitleBar(menu);
    QVERIFY2(x11::waitForNoWindow(kMain, 30000), "the main window did not close");
    const int status = run.waitForExit(60000);
    QVERIFY2(status == 0, qPrintable(QString("status %1; %2").arg(status).arg(run.whyStillRunning())));
}

QTEST_MAIN(TestExeUnderWine)
#include "tst_exe_under_wine.moc"
