// The paint program as a real Windows program, started by the real assistant through this
// machine's real Wine in a private X server: a stand-in built from source with mingw notes how it
// was started and shows its window in the state it was asked for. Each run has its own Wine
// prefix and home inside the test's folder, and every Wine process of it is ended afterwards.
#include "x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestWine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowsProgramComesUpMinimised_data();
    void windowsProgramComesUpMinimised();
    void textThatLooksLikeAWindowsProgramNeverReachesWine();

private:
    // Starts the assistant with the stand-in as its paint program and this test's Wine prefix.
    void prepare(AssistantRun& run, const QString& prefix);
    // Ends every Wine process of the prefix and waits until they are gone.
    void endWine(const QString& prefix);

    QTemporaryDir place_;
    QString prefix_;
};

void TestWine::initTestCase()
{
    QVERIFY(QDir().mkpath(E2E_ARTIFACTS));
    QVERIFY2(!QStandardPaths::findExecutable("wine").isEmpty(), "wine is not installed");
    QVERIFY2(QFileInfo(WINDOWS_STAND_IN).isFile(), WINDOWS_STAND_IN);
    prefix_ = place_.filePath("prefix");
}

void TestWine::cleanup() { endWine(prefix_); }

void TestWine::prepare(AssistantRun& run, const QString& prefix)
{
    QVERIFY(QFile::copy(WINDOWS_STAND_IN, run.paintProgram()));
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
    QTest::addColumn<int>("waitSeconds");
    QTest::newRow("first start, a new prefix") << 240;
    QTest::newRow("a later start") << 60;
}

void TestWine::windowsProgramComesUpMinimised()
{
    QFETCH(int, waitSeconds);
    AssistantRun run(AssistantRun::PaintProgram::Missing, AssistantRun::Wine::System);
    prepare(run, prefix_);
    const quint64 menu = run.start();
    QVERIFY(menu);
    x11::activate(menu);
    QElapsedTimer sincePress;
    x11::clickAt(launchButtonOn(menu));
    sincePress.start();
    // Wine may take seconds over a new prefix; the assistant never waits for it.
    QVERIFY(x11::answersOnItsEventLoop(menu, 2000));

    quint64 standIn = 0;
    QVERIFY2(waitUntil([&] { return (standIn = standInWindow()) != 0; }, waitSeconds * 1000),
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
    QTRY_VERIFY_WITH_TIMEOUT(x11::property(standIn, "WM_STATE").contains("window state: Iconic"), 10000);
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

QTEST_MAIN(TestWine)
#include "tst_wine.moc"
