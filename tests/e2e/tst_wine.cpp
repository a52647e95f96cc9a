// The paint program as a real Windows program, started by the real assistant through this
// machine's real Wine in a private X server: 64-bit and 32-bit stand-ins built from source with
// mingw note how they were started and show their window in the state they were asked for, and a
// 16-bit one, written by a script, notes the state it was asked for. Programs this Wine cannot run
// are reported before Wine starts. Each run has its own Wine prefix and home inside the test's
// folder, and every Wine process of it is ended afterwards.
#include "x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/types.h>

namespace {

using namespace titles;

const QString kStandInTitle = "Quillmoor Stand-in";

// The main window's "Launch Quillmoor" button on the screen.
QPoint launchButtonOn(quint64 menu) { return x11::onScreen(menu, 206, mainButtons::kLaunch); }

// The stand-in's window, mapped or iconic; 0 if it has none yet.
quint64 standInWindow()
{
    const QString found = x11::run("xdotool", {"search", "--name", '^' + kStandInTitle + '$'});
    return found.split('\n', Qt::SkipEmptyParts).value(0).trimmed().toULongLong();
}

// How Windows names a file of this machine through Wine's drive for the root folder.
QString onWineDrive(const QString& path) { return "Z:" + QString(path).replace('/', '\\'); }

// The processes that run with this Wine prefix: every Wine process the assistant started has it
// in its environment.
QList<pid_t> processesOfPrefix(const QString& prefix)
{
    const QByteArray mark = "WINEPREFIX=" + QFile::encodeName(prefix);
    QList<pid_t> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isProcess = false;
        const pid_t pid = entry.toInt(&isProcess);
        if (!isProcess || pid == ::getpid())
            continue;
        QFile environ("/proc/" + entry + "/environ");
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
            found << pid;
    }
    return found;
}

// A copy of the 64-bit stand-in whose COFF header names another machine.
QByteArray withMachine(QByteArray program, quint16 machine)
{
    const quint32 at = quint8(program[0x3C]) | quint8(program[0x3D]) << 8 | quint8(program[0x3E]) << 16
        | quint32(quint8(program[0x3F])) << 24;
    program[at + 4] = char(machine & 0xFF);
    program[at + 5] = char(machine >> 8);
    return program;
}

} // namespace

class TestWine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowsProgramComesUpMinimised_data();
    void windowsProgramComesUpMinimised();
    void sixteenBitProgramRuns();
    void textThatLooksLikeAWindowsProgramNeverReachesWine();
    void whatWineCannotRunIsReportedFirst_data();
    void whatWineCannotRunIsReportedFirst();

private:
    // Starts the assistant with this stand-in as its paint program and this test's Wine prefix.
    void prepare(AssistantRun& run, const QString& prefix, const QString& standIn = WINDOWS_STAND_IN);
    // Ends every Wine process of the prefix and waits until they are gone.
    void endWine(const QString& prefix);

    QTemporaryDir place_;
    QString prefix_;
};

void TestWine::initTestCase()
{
    QVERIFY(QDir().mkpath(E2E_ARTIFACTS));
    QVERIFY2(!QStandardPaths::findExecutable("wine").isEmpty(), "wine is not installed");
    for (const char* standIn : {WINDOWS_STAND_IN, WINDOWS_STAND_IN_32, WINDOWS_STAND_IN_16})
        QVERIFY2(QFileInfo(standIn).isFile(), standIn);
    prefix_ = place_.filePath("prefix");
}

void TestWine::cleanup() { endWine(prefix_); }

void TestWine::prepare(AssistantRun& run, const QString& prefix, const QString& standIn)
{
    QVERIFY(QFile::copy(standIn, run.paintProgram()));
    // As copied from a Windows machine: no execute bit.
    QVERIFY(QFile::setPermissions(run.paintProgram(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QDir().mkpath(place_.filePath("home")));
    run.setEnvironment("HOME", place_.filePath("home"));
    run.setEnvironment("WINEPREFIX", prefix);
    run.setEnvironment("WINEDEBUG", "-all");
    // A new prefix would offer to download Mono and Gecko, which this test has no use for.
    run.setEnvironment("WINEDLLOVERRIDES", "mscoree,mshtml=");
}

void TestWine::endWine(const QString& prefix)
{
    if (!QFileInfo::exists(prefix))
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINEPREFIX", prefix);
    for (const QStringList& arguments : {QStringList{"-k"}, QStringList{"-w"}}) {
        QProcess wineserver;
        wineserver.setProcessEnvironment(environment);
        wineserver.start("wineserver", arguments);
        QVERIFY(wineserver.waitForFinished(60000));
    }
}

// Pressed once, "Launch Quillmoor" starts the Windows program once, in the assistant's folder with
// its full path, asked to come up minimised, and its window is iconic; the assistant goes on. The
// first start on a new prefix also makes the prefix, which takes Wine some seconds.
void TestWine::windowsProgramComesUpMinimised_data()
{
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<int>("waitSeconds");
    QTest::newRow("64-bit, first start, a new prefix") << WINDOWS_STAND_IN << 240;
    QTest::newRow("64-bit, a later start") << WINDOWS_STAND_IN << 60;
    QTest::newRow("32-bit") << WINDOWS_STAND_IN_32 << 60;
}

void TestWine::windowsProgramComesUpMinimised()
{
    QFETCH(QString, standIn);
    QFETCH(int, waitSeconds);
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    prepare(run, prefix_, standIn);
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::activate(menu);
    QElapsedTimer sincePress;
    x11::clickAt(launchButtonOn(menu));
    sincePress.start();
    // Wine may take seconds over a new prefix; the assistant never waits for it.
    QVERIFY(x11::answersOnItsEventLoop(menu, 2000));

    quint64 window = 0;
    QVERIFY2(waitUntil([&] { return (window = standInWindow()) != 0; }, waitSeconds * 1000),
        "the stand-in's window never came");
    qInfo("from the press to the stand-in's window: %lld ms", sincePress.elapsed());
    QFile log(run.folder() + "/standin.log");
    QVERIFY(waitUntil([&] { return log.exists() && log.size() > 0; }, 10000));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
    qInfo("the stand-in saw: %s", qPrintable(lines.join(" | ")));
    QCOMPARE(lines.size(), 4); // one start
    QCOMPARE(lines[0], "folder=" + onWineDrive(run.folder()));
    QVERIFY2(lines[1].contains(onWineDrive(run.paintProgram()), Qt::CaseInsensitive), qPrintable(lines[1]));
    QCOMPARE(lines[2], QString("nCmdShow=2")); // minimised
    QCOMPARE(lines[3], QString("wShowWindow=2"));
    QTRY_VERIFY_WITH_TIMEOUT(x11::property(window, "WM_STATE").contains("window state: Iconic"), 10000);
    QVERIFY(x11::windowsTitled(kStandInTitle).isEmpty()); // not on screen

    QVERIFY(run.isRunning());
    QCOMPARE(x11::windowsTitled(kMain), QList<quint64>{menu});
    QVERIFY(x11::windowsTitled(kReport).isEmpty());
    QVERIFY(!run.standardError().contains("Failure"));
}

// A text file that begins with "MZ" is no Windows program: the assistant says so before anything
// starts, and Wine never runs (it would have made the prefix).
void TestWine::textThatLooksLikeAWindowsProgramNeverReachesWine()
{
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    const QString unusedPrefix = place_.filePath("unused-prefix");
    prepare(run, unusedPrefix);
    QVERIFY(QFile::remove(run.paintProgram()));
    QFile text(run.paintProgram());
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("MZ is where the painter's notes begin\r\n");
    text.close();

    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::activate(menu);
    x11::clickAt(launchButtonOn(menu));
    const quint64 box = x11::waitForWindow(kReport);
    QVERIFY2(box, "no failure report");
    const QByteArray reported = run.standardError();
    QVERIFY2(reported.contains("Failure 8: Exec format error: \"" + run.paintProgram().toUtf8() + '"'),
        reported.constData());
    x11::activate(box);
    x11::key({"Return"});
    QCOMPARE(run.waitForExit(), 1);
    QTest::qWait(500);
    QVERIFY(!QFileInfo::exists(unusedPrefix));
    QCOMPARE(x11::visibleClients().size(), 0);
}

// A 16-bit Windows program runs through Wine too (in its 32-bit part), asked to come up
// minimised, in the assistant's folder.
void TestWine::sixteenBitProgramRuns()
{
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    prepare(run, prefix_, WINDOWS_STAND_IN_16);
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::activate(menu);
    x11::clickAt(launchButtonOn(menu));
    QVERIFY(x11::answersOnItsEventLoop(menu, 2000));
    QFile log(run.folder() + "/standin16.log");
    QVERIFY2(waitUntil([&] { return log.exists() && log.size() > 0; }, 120000), "the 16-bit stand-in never ran");
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("nCmdShow=2\r\n"));
    QVERIFY(run.isRunning());
    QVERIFY(x11::windowsTitled(kReport).isEmpty());
}

// What this Wine cannot run is reported, with the path and what is missing, before any of Wine
// starts: no Wine window, and no Wine process of the prefix 10 s later.
void TestWine::whatWineCannotRunIsReportedFirst_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reported");
    QTest::newRow("an ARM64 program") << "arm64"
                                      << "Failure 8: Exec format error: \"";
    QTest::newRow("a 64-bit program, a 32-bit prefix") << "32-bit prefix"
                                                       << "Failure 1008: The Wine prefix \"";
    QTest::newRow("a 32-bit program, no wine32") << "no wine32"
                                                 << "Failure 1006: Wine's 32-bit part is needed to start a 32-bit "
                                                    "Windows program (on Debian, as root: dpkg --add-architecture i386 "
                                                    "&& apt-get update && apt-get install wine32:i386): \"";
    QTest::newRow("a 16-bit program, no wine32") << "16-bit, no wine32"
                                                 << "Failure 1006: Wine's 32-bit part is needed to start a 16-bit ";
}

void TestWine::whatWineCannotRunIsReportedFirst()
{
    QFETCH(QString, kind);
    QFETCH(QString, reported);
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    const QString prefix = place_.filePath("prefix-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    const QString standIn = kind == "no wine32" ? WINDOWS_STAND_IN_32
        : kind.startsWith("16-bit")             ? WINDOWS_STAND_IN_16
                                                : WINDOWS_STAND_IN;
    prepare(run, prefix, standIn);
    if (kind == "arm64") {
        QFile program(run.paintProgram());
        QVERIFY(program.open(QIODevice::ReadWrite));
        const QByteArray arm = withMachine(program.readAll(), 0xAA64);
        QVERIFY(program.seek(0));
        program.write(arm);
    }
    if (kind == "32-bit prefix") {
        // A 32-bit prefix, made as a user makes one.
        QProcess wineboot;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WINEPREFIX", prefix);
        environment.insert("WINEARCH", "win32");
        environment.insert("WINEDEBUG", "-all");
        environment.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
        wineboot.setProcessEnvironment(environment);
        wineboot.start("wineboot", {"--init"});
        QVERIFY(wineboot.waitForFinished(240000));
        endWine(prefix);
        QFile registry(prefix + "/system.reg");
        QVERIFY(registry.open(QIODevice::ReadOnly));
        QVERIFY(registry.read(4096).contains("\n#arch=win32\n"));
    }
    if (kind.contains("no wine32")) {
        // As on a machine without wine32:i386. The hint Debian's wrapper would print is not
        // hidden: WINEDEBUG stays unset.
        run.hideInPrivateMounts({"/usr/lib/wine/wine", "/usr/lib/wine/wineserver32", "/usr/lib/i386-linux-gnu/wine"});
        run.unsetEnvironment("WINEDEBUG");
    }

    const quint64 menu = run.start();
    QVERIFY2(menu, run.standardError().constData());
    x11::activate(menu);
    x11::clickAt(launchButtonOn(menu));
    const quint64 box = x11::waitForWindow(kReport);
    QVERIFY2(box, "no failure report");
    const QByteArray said = run.standardError();
    QVERIFY2(said.contains(reported.toUtf8()), said.constData());
    QVERIFY2(said.contains(run.paintProgram().toUtf8() + '"'), said.constData());
    if (kind == "32-bit prefix")
        QVERIFY2(said.contains(prefix.toUtf8() + "\" is 32-bit"), said.constData());
    QVERIFY2(!said.contains("wine32 is missing"), said.constData()); // the wrapper never ran
    x11::activate(box);
    x11::key({"Return"});
    QCOMPARE(run.waitForExit(), 1);
    QTest::qWait(10000);
    QCOMPARE(processesOfPrefix(prefix), QList<pid_t>());
    QCOMPARE(x11::visibleClients().size(), 0);
    QVERIFY(standInWindow() == 0);
    if (kind != "32-bit prefix")
        QVERIFY(!QFileInfo::exists(prefix)); // Wine never made it
}

QTEST_MAIN(TestWine)
#include "tst_wine.moc"
