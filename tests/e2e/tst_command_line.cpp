// The real assistant started from a terminal: --help, --version, a wrong option or argument, and
// no display at all; each with a display (a private X server) and with none. What it prints, its
// exit status, and that it opens no window where it only answers.
#include "x_session.h"

#include <QTest>

namespace {

using namespace titles;

// Takes every display away: over ssh or on a text console there is none.
void withoutDisplay(AssistantRun& run)
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        run.unsetEnvironment(QString::fromLatin1(name));
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutOpeningAWindow_data();
    void answersWithoutOpeningAWindow();
    void noDisplayIsOneClearLine_data();
    void noDisplayIsOneClearLine();
    void qtsOwnChoicesStillWork_data();
    void qtsOwnChoicesStillWork();
    void qtsOwnEndIsLeftToQt();
};

void TestCommandLine::answersWithoutOpeningAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withDisplay"); // the private X server, or none
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // what standard output holds, in part
    QTest::addColumn<QString>("error"); // what standard error holds, in part; empty for nothing

    const QString help = "reads helptext.txt and defaults.txt from its own folder";
    const QString version = "quillmoor-assistant " QUILLMOOR_VERSION "\n";
    for (const bool display : {false, true}) {
        const char* where = display ? "X11" : "no display";
        QTest::addRow("--help, %s", where) << QStringList{"--help"} << display << 0 << help << QString();
        QTest::addRow("-h, %s", where) << QStringList{"-h"} << display << 0 << help << QString();
        QTest::addRow("--version, %s", where) << QStringList{"--version"} << display << 0 << version << QString();
        QTest::addRow("a Qt option, then --version, %s", where)
            << QStringList{"-style", "fusion", "--version"} << display << 0 << version << QString();
        QTest::addRow("an unknown option, %s", where)
            << QStringList{"--frobnicate"} << display << 2 << QString()
            << "quillmoor-assistant: Unknown option 'frobnicate'. Try --help.\n";
        QTest::addRow("an argument, %s", where)
            << QStringList{"picture.png"} << display << 2 << QString()
            << "quillmoor-assistant: takes no arguments, but was given \"picture.png\"";
    }
}

void TestCommandLine::answersWithoutOpeningAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withDisplay);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    AssistantRun run;
    if (!withDisplay)
        withoutDisplay(run);
    QVERIFY(run.launch(arguments));
    // A window shown would keep the assistant running; it ends by itself at once.
    QCOMPARE(run.waitForExit(5000), status);
    const QString printed = QString::fromUtf8(run.standardOutput());
    const QString complained = QString::fromUtf8(run.standardError());
    if (output.isEmpty())
        QCOMPARE(printed, QString());
    else
        QVERIFY2(printed.contains(output), qPrintable(printed));
    if (error.isEmpty())
        QCOMPARE(complained, QString());
    else
        QVERIFY2(complained.startsWith(error) && complained.count('\n') == 1, qPrintable(complained));
    if (withDisplay)
        QVERIFY(x11::visibleClients().isEmpty());
}

// Started with no display it can reach, the assistant says so in one line and ends with status 1,
// by itself: no abort, no core dump, no dialog.
void TestCommandLine::noDisplayIsOneClearLine_data()
{
    QTest::addColumn<QString>("displayVariable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    QTest::newRow("none set") << QString() << QString() << "DISPLAY is not set";
    QTest::newRow("an X server that is gone") << "DISPLAY"
                                              << ":987"
                                              << "no X server answers at DISPLAY :987";
    QTest::newRow("a Wayland compositor that is gone")
        << "WAYLAND_DISPLAY"
        << "wayland-gone"
        << "no Wayland compositor answers at WAYLAND_DISPLAY wayland-gone";
}

void TestCommandLine::noDisplayIsOneClearLine()
{
    QFETCH(QString, displayVariable);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    AssistantRun run;
    withoutDisplay(run);
    if (!displayVariable.isEmpty())
        run.setEnvironment(displayVariable, value);
    QVERIFY(run.launch());
    QCOMPARE(run.waitForExit(5000), 1); // -2 for a crash such as an abort
    const QString complained = QString::fromUtf8(run.standardError());
    QCOMPARE(complained.count('\n'), 1);
    QVERIFY2(complained.startsWith("quillmoor-assistant: no display to show the windows on (" + reason),
        qPrintable(complained));
    for (const char* named : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        QVERIFY2(complained.contains(named), named);
    QCOMPARE(run.standardOutput(), QByteArray());
}

// Qt's own choice of platform is left alone: offscreen needs no display, an X server is found
// after a Wayland compositor that is not there, and Qt's own options reach Qt.
void TestCommandLine::qtsOwnChoicesStillWork_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<bool>("onX11"); // whether its main window shows on the X server

    QTest::newRow("QT_QPA_PLATFORM=offscreen, no display")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
    QTest::newRow("-platform offscreen, no display") << QStringList{"-platform", "offscreen"} << QStringList() << false;
    QTest::newRow("wayland first, then X11") << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << true;
    QTest::newRow("a Wayland session without a compositor, then X11")
        << QStringList() << QStringList{"XDG_SESSION_TYPE=wayland"} << true;
    QTest::newRow("-reverse") << QStringList{"-reverse"} << QStringList() << true;
}

void TestCommandLine::qtsOwnChoicesStillWork()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, onX11);
    AssistantRun run;
    const QString display = qEnvironmentVariable("DISPLAY");
    withoutDisplay(run);
    if (onX11)
        run.setEnvironment("DISPLAY", display);
    for (const QString& setting : environment)
        run.setEnvironment(setting.section('=', 0, 0), setting.section('=', 1));
    QVERIFY(run.launch(arguments));
    if (onX11) {
        QVERIFY(x11::waitForWindow(kMain));
    } else {
        QVERIFY2(holdsThroughout([&] { return run.isRunning(); }, 1500), run.standardError().constData());
    }
    QVERIFY(!run.standardError().contains("no display"));
}

// A platform Qt does not have is not a missing display: Qt ends the start as it does, and every
// message Qt gave on the way is passed on, in order.
void TestCommandLine::qtsOwnEndIsLeftToQt()
{
    AssistantRun run;
    run.setEnvironment("QT_QPA_PLATFORM", "nonesuch");
    QVERIFY(run.launch());
    QCOMPARE(run.waitForExit(5000), -2); // Qt's abort
    const QString complained = QString::fromUtf8(run.standardError());
    const qsizetype notFound = complained.indexOf("Could not find the Qt platform plugin \"nonesuch\"");
    const qsizetype failed = complained.indexOf("no Qt platform plugin could be initialized");
    QVERIFY2(notFound >= 0 && failed > notFound, qPrintable(complained));
    QVERIFY(!complained.contains("no display"));
}

QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
