// The Windows executable, built on Debian, run under this machine's real Wine in a private X server
// with a window manager and a private Wine prefix, driven by real clicks and keys and judged from
// outside: its windows, its text files, its failure report, the paint program it starts (a MinGW
// stand-in) and the web page it hands to the shell. Wine's fonts (fonts-wine) give Tahoma, in
// which the layouts keep their drawn sizes.
#include "x_session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace titles;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The .exe in a fresh folder of its own (its name with a blank, as a user's folders have), with its
// two text files, a Windows stand-in for the paint program and a decoy named as the path's first
// word would be, started with wine in the suite's prefix.
class ExeRun {
public:
    ExeRun(const QString& prefix, const QString& opened)
        : place_(folder_.filePath("Paint Programs"))
    {
        QDir().mkpath(place_);
        QFile::copy(QStringLiteral(WINDOWS_EXECUTABLE), exe());
        writeFile(place_ + "/helptext.txt", "Welcome to Quillmoor\r\nBrushes, pens\r\n");
        writeFile(place_ + "/defaults.txt", "3\r\n1\r\n");
        QFile::copy(QStringLiteral(WINDOWS_STAND_IN), place_ + "/Quillmoor V1s.exe");
        QFile::copy(QStringLiteral(WINDOWS_STAND_IN), place_ + "/Quillmoor.exe");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WINEPREFIX", prefix);
        environment.insert("WINEDEBUG", "-all");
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
        QProcess end;
        end.setProcessEnvironment(wine_.processEnvironment());
        end.start("wineserver", {"-k"});
        end.waitForFinished(60000);
        QProcess wait;
        wait.setProcessEnvironment(wine_.processEnvironment());
        wait.start("wineserver", {"-w"});
        wait.waitForFinished(60000);
        if (wine_.state() != QProcess::NotRunning) {
            wine_.kill();
            wine_.waitForFinished();
        }
    }

    QString place() const { return place_; }
    QString exe() const { return place_ + "/quillmoor-assistant.exe"; }
    // The folder as Windows names it under Wine: Z: is the root of the Linux file system.
    QString windowsPlace() const { return "Z:" + QString(place_).replace('/', '\\'); }

    quint64 start()
    {
        wine_.start("wine", {exe()});
        return wine_.waitForStarted() ? x11::waitForWindow(kMain, 120000) : 0;
    }
    int waitForExit(int timeoutMs = 30000)
    {
        wine_.waitForFinished(timeoutMs);
        return wine_.state() == QProcess::NotRunning && wine_.exitStatus() == QProcess::NormalExit ? wine_.exitCode()
                                                                                                   : -1;
    }

private:
    QTemporaryDir folder_;
    QString place_;
    QProcess wine_;
};

// The layouts' scale under Wine's Tahoma: 1, or what the main window's width says.
double scaleOf(quint64 menu) { return x11::clientGeometry(menu).width() / 418.0; }

QPoint mainButton(quint64 menu, QPoint button)
{
    const double s = scaleOf(menu);
    return x11::onScreen(menu, qRound(206 * s), QPoint(qRound(button.x() * s), qRound(button.y() * s)));
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneFileWithItsIconAndVersion();
    void everyWindowOpensWithItsLayout();
    void windowsOutOfTheTaskBarSaySo();
    void textFilesReadAsOnLinux_data();
    void textFilesReadAsOnLinux();
    void missingHelpFileReportsAndEnds();
    void paintProgramStartsMinimisedAndQuoted();
    void videoPageGoesToTheShell();
    void lastWindowGoneEnds();

private:
    QTemporaryDir home_;
    QString prefix() const { return home_.filePath("prefix"); }
    QString opened() const { return home_.filePath("tools/opened"); }
};

void TestWindows::initTestCase()
{
    QVERIFY(QDir().mkpath(E2E_ARTIFACTS));
    QVERIFY(QDir().mkpath(home_.filePath("tools")));
    writeFile(home_.filePath("tools/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + opened().toUtf8() + "\"\n");
    QFile(home_.filePath("tools/xdg-open")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // One prefix for the suite: making one takes Wine a while.
    QProcess boot;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINEPREFIX", prefix());
    environment.insert("WINEDEBUG", "-all");
    boot.setProcessEnvironment(environment);
    boot.start("wineboot", {"-i"});
    QVERIFY(boot.waitForFinished(240000));
    // Windows' dialog font, Tahoma, from fonts-wine. Debian's Wine lists the fonts of its own data
    // folder only once they are in the prefix's Fonts folder, as on Windows.
    const QString fonts = prefix() + "/drive_c/windows/Fonts";
    QVERIFY(QDir().mkpath(fonts));
    for (const char* face : {"tahoma.ttf", "tahomabd.ttf"})
        QVERIFY2(QFile::copy(QStringLiteral("/usr/share/wine/fonts/") + face, fonts + '/' + face)
                || QFile::exists(fonts + '/' + face),
            "fonts-wine is not installed");
}

void TestWindows::cleanupTestCase()
{
    QProcess end;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINEPREFIX", prefix());
    end.setProcessEnvironment(environment);
    end.start("wineserver", {"-k"});
    end.waitForFinished(60000);
}

// One .exe: Windows' own DLLs alone, no Qt or compiler runtime beside it; the icon and the version
// as resources.
void TestWindows::oneFileWithItsIconAndVersion()
{
    const QString imports = x11::run("x86_64-w64-mingw32-objdump", {"-p", WINDOWS_EXECUTABLE});
    const QRegularExpression dll("DLL Name: (\\S+)");
    QStringList names;
    for (auto it = dll.globalMatch(imports); it.hasNext();)
        names << it.next().captured(1).toLower();
    QVERIFY2(names.contains("kernel32.dll") && names.contains("user32.dll"), qPrintable(names.join(' ')));
    for (const QString& name : names)
        QVERIFY2(!name.startsWith("qt") && !name.startsWith("lib") && name != "msvcp140.dll",
            qPrintable(name + " is not Windows' own"));
    const QString resources = x11::run("wrestool", {"-l", WINDOWS_EXECUTABLE});
    QVERIFY2(resources.contains("type=group_icon"), qPrintable(resources));
    QVERIFY2(resources.contains("type=version"), qPrintable(resources));
    QVERIFY2(resources.contains("--type=24"), "no manifest");
    const QString icons = x11::run("wrestool", {"-l", "--type=group_icon", WINDOWS_EXECUTABLE});
    QVERIFY(!icons.isEmpty());
}

void TestWindows::everyWindowOpensWithItsLayout()
{
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY2(menu, "the main window did not appear under Wine");
    // Tahoma at 8 points, the dialog font under Wine: a 13-pixel line, and an average letter a
    // little wider than the drawn-for one, which grows the layouts by some 6 %.
    const double s = scaleOf(menu);
    QVERIFY2(s >= 1.0 && s < 1.1, qPrintable(QString::number(s)));
    // The Windows style draws the focus as a dotted frame just inside the button, where a cut
    // caption would show: the button with the focus is looked at once Tab has moved it on.
    const QRect focused = frames::kMainButtons.first();
    const auto cutIn = [&](const QList<QRect>& buttons) {
        return [&, buttons](const QImage& picture) {
            return looks::buttonsCut(picture, x11::onScreen(menu, qRound(206 * s), {0, 0}), buttons, s);
        };
    };
    const Look main = lookUntilRight(x11::screenshot, cutIn(frames::kMainButtons.mid(1)));
    main.picture.copy(x11::clientGeometry(menu)).save(E2E_ARTIFACTS "/windows-main.png");
    QVERIFY2(main.problems.isEmpty(), qPrintable("captions cut: " + main.problems.join(", ")));
    x11::activate(menu);
    x11::key({"Tab"});
    const Look first = lookUntilRight(x11::screenshot, cutIn({focused}));
    QVERIFY2(first.problems.isEmpty(), qPrintable("captions cut: " + first.problems.join(", ")));
    const struct {
        QPoint button;
        QString title;
        QSize layout;
    } windows[] = {
        {mainButtons::kColorHelper, kHelper, {312, 249}},
        {mainButtons::kAbout, kAbout, {442, 216}},
        {mainButtons::kHelp, kHelp, {330, 393}},
        {mainButtons::kDefaults, kDefaults, {465, 306}},
    };
    for (const auto& w : windows) {
        x11::activate(menu);
        x11::clickAt(mainButton(menu, w.button));
        const quint64 shown = x11::waitForWindow(w.title, 60000);
        QVERIFY2(shown, qPrintable(w.title));
        const QRect client = x11::clientGeometry(shown);
        QVERIFY2(std::abs(client.width() - w.layout.width() * s) <= 1, qPrintable(w.title));
        QVERIFY2(client.height() >= qRound(w.layout.height() * s), qPrintable(w.title));
        x11::screenshot().copy(client).save(
            QStringLiteral(E2E_ARTIFACTS "/windows-%1.png").arg(w.title.section(' ', -1)));
    }
}

// The colour helper, the help and About have no task-bar button: owned windows, which Wine marks
// _NET_WM_STATE_SKIP_TASKBAR on X; the main window and Form1 have one.
void TestWindows::windowsOutOfTheTaskBarSaySo()
{
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY(menu);
    const struct {
        QPoint button;
        QString title;
        bool inTaskBar;
    } windows[] = {
        {mainButtons::kColorHelper, kHelper, false},
        {mainButtons::kAbout, kAbout, false},
        {mainButtons::kHelp, kHelp, false},
        {mainButtons::kDefaults, kDefaults, true},
    };
    QVERIFY(!x11::property(menu, "_NET_WM_STATE").contains("SKIP_TASKBAR"));
    for (const auto& w : windows) {
        x11::activate(menu);
        x11::clickAt(mainButton(menu, w.button));
        const quint64 shown = x11::waitForWindow(w.title, 60000);
        QVERIFY2(shown, qPrintable(w.title));
        QVERIFY2(
            waitUntil(
                [&] { return x11::property(shown, "_NET_WM_STATE").contains("SKIP_TASKBAR") != w.inTaskBar; }, 10000),
            qPrintable(w.title + ": " + x11::property(shown, "_NET_WM_STATE")));
    }
}

// CR LF, Windows-1252 and UTF-8 help files give the same items as on Linux, copied out of the help
// box through the clipboard.
void TestWindows::textFilesReadAsOnLinux_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << QByteArray("Welcome\r\n\"Save, often\"\r\n") << "Welcome\nSave, often\n";
    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 cr\xe8me\r\n") << QString::fromUtf8("Café crème\n");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x80\x94 d\xc3\xa9j\xc3\xa0\r\n")
                           << QString::fromUtf8("Café — déjà\n");
}

void TestWindows::textFilesReadAsOnLinux()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    ExeRun run(prefix(), opened());
    writeFile(run.place() + "/helptext.txt", file);
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, mainButtons::kHelp));
    const quint64 help = x11::waitForWindow(kHelp, 60000);
    QVERIFY(help);
    x11::activate(help);
    x11::key({"ctrl+a", "ctrl+c"});
    // Windows' clipboard holds CR LF line ends; Wine hands them on as they are, or as LF.
    const auto copied = [] { return x11::clipboardText().remove('\r'); };
    QVERIFY2(waitUntil([&] { return copied() == shown; }, 20000), qPrintable("the help box holds " + copied()));
}

// Without its help file the assistant says so in Windows' words, with the path in Windows' form,
// and ends with status 1 once the report is dismissed.
void TestWindows::missingHelpFileReportsAndEnds()
{
    ExeRun run(prefix(), opened());
    QVERIFY(QFile::remove(run.place() + "/helptext.txt"));
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, mainButtons::kHelp));
    const quint64 box = x11::waitForWindow(kReport, 60000);
    QVERIFY2(box, "no failure report");
    x11::activate(box);
    // A message box copies its text on Ctrl+C.
    // Error 2 in the system's words: Windows' "The system cannot find the file specified.", Wine's
    // "File not found.".
    const QRegularExpression expected("Failure 2: (The system cannot find the file specified|File not found)\\.: \""
        + QRegularExpression::escape(run.windowsPlace() + "\\helptext.txt") + "\"");
    x11::key({"ctrl+c"});
    QVERIFY2(waitUntil([&] { return expected.match(x11::clipboardText()).hasMatch(); }, 20000),
        qPrintable("the report says " + x11::clipboardText()));
    x11::key({"Return"});
    QCOMPARE(run.waitForExit(), 1);
}

// "Launch Quillmoor" starts the stand-in minimised (nCmdShow 2), in the assistant's folder, with its
// whole path quoted on its command line; the decoy "Quillmoor.exe", which an unquoted path would
// start, never runs.
void TestWindows::paintProgramStartsMinimisedAndQuoted()
{
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, mainButtons::kLaunch));
    const quint64 standIn = x11::waitForWindow("Quillmoor Stand-in", 60000);
    QVERIFY2(standIn || QFile::exists(run.place() + "/standin.log"), "the stand-in did not start");
    QVERIFY(waitUntil([&] { return !readFile(run.place() + "/standin.log").isEmpty(); }, 30000));
    const QStringList log = readFile(run.place() + "/standin.log").split('\n', Qt::SkipEmptyParts);
    QCOMPARE(log.filter("command line=").size(), 1);
    QCOMPARE(log.filter("command line=").first(), "command line=\"" + run.windowsPlace() + "\\Quillmoor V1s.exe\"");
    QVERIFY2(log.contains("nCmdShow=2"), qPrintable(log.join(" | ")));
    QVERIFY2(log.contains("folder=" + run.windowsPlace()), qPrintable(log.join(" | ")));
    if (standIn)
        QVERIFY2(waitUntil([&] { return x11::property(standIn, "WM_STATE").contains("Iconic"); }, 10000),
            qPrintable(x11::property(standIn, "WM_STATE")));
}

// The video page is handed to the shell: under Wine, winebrowser hands it to xdg-open.
void TestWindows::videoPageGoesToTheShell()
{
    QFile::remove(opened());
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::clickAt(mainButton(menu, QPoint(8 + 40, 112 + 40)));
    QVERIFY2(waitUntil([&] { return readFile(opened()).contains("https://www.example.com/marrowby/videos/"); }, 60000),
        qPrintable("xdg-open was given: " + readFile(opened())));
}

// Closing the main window from its title bar, with no other window open, ends the program with
// status 0.
void TestWindows::lastWindowGoneEnds()
{
    ExeRun run(prefix(), opened());
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::closeFromTitleBar(menu);
    QVERIFY2(x11::waitForNoWindow(kMain, 30000), "the main window did not close");
    QCOMPARE(run.waitForExit(60000), 0);
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
