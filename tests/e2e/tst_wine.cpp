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
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/types.h>

namespace {

using namespace titles;

const QString kStandInTitle = "Quillmoor Stand-in";

// The main window's "Launch Quillmoor" button on the screen.
QPoint launchButtonOn(quint64 menu)
{
    return x11::onScreen(menu, stock(sizes::kMain.height()), stock(mainButtons::kLaunch));
}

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
    void programInstalledInAPrefix_data();
    void programInstalledInAPrefix();
    void namesInAnyCase();
    void foldersWineCannotName_data();
    void foldersWineCannotName();
    void aRelativePrefixIsReported();

private:
    // Starts the assistant with this stand-in as its paint program and this test's Wine prefix.
    void prepare(AssistantRun& run, const QString& prefix, const QString& standIn = WIN_STAND_IN);
    // Ends every Wine process of the prefix and waits until they are gone.
    void endWine(const QString& prefix);
    // The prefix ~/.wine of this home in the test's folder, made with this architecture ("win32" or
    // "win64") the first time it is asked for, as a user makes one, with the stand-in's registry
    // value set to the architecture; empty if it could not be made.
    QString homePrefix(const QString& home, const QString& arch);
    // Starts the assistant, presses "Launch Quillmoor", waits for the report, checks that it
    // says this, and that once it is answered the assistant ends; what it said on standard error
    // goes to said.
    void expectReportBeforeWine(AssistantRun& run, const QString& reported, QByteArray* said);

    QTemporaryDir place_;
    QString prefix_;
};

void TestWine::initTestCase()
{
    QVERIFY(QDir().mkpath(E2E_ARTIFACTS));
    QVERIFY2(!QStandardPaths::findExecutable("wine").isEmpty(), "wine is not installed");
    for (const char* standIn : {WIN_STAND_IN, WIN_STAND_IN_32, WIN_STAND_IN_16})
        QVERIFY2(QFileInfo(standIn).isFile(), standIn);
    prefix_ = place_.filePath("prefix");
}

void TestWine::cleanup()
{
    endWine(prefix_);
    for (const char* home : {"home32", "home64"})
        endWine(place_.filePath(QString(home) + "/.wine"));
}

QString TestWine::homePrefix(const QString& home, const QString& arch)
{
    const QString prefix = place_.filePath(home + "/.wine");
    if (QFileInfo::exists(prefix + "/system.reg"))
        return prefix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", place_.filePath(home));
    environment.insert("WINEPREFIX", prefix);
    environment.insert("WINEARCH", arch);
    environment.insert("WINEDEBUG", "-all");
    environment.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
    QDir().mkpath(place_.filePath(home));
    for (const QStringList& command : {QStringList{"wineboot", "--init"},
             QStringList{
                 "wine", "reg", "add", "HKCU\\Software\\Quillmoor Stand-in", "/v", "Prefix", "/d", arch, "/f"}}) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(command.first(), command.mid(1));
        if (!tool.waitForFinished(240000) || tool.exitCode() != 0)
            return {};
    }
    endWine(prefix); // the registry is written out as the wineserver ends
    return prefix;
}

void TestWine::expectReportBeforeWine(AssistantRun& run, const QString& reported, QByteArray* said)
{
    const quint64 menu = run.start();
    QVERIFY2(menu, run.standardError().constData());
    x11::activate(menu);
    x11::clickAt(launchButtonOn(menu));
    const quint64 box = x11::waitForWindow(kReport);
    QVERIFY2(box, "no failure report");
    *said = run.waitForStandardError(reported.toUtf8());
    QVERIFY2(said->contains(reported.toUtf8()), said->constData());
    x11::activate(box);
    x11::key({"Return"});
    QCOMPARE(run.waitForExit(), 1);
}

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
    // A program of the prefix that was still starting while its server ended (a service wineboot
    // left, a wrapper) is unknown to the server and may start a new one: the server is asked
    // again, and what it does not end is killed, until no program of the prefix is left, so that
    // a later look for the assistant's own Wine sees no straggler of the test's.
    QStringList stragglers;
    const bool quiet = waitUntil(
        [&] {
            for (const QStringList& arguments : {QStringList{"-k"}, QStringList{"-w"}}) {
                QProcess wineserver;
                wineserver.setProcessEnvironment(environment);
                wineserver.start("wineserver", arguments);
                if (!wineserver.waitForFinished(60000))
                    wineserver.kill();
            }
            const QList<pid_t> left = processesOfPrefix(prefix);
            for (const pid_t pid : left) {
                QFile command(QString("/proc/%1/cmdline").arg(pid));
                if (command.open(QIODevice::ReadOnly))
                    stragglers << QString::fromLocal8Bit(command.readAll().replace('\0', ' ')).trimmed();
                ::kill(pid, SIGKILL);
            }
            return left.isEmpty() || waitUntil([&] { return processesOfPrefix(prefix).isEmpty(); }, 10000);
        },
        120000);
    if (!stragglers.isEmpty())
        qInfo().noquote() << "programs of" << prefix << "killed after their server ended:" << stragglers.join("; ");
    QVERIFY2(quiet, qPrintable(QString("programs of %1 still running: %2").arg(prefix, stragglers.join("; "))));
}

// Pressed once, "Launch Quillmoor" starts the Windows program once, in the assistant's folder with
// its full path, asked to come up minimised, and its window is iconic; the assistant goes on. The
// first start on a new prefix also makes the prefix, which takes Wine some seconds.
void TestWine::windowsProgramComesUpMinimised_data()
{
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<int>("waitSeconds");
    QTest::newRow("64-bit, first start, a new prefix") << WIN_STAND_IN << 240;
    QTest::newRow("64-bit, a later start") << WIN_STAND_IN << 60;
    QTest::newRow("32-bit") << WIN_STAND_IN_32 << 60;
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
    QCOMPARE(lines.size(), 5); // one start
    QCOMPARE(lines[0], "folder=" + onWineDrive(run.folder()));
    QVERIFY2(lines[1].contains(onWineDrive(run.paintProgram()), Qt::CaseInsensitive), qPrintable(lines[1]));
    QCOMPARE(lines[2], QString("nCmdShow=2")); // minimised
    QCOMPARE(lines[3], QString("wShowWindow=2"));
    QCOMPARE(lines[4], QString("prefix=")); // a prefix the assistant's start made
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

    QByteArray said;
    expectReportBeforeWine(run, "Failure 8: Exec format error: \"" + run.paintProgram() + '"', &said);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(holdsThroughout([&] { return !QFileInfo::exists(unusedPrefix) && x11::visibleClients().isEmpty(); }, 500));
}

// A 16-bit Windows program runs through Wine too (in its 32-bit part), asked to come up
// minimised, in the assistant's folder.
void TestWine::sixteenBitProgramRuns()
{
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    prepare(run, prefix_, WIN_STAND_IN_16);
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
    const QString standIn = kind == "no wine32" ? WIN_STAND_IN_32
        : kind.startsWith("16-bit")             ? WIN_STAND_IN_16
                                                : WIN_STAND_IN;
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

    QByteArray said;
    expectReportBeforeWine(run, reported, &said);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(said.contains(run.paintProgram().toUtf8() + '"'), said.constData());
    if (kind == "32-bit prefix")
        QVERIFY2(said.contains(prefix.toUtf8() + "\" is 32-bit"), said.constData());
    QVERIFY2(!said.contains("wine32 is missing"), said.constData()); // the wrapper never ran
    // Wine never starts, and never makes the prefix it was not given.
    QVERIFY(holdsThroughout(
        [&] {
            return processesOfPrefix(prefix).isEmpty() && x11::visibleClients().isEmpty() && standInWindow() == 0
                && (kind == "32-bit prefix" || !QFileInfo::exists(prefix));
        },
        10000));
}

// Installed by its Windows installer, the paint program lives in a prefix's drive_c, and the
// assistant beside it: with WINEPREFIX unset it starts in that prefix, as Wine's own desktop entry
// starts it, seeing its own registry and its folder on C:, whatever ~/.wine is; the user's own
// WINEPREFIX still wins.
void TestWine::programInstalledInAPrefix_data()
{
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<QString>("installedIn"); // the home whose ~/.wine holds the program
    QTest::addColumn<QString>("home"); // the user's home
    QTest::addColumn<QString>("chosen"); // the home whose ~/.wine WINEPREFIX names; empty for none
    QTest::addColumn<QString>("ranIn"); // the architecture of the prefix the program saw
    QTest::newRow("64-bit in its prefix, no ~/.wine") << WIN_STAND_IN << "home64"
                                                      << "empty-home"
                                                      << ""
                                                      << "win64";
    QTest::newRow("32-bit in a 32-bit prefix, ~/.wine 64-bit") << WIN_STAND_IN_32 << "home32"
                                                               << "home64"
                                                               << ""
                                                               << "win32";
    QTest::newRow("64-bit in a 64-bit prefix, ~/.wine 32-bit") << WIN_STAND_IN << "home64"
                                                               << "home32"
                                                               << ""
                                                               << "win64";
    QTest::newRow("WINEPREFIX names another prefix") << WIN_STAND_IN_32 << "home64"
                                                     << "empty-home"
                                                     << "home32"
                                                     << "win32";
}

void TestWine::programInstalledInAPrefix()
{
    QFETCH(QString, standIn);
    QFETCH(QString, installedIn);
    QFETCH(QString, home);
    QFETCH(QString, chosen);
    QFETCH(QString, ranIn);
    const QString prefix64 = homePrefix("home64", "win64");
    const QString prefix32 = homePrefix("home32", "win32");
    QVERIFY2(!prefix64.isEmpty() && !prefix32.isEmpty(), "the prefixes could not be made");
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    prepare(run, prefix_, standIn);
    // A folder of each row's own, so that each reads its own stand-in's log.
    const QString subfolder = "Quillmoor " + QString::number(qHash(QByteArray(QTest::currentDataTag())), 16);
    const QString prefix = installedIn == "home64" ? prefix64 : prefix32;
    QVERIFY(run.moveTo(prefix + "/drive_c/Program Files (x86)/" + subfolder));
    QVERIFY(QDir().mkpath(place_.filePath(home)));
    run.setEnvironment("HOME", place_.filePath(home));
    if (chosen.isEmpty())
        run.unsetEnvironment("WINEPREFIX");
    else
        run.setEnvironment("WINEPREFIX", place_.filePath(chosen + "/.wine"));

    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::activate(menu);
    x11::clickAt(launchButtonOn(menu));
    QFile log(run.folder() + "/standin.log");
    QVERIFY2(waitUntil([&] { return log.exists() && log.size() > 0; }, 120000), "the stand-in never ran");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
    qInfo("the stand-in saw: %s", qPrintable(lines.join(" | ")));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[4], "prefix=" + ranIn);
    if (chosen.isEmpty())
        QCOMPARE(lines[0], "folder=C:\\Program Files (x86)\\" + subfolder);
    QCOMPARE(lines[2], QString("nCmdShow=2"));
    QVERIFY(!QFileInfo::exists(place_.filePath("empty-home/.wine"))); // no prefix of the user's was made
    QVERIFY(run.isRunning());
    QVERIFY(x11::windowsTitled(kReport).isEmpty());
    QVERIFY2(!run.standardError().contains("Failure"), run.standardError().constData());
}

// As copied from a Windows disk: HELPTEXT.TXT, DEFAULTS.TXT and QUILLMOOR V1S.EXE are the paint
// program's files, as they are on its own platform.
void TestWine::namesInAnyCase()
{
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    prepare(run, prefix_);
    QVERIFY(QFile::rename(run.paintProgram(), run.folder() + "/QUILLMOOR V1S.EXE"));
    QVERIFY(QFile::rename(run.helpFile(), run.folder() + "/HELPTEXT.TXT"));
    QVERIFY(QFile::rename(run.folder() + "/defaults.txt", run.folder() + "/DEFAULTS.TXT"));
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::activate(menu);
    x11::clickAt(x11::onScreen(menu, stock(sizes::kMain.height()), stock(mainButtons::kHelp)));
    QVERIFY2(x11::waitForWindow(kHelp), run.standardError().constData());
    x11::activate(menu);
    x11::clickAt(x11::onScreen(menu, stock(sizes::kMain.height()), stock(mainButtons::kDefaults)));
    QVERIFY2(x11::waitForWindow(kDefaults), run.standardError().constData());
    x11::activate(menu);
    x11::clickAt(launchButtonOn(menu));
    QFile log(run.folder() + "/standin.log");
    QVERIFY2(waitUntil([&] { return log.exists() && log.size() > 0; }, 120000), "the stand-in never ran");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString seen = QString::fromLocal8Bit(log.readAll());
    QVERIFY2(seen.contains("QUILLMOOR V1S.EXE"), qPrintable(seen));
    QVERIFY(run.isRunning());
    QVERIFY(x11::windowsTitled(kReport).isEmpty());
}

// A folder whose name holds a character that Wine's start cannot get past is reported before
// Wine starts: no Wine box, no Wine process, and no prefix made.
void TestWine::foldersWineCannotName_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::newRow("a double quote") << "Q\"uote";
    QTest::newRow("a backslash") << "Back\\slash";
}

void TestWine::foldersWineCannotName()
{
    QFETCH(QString, folderName);
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    const QString unusedPrefix = place_.filePath("unused-prefix");
    prepare(run, unusedPrefix);
    const QString folder = place_.filePath(folderName);
    QVERIFY(run.moveTo(folder + "/Quillmoor"));
    QByteArray said;
    expectReportBeforeWine(run,
        QString("Failure 1010: Wine cannot name a folder whose name holds the character ")
            + folderName.at(folderName.indexOf(QRegularExpression("[\"\\\\]"))) + ",",
        &said);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(said.contains(": \"" + folder.toUtf8() + "\"\n"), said.constData());
    QTest::qWait(10000); // anything of Wine would have shown by now
    QCOMPARE(processesOfPrefix(unusedPrefix), QList<pid_t>());
    QVERIFY(!QFileInfo::exists(unusedPrefix));
    QCOMPARE(x11::visibleClients().size(), 0);
    QVERIFY(standInWindow() == 0);
}

// Wine refuses a relative WINEPREFIX without a word on screen; the assistant says so instead.
void TestWine::aRelativePrefixIsReported()
{
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    prepare(run, prefix_);
    run.setEnvironment("WINEPREFIX", "wineuser/other");
    QByteArray said;
    expectReportBeforeWine(run, "Failure 1009: Wine refuses a WINEPREFIX that is not an absolute path", &said);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(said.contains(": \"wineuser/other\"\n"), said.constData());
    QCOMPARE(x11::visibleClients().size(), 0);
    QVERIFY(!QFileInfo::exists(QDir::root().filePath("wineuser")));
}

QTEST_MAIN(TestWine)
#include "tst_wine.moc"
