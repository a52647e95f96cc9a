// The look at the window system before the application object exists: which platforms Qt would
// try, from the environment and the arguments, and what is said when none can be reached. What a
// real compositor offers is checked end to end under GNOME, KWin and sway. And the deadline the
// connection is closed within, at the end.
#include "app/exit_deadline.h"
#include "app/window_system.h"

#include <QDeadlineTimer>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sets the variables a row names and clears the others Qt's choice reads; put back afterwards.
class Environment {
public:
    explicit Environment(const QStringList& settings)
    {
        for (const char* name : kNames) {
            saved_.append(qgetenv(name));
            qunsetenv(name);
        }
        for (const QString& setting : settings)
            qputenv(setting.section('=', 0, 0).toLatin1().constData(), setting.section('=', 1).toLocal8Bit());
    }
    ~Environment()
    {
        for (int i = 0; i < int(std::size(kNames)); ++i) {
            if (saved_[i].isNull())
                qunsetenv(kNames[i]);
            else
                qputenv(kNames[i], saved_[i]);
        }
    }

private:
    static constexpr const char* kNames[]
        = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"};
    QList<QByteArray> saved_;
};

// argv as main() gets it: the program first.
struct Arguments {
    explicit Arguments(const QStringList& words)
    {
        bytes << "quillmoor-assistant";
        for (const QString& word : words)
            bytes << word.toLocal8Bit();
        for (QByteArray& word : bytes)
            pointers.push_back(word.data());
    }
    int count() const { return int(pointers.size()); }
    char** data() { return pointers.data(); }
    QList<QByteArray> bytes;
    std::vector<char*> pointers;
};

QStringList names(const windowSystem::Choice& choice)
{
    QStringList list;
    for (const std::string& name : choice.names)
        list << QString::fromStdString(name);
    return list;
}

} // namespace

class TestWindowSystem : public QObject {
    Q_OBJECT

private slots:
    void qtsChoice_data();
    void qtsChoice();
    void whyNoDisplay_data();
    void whyNoDisplay();
    void usersChoiceIsLeftAlone_data();
    void usersChoiceIsLeftAlone();
    void exitDeadline_data();
    void exitDeadline();
};

void TestWindowSystem::qtsChoice_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("platforms");
    QTest::addColumn<QString>("xDisplay");
    QTest::addColumn<bool>("byUser");

    QTest::newRow("nothing set") << QStringList() << QStringList() << QStringList{"xcb"} << "" << false;
    QTest::newRow("a Wayland display") << QStringList{"WAYLAND_DISPLAY=wayland-1"} << QStringList()
                                       << QStringList{"wayland", "xcb"} << "" << false;
    QTest::newRow("a Wayland session") << QStringList{"XDG_SESSION_TYPE=wayland"} << QStringList()
                                       << QStringList{"wayland", "xcb"} << "" << false;
    QTest::newRow("an X11 session") << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"} << QStringList()
                                    << QStringList{"xcb"} << "" << false;
    QTest::newRow("QT_QPA_PLATFORM over Wayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-1", "QT_QPA_PLATFORM=offscreen"} << QStringList()
        << QStringList{"offscreen"} << "" << true;
    QTest::newRow("a list, with options") << QStringList{"QT_QPA_PLATFORM=wayland;xcb:nomitshm"} << QStringList()
                                          << QStringList{"wayland", "xcb"} << "" << true;
    QTest::newRow("-platform over QT_QPA_PLATFORM")
        << QStringList{"QT_QPA_PLATFORM=wayland"} << QStringList{"-platform", "xcb"} << QStringList{"xcb"} << ""
        << true;
    QTest::newRow("-platform=") << QStringList() << QStringList{"-platform=offscreen"} << QStringList{"offscreen"} << ""
                                << true;
    QTest::newRow("--platform") << QStringList() << QStringList{"--platform", "offscreen"} << QStringList{"offscreen"}
                                << "" << true;
    QTest::newRow("-platformtheme is another option")
        << QStringList() << QStringList{"-platformtheme", "gtk3"} << QStringList{"xcb"} << "" << false;
    QTest::newRow("-display") << QStringList() << QStringList{"-display", ":5"} << QStringList{"xcb"} << ":5" << false;
}

void TestWindowSystem::qtsChoice()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, platforms);
    QFETCH(QString, xDisplay);
    QFETCH(bool, byUser);
    Environment set(environment);
    Arguments argv(arguments);
    const windowSystem::Choice choice = windowSystem::qtChoice(argv.count(), argv.data());
    QCOMPARE(names(choice), platforms);
    QCOMPARE(QString::fromStdString(choice.xDisplay), xDisplay);
    QCOMPARE(windowSystem::chosenByUser(argv.count(), argv.data()), byUser);
}

void TestWindowSystem::whyNoDisplay_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("reason"); // empty: a display can be reached, or Qt is left to judge

    QTest::newRow("offscreen needs none") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QString();
    QTest::newRow("any other platform is Qt's to judge") << QStringList{"QT_QPA_PLATFORM=vnc"} << QString();
    QTest::newRow("nothing set") << QStringList() << "(DISPLAY is not set)";
    QTest::newRow("an X server that is not there")
        << QStringList{"DISPLAY=:987"} << "(no X server answers at DISPLAY :987)";
    QTest::newRow("Wayland without a runtime folder")
        << QStringList{"WAYLAND_DISPLAY=wayland-1"} << "(XDG_RUNTIME_DIR is not set, and DISPLAY is not set)";
    QTest::newRow("Wayland that is not there")
        << QStringList{"WAYLAND_DISPLAY=quillmoor-none", "XDG_RUNTIME_DIR=/nonexistent"}
        << "(no Wayland compositor answers at WAYLAND_DISPLAY quillmoor-none, and DISPLAY is not set)";
    QTest::newRow("a list ending in offscreen") << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"} << QString();
}

void TestWindowSystem::whyNoDisplay()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, reason);
    Environment set(environment);
    Arguments argv({});
    const auto why = windowSystem::whyNoDisplay(windowSystem::qtChoice(argv.count(), argv.data()));
    if (reason.isEmpty()) {
        QVERIFY2(!why, why ? why->c_str() : "");
        return;
    }
    QVERIFY(why);
    const QString line = QString::fromStdString(*why);
    QVERIFY2(line.startsWith("no display to show the windows on " + reason), qPrintable(line));
    QVERIFY(line.endsWith("or choose a platform with QT_QPA_PLATFORM."));
}

// Where the user named a platform, or Qt would not go to Wayland first, the arguments pass
// unchanged.
void TestWindowSystem::usersChoiceIsLeftAlone_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("QT_QPA_PLATFORM=wayland")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=w", "DISPLAY=:0"} << QStringList{"-reverse"};
    QTest::newRow("-platform wayland") << QStringList{"WAYLAND_DISPLAY=w", "DISPLAY=:0"}
                                       << QStringList{"-platform", "wayland"};
    QTest::newRow("X11 alone") << QStringList{"DISPLAY=:0"} << QStringList{"-style", "fusion"};
}

void TestWindowSystem::usersChoiceIsLeftAlone()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    Environment set(environment);
    Arguments argv(arguments);
    const std::vector<char*> chosen = windowSystem::applicationArguments(argv.count(), argv.data());
    QCOMPARE(int(chosen.size()), argv.count() + 1);
    for (int i = 0; i < argv.count(); ++i)
        QCOMPARE(chosen[i], argv.data()[i]);
    QCOMPARE(chosen.back(), nullptr);
}

void TestWindowSystem::exitDeadline_data()
{
    QTest::addColumn<int>("workMs");
    QTest::addColumn<int>("status");
    // A teardown that hangs is cut short with the status the program had; one that ends in time
    // is left to end as it would, and the deadline ends nothing afterwards.
    QTest::newRow("work hangs past the deadline") << 60000 << 7;
    QTest::newRow("work ends in time") << 0 << 0;
}

void TestWindowSystem::exitDeadline()
{
    QFETCH(int, workMs);
    QFETCH(int, status);
    QDeadlineTimer timer(5000);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        {
            const ExitDeadline deadline(7, std::chrono::milliseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(workMs));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        std::_Exit(0);
    }
    int waitStatus = 0;
    while (::waitpid(child, &waitStatus, WNOHANG) == 0 && !timer.hasExpired())
        QTest::qSleep(20);
    if (timer.hasExpired()) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &waitStatus, 0);
        QFAIL("the process did not end");
    }
    QVERIFY(WIFEXITED(waitStatus));
    QCOMPARE(WEXITSTATUS(waitStatus), status);
}

QTEST_MAIN(TestWindowSystem)
#include "tst_window_system.moc"
