// The real assistant with the real screen reader: Debian's Orca, speaking through
// speech-dispatcher and espeak-ng, driven by the keyboard alone as a blind user drives it. What
// Orca says is read from its log ("SPEECH OUTPUT" lines), and what reached the speech server from
// speech-dispatcher's own protocol log. Each key goes on only once Orca's log shows it handled the
// one before, so that a busy machine slows the walk down rather than making Orca read ahead of it.
// Runs inside a private session bus (dbus-run-session) and a private X server.
#include "x_session.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <memory>

#include <sys/prctl.h>

namespace {

using namespace titles;

// Orca in a home folder of its own: no saved settings, speech through speech-dispatcher with
// espeak-ng, and sound to libao's null driver. With no sound device and no such driver, espeak-ng
// falls back to the dummy module and speech-dispatcher hangs Orca's reconnect.
class Orca {
public:
    Orca()
    {
        const QString config = home_.filePath(".config/speech-dispatcher");
        QDir().mkpath(config);
        write(config + "/speechd.conf",
            "AudioOutputMethod \"libao\"\n"
            "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
            "DefaultModule espeak-ng\n"
            "LanguageDefaultModule \"en\" \"espeak-ng\"\n"
            "CustomLogFile \"protocol\" \""
                + protocolLog().toUtf8() + "\"\n");
        write(home_.filePath(".libao"), "default_driver=null\n");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home_.path());
        environment.insert("XDG_CONFIG_HOME", home_.filePath(".config"));
        environment.insert("XDG_DATA_HOME", home_.filePath(".local/share"));
        environment.insert("XDG_CACHE_HOME", home_.filePath(".cache"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process_.start("/usr/bin/python3", {ORCA_LAUNCHER, log()});
    }
    ~Orca()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
        // Kept for a look after a failure.
        QDir().mkpath(E2E_ARTIFACTS);
        QFile::remove(E2E_ARTIFACTS "/orca.log");
        QFile::copy(log(), E2E_ARTIFACTS "/orca.log");
        // The speech server Orca started lives on after it: ended by the pid it wrote down.
        QFile pidFile(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/speech-dispatcher/pid/speech-dispatcher.pid");
        if (pidFile.open(QIODevice::ReadOnly)) {
            const pid_t server = pidFile.readAll().trimmed().toInt();
            if (server > 0 && ::kill(server, SIGTERM) == 0)
                waitUntil([&] { return ::kill(server, 0) != 0; }, 5000);
            if (server > 0)
                ::kill(server, SIGKILL);
        }
    }
    Orca(const Orca&) = delete;
    Orca& operator=(const Orca&) = delete;

    bool isRunning() const { return process_.state() == QProcess::Running; }
    QString output() { return QString::fromUtf8(process_.readAll()); }

    // Everything Orca has spoken, one utterance each, in order.
    const QStringList& spoken()
    {
        readLog();
        return said_;
    }
    // From here on, hear() looks only at what is spoken later.
    void mark() { heard_ = spoken().size(); }
    // Waits until Orca says an utterance that matches the pattern whole, after the mark; moves the
    // mark past it.
    bool hear(const QString& pattern, int timeoutMs = 20000)
    {
        const QRegularExpression expected(QRegularExpression::anchoredPattern(pattern));
        return waitUntil(
            [&] {
                const QStringList& said = spoken();
                for (qsizetype i = heard_; i < said.size(); ++i)
                    if (expected.match(said[i]).hasMatch()) {
                        heard_ = i + 1;
                        return true;
                    }
                return false;
            },
            timeoutMs);
    }
    // Presses each chord ("Tab", "ctrl+Left") as a person does: its modifiers down, the key down
    // and up, the modifiers up, each key once Orca's log shows it handled the one before. Where
    // asked, the last chord's modifiers stay down until letGo(): a user moving by word holds
    // Control down and listens to each word before letting go. False if Orca did not handle a key
    // within a minute.
    bool press(const QStringList& chords, bool holdLast = false)
    {
        for (qsizetype i = 0; i < chords.size(); ++i) {
            QStringList modifiers = chords[i].split('+');
            const QString key = modifiers.takeLast();
            for (const QString& modifier : modifiers)
                if (!send("keydown", modifier))
                    return false;
            if (!send("key", key))
                return false;
            held_ = modifiers;
            if (!(holdLast && i == chords.size() - 1) && !letGo())
                return false;
        }
        return true;
    }
    bool letGo()
    {
        while (!held_.isEmpty())
            if (!send("keyup", held_.takeLast()))
                return false;
        return true;
    }
    // Presses the chord of one of Orca's own commands ("Insert+KP_Home", "KP_Right") and waits
    // until Orca has also carried the command out: it does so after it has handled the key, and
    // speaks what the command says while it does.
    bool command(const QString& chord)
    {
        readLog();
        const qsizetype carriedOut = commandsCarriedOut_ + 1;
        return press({chord}, true)
            && waitUntil(
                [&] {
                    readLog();
                    return commandsCarriedOut_ >= carriedOut;
                },
                60000)
            && letGo();
    }
    // Waits until Orca has worked through every event it has taken in; false if it never did.
    bool settle()
    {
        return waitUntil(
            [&] {
                readLog();
                return isIdle();
            },
            60000);
    }
    // What was said since the mark, for a failure's message.
    QString lately() { return spoken().mid(heard_).join(" | "); }
    QString protocolLog() const { return home_.filePath("speechd-protocol.log"); }

private:
    QString log() const { return home_.filePath("orca.log"); }
    // Sends one key down ("keydown"), up ("keyup") or both ("key"), and waits until Orca has
    // handled each.
    bool send(const char* how, const QString& key)
    {
        // A key pressed while Orca still works through the events of the last one meets a stale
        // event first: a read-out's caret move from the change before, taken for the focus's.
        if (!waitUntil(
                [&] {
                    readLog();
                    return isIdle();
                },
                60000))
            return false;
        const qsizetype handled = handledKeys_ + (qstrcmp(how, "key") == 0 ? 2 : 1);
        x11::run("xdotool", {QString::fromLatin1(how), key});
        return waitUntil(
            [&] {
                readLog();
                return handledKeys_ >= handled;
            },
            60000);
    }
    // Whether Orca has worked through every object event it has taken in: each queued one taken
    // out of its queue (or pruned from it in a flood), and each it began to present finished.
    bool isIdle() const
    {
        const qsizetype queued = queued_ > 0 ? queued_ : queueing_;
        return queued - dequeued_ <= 0 && eventsStarted_ == eventsFinished_;
    }
    // Takes in the lines Orca has added to its log since the last look: what it spoke, and the end
    // of its handling of each key event ("^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT: 'Tab' (23) ^^^^^")
    // and of each command a key stands for ("^^^^^ CONSUME ATSPI_KEY_PRESSED_EVENT: ...").
    void readLog()
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(logRead_))
            return;
        const QByteArray added = file.readAll();
        const qsizetype complete = added.lastIndexOf('\n') + 1;
        logRead_ += complete;
        static const QRegularExpression speech("SPEECH OUTPUT: '(.*)'\\s*[\\[{]");
        static const QRegularExpression keyHandled("^\\^{5} (PROCESS|CONSUME) \\S*KEY[ _](PRESSED|RELEASED)[ _]EVENT");
        for (const QByteArray& line : added.left(complete).split('\n')) {
            const QRegularExpressionMatch handled = keyHandled.match(QString::fromUtf8(line));
            if (handled.hasMatch()) {
                ++(handled.captured(1) == "PROCESS" ? handledKeys_ : commandsCarriedOut_);
                continue;
            }
            // Orca 43 logs "Queueing" as it queues an event; Orca 48 logs "Queueing", then
            // "Queued". Each logs "Dequeued" as it takes one out, and Orca 43 the queue's new size
            // after a flood's pruning.
            if (line.contains("EVENT MANAGER: Queued "))
                ++queued_;
            else if (line.contains("EVENT MANAGER: Queueing "))
                ++queueing_;
            else if (line.contains("EVENT MANAGER: Dequeued "))
                ++dequeued_;
            else if (const qsizetype at = line.indexOf(" events pruned. New size: "); at >= 0)
                dequeued_ = (queued_ > 0 ? queued_ : queueing_) - line.mid(at + 26).trimmed().toLongLong();
            else if (line.startsWith("vvvvv PROCESS OBJECT EVENT") || line.startsWith("vvvvv START PRIORITY-"))
                ++eventsStarted_;
            else if (line.startsWith("^^^^^ PROCESS OBJECT EVENT") || line.startsWith("^^^^^ FINISHED PRIORITY-"))
                ++eventsFinished_;
            const QRegularExpressionMatch match = speech.match(QString::fromUtf8(line));
            if (match.hasMatch())
                said_ << match.captured(1).trimmed();
        }
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir home_;
    QProcess process_;
    qint64 logRead_ = 0;
    QStringList said_;
    qsizetype handledKeys_ = 0;
    qsizetype commandsCarriedOut_ = 0;
    QStringList held_; // the modifiers press() left down
    qsizetype queueing_ = 0, queued_ = 0, dequeued_ = 0, eventsStarted_ = 0, eventsFinished_ = 0;
    qsizetype heard_ = 0;
};

} // namespace

class TestOrca : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWindowByKeyboard();
    void cleanup() { orca_.reset(); }

private:
    // Presses the keys and waits until Orca says each pattern in turn; false, with the test
    // failed, if it did not. A step that Orca may take out of turn names the keys that undo it, for
    // a second try.
    bool expect(const QStringList& keys, const QStringList& patterns, const QStringList& undo = {});
    // Activates the window and waits until Orca says each pattern in turn, judged once Orca has
    // worked through what the activation brought. Under load Orca may present the focus before, or
    // instead of, the window's activation: the window is then activated away, to a window of the
    // test's own, and back, once more.
    bool expectOnActivating(quint64 window, const QStringList& patterns);
    bool activateElsewhere();

    // How many applications the accessibility registry holds; -1 if it did not answer.
    int registeredApplications();

    std::unique_ptr<Orca> orca_;
    std::unique_ptr<QWidget> elsewhere_;
};

void TestOrca::initTestCase()
{
    // The session's accessibility bus, started before anything asks for it.
    QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call("GetAddress");
    QVERIFY2(address.isValid(), qPrintable(address.error().message()));
    // The registry on it is started on the first question, which may take seconds on a busy
    // machine; Orca gives up on its own first question sooner than that.
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address.value(), "a11y");
        QDBusMessage question = QDBusMessage::createMethodCall(
            "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildren");
        const QDBusMessage answer = bus.call(question, QDBus::Block, 60000);
        QVERIFY2(answer.type() == QDBusMessage::ReplyMessage, qPrintable(answer.errorMessage()));
    }
}

void TestOrca::cleanupTestCase()
{
    elsewhere_.reset();
    QDBusConnection::disconnectFromBus("a11y");
}

bool TestOrca::activateElsewhere()
{
    if (!elsewhere_) {
        elsewhere_ = std::make_unique<QWidget>();
        elsewhere_->setWindowTitle(QStringLiteral("Elsewhere"));
        elsewhere_->resize(200, 100);
        elsewhere_->show();
        if (!QTest::qWaitForWindowExposed(elsewhere_.get()))
            return false;
    }
    x11::activate(elsewhere_->winId());
    return waitUntil([&] { return x11::activeWindow() == elsewhere_->winId(); }, 30000);
}

bool TestOrca::expectOnActivating(quint64 window, const QStringList& patterns)
{
    for (int attempt = 1;; ++attempt) {
        x11::activate(window);
        const auto missed = std::find_if_not(
            patterns.begin(), patterns.end(), [&](const QString& pattern) { return orca_->hear(pattern); });
        if (missed == patterns.end())
            return true;
        const QString message = QStringLiteral("after activating the window, Orca did not say \"%1\"; it said: %2")
                                    .arg(*missed, orca_->lately());
        if (attempt == 2) {
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
            return false;
        }
        qWarning("%s; once more", qPrintable(message));
        if (!orca_->settle() || !activateElsewhere() || !orca_->settle()) {
            QTest::qFail("Orca never settled after the window was activated away", __FILE__, __LINE__);
            return false;
        }
        orca_->mark();
    }
}

int TestOrca::registeredApplications()
{
    QDBusMessage question = QDBusMessage::createMethodCall(
        "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Properties", "Get");
    question << QString("org.a11y.atspi.Accessible") << QString("ChildCount");
    const QDBusMessage answer = QDBusConnection(QStringLiteral("a11y")).call(question, QDBus::Block, 10000);
    return answer.type() == QDBusMessage::ReplyMessage
        ? answer.arguments().value(0).value<QDBusVariant>().variant().toInt()
        : -1;
}

bool TestOrca::expect(const QStringList& keys, const QStringList& patterns, const QStringList& undo)
{
    for (int attempt = 1;; ++attempt) {
        if (!orca_->press(keys, true)) {
            QTest::qFail(qPrintable("Orca never handled " + keys.join(' ')), __FILE__, __LINE__);
            return false;
        }
        const auto missed = std::find_if_not(
            patterns.begin(), patterns.end(), [&](const QString& pattern) { return orca_->hear(pattern); });
        if (!orca_->letGo()) {
            QTest::qFail(qPrintable("Orca never handled the release of " + keys.join(' ')), __FILE__, __LINE__);
            return false;
        }
        if (missed == patterns.end())
            return true;
        const QString message = QStringLiteral("after %1, Orca did not say \"%2\"; it said: %3")
                                    .arg(keys.join(' '), *missed, orca_->lately());
        if (undo.isEmpty() || attempt == 2) {
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
            return false;
        }
        // On a busy machine Orca 48 may take events out of turn: a caret's event before the key's,
        // so that it reads a word from the wrong end ("blank"); a read-out's selection before its
        // focus, so that it takes the focus as told and says only "255 selected". The step is
        // undone and made once more.
        qWarning("%s; once more", qPrintable(message));
        if (!orca_->press(undo)) {
            QTest::qFail(qPrintable("Orca never handled " + undo.join(' ')), __FILE__, __LINE__);
            return false;
        }
        orca_->mark();
    }
}

// The test ends at the first phrase Orca did not say.
#define EXPECT_SAID(...)                                                                                               \
    do {                                                                                                               \
        if (!expect(__VA_ARGS__))                                                                                      \
            return;                                                                                                    \
    } while (false)
#define EXPECT_SAID_ON_ACTIVATING(...)                                                                                 \
    do {                                                                                                               \
        if (!expectOnActivating(__VA_ARGS__))                                                                          \
            return;                                                                                                    \
    } while (false)

void TestOrca::everyWindowByKeyboard()
{
    orca_ = std::make_unique<Orca>();
    Orca& orca = *orca_;
    QVERIFY2(orca.hear("Screen reader on\\.?", 20000), qPrintable(orca.output()));

    // Orca turns the assistant's accessibility on itself: nothing forces it here.
    const int others = registeredApplications();
    AssistantRun run;
    const quint64 menu = run.start();
    QVERIFY(menu);
    // Qt brings its accessibility up in its own time, after the window may already have come up
    // and been activated; an activation before then is told to no screen reader, as for any Qt
    // program started beside a running one on a busy machine, and Orca 43 may speak the window
    // it is told of while it takes up the program, without its name. Once the assistant is in the
    // registry, a window of the test's own takes the activation, and the main window, activated
    // below, has it again: that activation Orca is told of, with Orca ready for it.
    QVERIFY2(waitUntil([&] { return registeredApplications() > others; }, 60000),
        "the assistant never joined the accessibility registry");
    QVERIFY(activateElsewhere());
    // Orca 43 (Debian 12) says "push button" and ends each phrase with a full stop; Orca 48
    // (Debian 13) says "button", and leaves the stop off a window's title.
    const QString p = QStringLiteral("%1 (push )?button\\.");

    // The main window, its title and its six buttons in their tab order, and round again.
    EXPECT_SAID_ON_ACTIVATING(menu, {"Quillmoor Assistant - Main Menu frame\\.?", p.arg("Color Helper")});
    for (const char* caption : {"About Quillmoor", "Watch Marrowby Animation Videos online", "Launch Quillmoor",
             "Quillmoor Help", "Defaults Changer", "Color Helper"})
        EXPECT_SAID({"Tab"}, {p.arg(caption)});

    // The colour helper: a bar's value after End, a read-out's value, and the mixed colour.
    EXPECT_SAID({"space"}, {"Quillmoor Assistant - Color Helper frame\\.?", "Red scroll bar 0( 0 percent)?\\."});
    EXPECT_SAID({"End"}, {"255"});
    EXPECT_SAID({"Tab"}, {"Red read only text\\.", "255 selected\\."}, {"shift+Tab"});
    // Flat review from the window's top left, item by item to the swatch; then Orca says all it
    // knows of the item under review.
    QVERIFY2(orca.command("Insert+KP_Home"), "Orca never carried out Insert+KP_Home");
    bool onSwatch = false;
    for (int step = 0; step < 10 && !onSwatch; ++step) {
        QVERIFY2(orca.command("KP_Right"), "Orca never carried out KP_Right");
        // Flat review speaks while it carries the command out: what it said is in the log now.
        onSwatch = orca.hear("Mixed colour", 0);
    }
    QVERIFY2(onSwatch, qPrintable(orca.lately()));
    QVERIFY2(orca.command("Insert+KP_Begin"), "Orca never carried out Insert+KP_Begin");
    EXPECT_SAID({}, {"Mixed colour\\.", "red 255, green 0, blue 0\\."});

    // Moving by word in each read-out, as Orca's users do, leaves the assistant answering.
    EXPECT_SAID({"ctrl+Left"}, {"2|255"}, {"ctrl+Right"});
    EXPECT_SAID({"ctrl+Right"}, {"255"}, {"ctrl+Left"});
    EXPECT_SAID({"Tab"}, {"Green read only text\\.", "0 selected\\."}, {"shift+Tab"});
    EXPECT_SAID({"ctrl+Left", "ctrl+Right"}, {"0"}, {"End"});
    EXPECT_SAID({"Tab", "Tab"}, {"Blue read only text\\.", "0 selected\\."}, {"shift+Tab", "shift+Tab"});
    QVERIFY(orca.press({"ctrl+Left", "ctrl+Right", "ctrl+Left"}));
    const quint64 helper = x11::waitForWindow(kHelper);
    QVERIFY(x11::answersOnItsEventLoop(helper));

    // The help window from the main window: its title, its box and its lines.
    EXPECT_SAID_ON_ACTIVATING(menu, {"Quillmoor Assistant - Main Menu frame\\.?", p.arg("Color Helper")});
    EXPECT_SAID({"Tab", "Tab", "Tab", "Tab"}, {p.arg("Quillmoor Help")});
    EXPECT_SAID({"space"},
        {"Quillmoor Assistant - Quillmoor Help frame\\.?", "Quillmoor Help read only text\\.",
            "Welcome to Quillmoor\\.?"});
    EXPECT_SAID({"Down"}, {"Brushes\\.?"});

    // The credits.
    EXPECT_SAID_ON_ACTIVATING(menu, {"Quillmoor Assistant - Main Menu frame\\.?", p.arg("Quillmoor Help")});
    EXPECT_SAID({"shift+Tab", "shift+Tab", "shift+Tab"}, {p.arg("About Quillmoor")});
    EXPECT_SAID({"space"},
        {"Quillmoor Assistant - About Quillmoor frame\\.?", "Credits read only text\\.",
            "Quillmoor V1 - Python 2\\.5, Pygame module, Easygui module\\.?"});
    EXPECT_SAID({"Down"}, {"Quillmoor Assistant V1 .*"});

    // The defaults: which setting each line of the box holds.
    EXPECT_SAID_ON_ACTIVATING(menu, {"Quillmoor Assistant - Main Menu frame\\.?", p.arg("About Quillmoor")});
    EXPECT_SAID({"Tab", "Tab", "Tab", "Tab"}, {p.arg("Defaults Changer")});
    EXPECT_SAID({"space"}, {"Form1 frame\\.?", p.arg("Save")});
    EXPECT_SAID({"Tab"}, {p.arg("Cancel")});
    EXPECT_SAID({"Tab"}, {"Settings text\\.", "3\\.?", "Line 1: Line Width\\. Line 2: Fill Polygons\\?"});
    EXPECT_SAID({"Down"}, {"1\\.?"});

    QVERIFY(x11::answersOnItsEventLoop(menu));
    QVERIFY(run.isRunning());
    QVERIFY(orca.isRunning());

    // The words reached the speech server, not only Orca's log.
    QFile protocol(orca.protocolLog());
    QVERIFY(protocol.open(QIODevice::ReadOnly));
    // The text comes as SSML, a mark before each word.
    const QString spoken = QString::fromUtf8(protocol.readAll()).remove(QRegularExpression("<[^>]*>"));
    for (const char* words : {"Color Helper (push )?button", "255 selected", "Line Width", "Welcome to Quillmoor"})
        QVERIFY2(spoken.contains(QRegularExpression(QString::fromLatin1(words))), words);
}

QTEST_MAIN(TestOrca)
#include "tst_orca.moc"
