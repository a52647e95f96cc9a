// The real assistant as a screen reader sees it: the accessibility tree on the session's AT-SPI
// bus, read from outside over D-Bus while every window is open. Runs inside a private session bus
// (dbus-run-session) and a private X server.
#include "x_session.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using namespace titles;

// An object in the tree: the bus that holds it and its path there.
struct Reference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Reference& reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Reference& reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Reference)

namespace {

const char* const kAccessible = "org.a11y.atspi.Accessible";
const char* const kText = "org.a11y.atspi.Text";
// A question a working program answers at once; one that takes this long has hung it.
const int kAnswerMs = 3000;

class Tree {
public:
    explicit Tree(const QString& address)
        : bus_(QDBusConnection::connectToBus(address, QStringLiteral("a11y")))
    {
    }
    ~Tree() { QDBusConnection::disconnectFromBus(QStringLiteral("a11y")); }

    bool connected() const { return bus_.isConnected(); }

    QList<Reference> children(const Reference& of) const
    {
        QDBusInterface node(of.service, of.path.path(), kAccessible, bus_);
        const QDBusReply<QList<Reference>> reply = node.call(QStringLiteral("GetChildren"));
        return reply.isValid() ? reply.value() : QList<Reference>();
    }
    QString roleName(const Reference& of) const
    {
        QDBusInterface node(of.service, of.path.path(), kAccessible, bus_);
        const QDBusReply<QString> reply = node.call(QStringLiteral("GetRoleName"));
        return reply.isValid() ? reply.value() : QString();
    }
    QString name(const Reference& of) const { return property(of, kAccessible, "Name").toString(); }
    QString description(const Reference& of) const { return property(of, kAccessible, "Description").toString(); }
    QStringList interfaces(const Reference& of) const
    {
        QDBusInterface node(of.service, of.path.path(), kAccessible, bus_);
        const QDBusReply<QStringList> reply = node.call(QStringLiteral("GetInterfaces"));
        return reply.isValid() ? reply.value() : QStringList();
    }
    QVariant property(const Reference& of, const char* interface, const char* name) const
    {
        QDBusInterface properties(of.service, of.path.path(), "org.freedesktop.DBus.Properties", bus_);
        const QDBusReply<QDBusVariant> reply
            = properties.call("Get", QString::fromLatin1(interface), QString::fromLatin1(name));
        return reply.isValid() ? reply.value().variant() : QVariant();
    }
    // A method of the object's text interface, answered within kAnswerMs or not at all.
    QDBusMessage askText(const Reference& of, const char* method, const QVariantList& arguments) const
    {
        QDBusMessage question = QDBusMessage::createMethodCall(
            of.service, of.path.path(), QString::fromLatin1(kText), QString::fromLatin1(method));
        question.setArguments(arguments);
        return bus_.call(question, QDBus::Block, kAnswerMs);
    }
    QDBusConnection& bus() { return bus_; }

    // Every object below this one, depth first.
    void walk(const Reference& from, const std::function<void(const Reference&)>& visit) const
    {
        for (const Reference& child : children(from)) {
            visit(child);
            walk(child, visit);
        }
    }

private:
    QDBusConnection bus_;
};

// Hands each signal it is connected to on to a function.
class SignalNotes : public QObject {
    Q_OBJECT

public:
    std::function<void(const QDBusMessage&)> heard;

public slots:
    void note(const QDBusMessage& message) { heard(message); }
};

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWindowIsAWindowWithItsTitle();
    void everyTextAnswersEveryQuestion();
    void swatchAndSettingsTellWhatTheyShow();

private:
    // Starts the assistant with every window open, each from the main window's buttons, and
    // finds it in the tree.
    bool openEveryWindow(AssistantRun& run, quint64* menu);

    std::unique_ptr<Tree> tree_;
    Reference assistant_;
};

void TestAccessibility::initTestCase()
{
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    // The session's accessibility bus, started on demand by the session bus.
    QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call("GetAddress");
    QVERIFY2(address.isValid(), qPrintable(address.error().message()));
    tree_ = std::make_unique<Tree>(address.value());
    QVERIFY(tree_->connected());
}

bool TestAccessibility::openEveryWindow(AssistantRun& run, quint64* menu)
{
    run.setEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    *menu = run.start();
    if (!*menu)
        return false;
    const struct {
        QPoint button;
        QString title;
    } buttons[] = {{mainButtons::kColorHelper, kHelper}, {mainButtons::kAbout, kAbout}, {mainButtons::kHelp, kHelp},
        {mainButtons::kDefaults, kDefaults}};
    for (const auto& b : buttons) {
        x11::activate(*menu);
        x11::clickAt(x11::onScreen(*menu, stock(sizes::kMain.height()), stock(b.button)));
        if (!x11::waitForWindow(b.title))
            return false;
    }
    // The registry's children are the applications; the assistant's children are its windows.
    const Reference registry{"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/accessible/root")};
    assistant_ = {};
    return waitUntil(
        [&] {
            for (const Reference& application : tree_->children(registry))
                if (tree_->name(application) == "Quillmoor Assistant")
                    assistant_ = application;
            return !assistant_.service.isEmpty() && tree_->children(assistant_).size() >= 5;
        },
        10000);
}

void TestAccessibility::everyWindowIsAWindowWithItsTitle()
{
    AssistantRun run;
    quint64 menu = 0;
    QVERIFY2(openEveryWindow(run, &menu), "the assistant and its five windows are not in the accessibility tree");

    QMap<QString, QString> roles; // by window name
    for (const Reference& window : tree_->children(assistant_))
        roles.insert(tree_->name(window), tree_->roleName(window));
    for (const QString& title : {kMain, kHelper, kHelp, kAbout, kDefaults}) {
        QVERIFY2(roles.contains(title), qPrintable(title + " is not in the tree: " + roles.keys().join(", ")));
        QCOMPARE(roles.value(title), QString("frame"));
    }
    QCOMPARE(roles.size(), 5);
}

// Every text object in every window answers the character, word, sentence and line questions at
// every offset, its end included, within moments: a question Qt's own one-line text box never
// answered hung the whole assistant. The read-outs are asked at "255", "128" and "0".
void TestAccessibility::everyTextAnswersEveryQuestion()
{
    AssistantRun run;
    quint64 menu = 0;
    QVERIFY2(openEveryWindow(run, &menu), "the assistant and its five windows are not in the accessibility tree");
    // Red to 255 and green to 128 from the keyboard; blue stays 0. The focus starts on the red bar
    // and reaches the green one after the red and green read-outs.
    const quint64 helper = x11::waitForWindow(kHelper);
    x11::activate(helper);
    x11::key({"End", "Tab", "Tab", "Tab"});
    x11::run("xdotool", {"key", "--delay", "5", "--repeat", "128", "Right"});

    QList<Reference> texts;
    QMap<QString, QString> readOuts; // by name: the text
    QVERIFY(waitUntil(
        [&] {
            texts.clear();
            readOuts.clear();
            tree_->walk(assistant_, [&](const Reference& node) {
                if (tree_->interfaces(node).contains(QString::fromLatin1(kText)))
                    texts << node;
            });
            for (const Reference& text : texts) {
                const QString name = tree_->name(text);
                if (name == "Red" || name == "Green" || name == "Blue")
                    readOuts.insert(name, tree_->askText(text, "GetText", {0, -1}).arguments().value(0).toString());
            }
            return readOuts.value("Green") == "128";
        },
        10000));
    QCOMPARE(readOuts, (QMap<QString, QString>{{"Red", "255"}, {"Green", "128"}, {"Blue", "0"}}));
    QStringList names;
    for (const Reference& text : texts)
        names << tree_->name(text);
    for (const char* expected : {"Quillmoor Help", "Credits", "Settings"})
        QVERIFY2(names.contains(expected), qPrintable(names.join(", ")));

    // Character, word start and end, sentence start and end, line start and end; then the newer
    // questions by granularity (character, word, sentence, line, paragraph) where Qt has them.
    const int kBoundaries = 7, kGranularities = 5;
    // Qt 6.4's bridge has not the granularity questions; the object's introspection tells.
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        texts.value(0).service, texts.value(0).path.path(), "org.freedesktop.DBus.Introspectable", "Introspect");
    const bool stringQuestions = tree_->bus()
                                     .call(introspect, QDBus::Block, kAnswerMs)
                                     .arguments()
                                     .value(0)
                                     .toString()
                                     .contains("GetStringAtOffset");
    int asked = 0;
    for (const Reference& text : texts) {
        const QString name = tree_->name(text);
        const int length = tree_->property(text, kText, "CharacterCount").toInt();
        const QString all = tree_->askText(text, "GetText", {0, -1}).arguments().value(0).toString();
        QCOMPARE(all.size(), length);
        for (int offset = 0; offset <= length; ++offset) {
            const auto check = [&](const char* method, int kind, const QDBusMessage& answer) {
                ++asked;
                const QString where = QStringLiteral("%1 %2(%3, %4)").arg(name, method).arg(offset).arg(kind);
                QVERIFY2(answer.type() == QDBusMessage::ReplyMessage,
                    qPrintable(where + ": " + answer.errorName() + " " + answer.errorMessage()));
                const QVariantList reply = answer.arguments();
                const int start = reply.value(1).toInt(), end = reply.value(2).toInt();
                if (start >= 0 || end >= 0) {
                    QVERIFY2(0 <= start && start <= end && end <= length, qPrintable(where));
                    QVERIFY2(reply.value(0).toString() == all.mid(start, end - start), qPrintable(where));
                }
            };
            for (int kind = 0; kind < kBoundaries; ++kind)
                for (const char* method : {"GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"})
                    check(method, kind, tree_->askText(text, method, {offset, uint(kind)}));
            for (int kind = 0; stringQuestions && kind < kGranularities; ++kind)
                check("GetStringAtOffset", kind, tree_->askText(text, "GetStringAtOffset", {offset, uint(kind)}));
            if (QTest::currentTestFailed())
                return;
        }
        if (name == "Red" || name == "Green" || name == "Blue") {
            // One number is one word: asked at its end, as a screen reader asks, it is said whole.
            const QVariantList word = tree_->askText(text, "GetTextAtOffset", {length, 1u}).arguments();
            QCOMPARE(word.value(0).toString(), all);
        }
    }
    qInfo("%d questions asked of %lld text objects; string questions %s", asked, qlonglong(texts.size()),
        stringQuestions ? "answered" : "not offered by this Qt");
    QVERIFY(x11::answersOnItsEventLoop(menu));
    QVERIFY(run.isRunning());
}

// The swatch's description is the colour it shows, and every change of a bar sends the
// description-changed event a screen reader listens for; the defaults box says which setting
// each of its lines holds, and the Save button says how a Save went, with the same event.
void TestAccessibility::swatchAndSettingsTellWhatTheyShow()
{
    AssistantRun run;
    quint64 menu = 0;
    QVERIFY2(openEveryWindow(run, &menu), "the assistant and its five windows are not in the accessibility tree");
    Reference swatch, settings, save;
    tree_->walk(assistant_, [&](const Reference& node) {
        const QString name = tree_->name(node);
        if (name == "Mixed colour")
            swatch = node;
        if (name == "Save")
            save = node;
        if (name == "Settings" && tree_->interfaces(node).contains(QString::fromLatin1(kText)))
            settings = node;
    });
    QVERIFY(!swatch.service.isEmpty());
    QVERIFY(!settings.service.isEmpty());
    QVERIFY(!save.service.isEmpty());
    QCOMPARE(tree_->description(settings), QString("Line 1: Line Width. Line 2: Fill Polygons?"));

    // Listening as a screen reader does: the registry is told, then the bus carries the signal.
    QDBusInterface registry(
        "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry", tree_->bus());
    QVERIFY(registry.call("RegisterEvent", QString("object:property-change")).type() == QDBusMessage::ReplyMessage);
    QStringList changes; // the swatch's description, read at each of its description events
    QStringList saves; // the Save button's, likewise
    SignalNotes listener;
    listener.heard = [&](const QDBusMessage& message) {
        if (message.arguments().value(0).toString() != "accessible-description")
            return;
        if (message.path() == swatch.path.path())
            changes << tree_->description(swatch);
        if (message.path() == save.path.path())
            saves << tree_->description(save);
    };
    QVERIFY(tree_->bus().connect(
        QString(), QString(), "org.a11y.atspi.Event.Object", "PropertyChange", &listener, SLOT(note(QDBusMessage))));

    // The assistant hears of the new listener over the bus when its turn comes: until it has, no
    // event is sent. Red goes to 255 (and back to 0 first, from the second round on) until the
    // event that tells of it comes.
    const quint64 helper = x11::waitForWindow(kHelper);
    x11::activate(helper);
    QVERIFY2(waitUntil(
                 [&] {
                     x11::key({"Home", "End"});
                     return waitUntil([&] { return changes.contains("red 255, green 0, blue 0"); }, 1000);
                 },
                 30000),
        qPrintable(changes.join(" | ")));
    x11::key({"Tab", "Tab", "Tab", "Tab", "Tab", "Right", "Right", "Right"}); // blue to 3
    QVERIFY2(
        waitUntil([&] { return changes.contains("red 255, green 0, blue 3"); }, 5000), qPrintable(changes.join(" | ")));
    QCOMPARE(tree_->description(swatch), QString("red 255, green 0, blue 3"));

    // Save with the lines as the file holds them writes nothing, and says so.
    const quint64 defaults = x11::waitForWindow(kDefaults);
    x11::activate(defaults);
    x11::clickAt(x11::onScreen(defaults, stock(sizes::kDefaults.height()), stock(places::kSave)));
    QVERIFY2(waitUntil([&] { return !saves.isEmpty(); }, 10000), "no description event from Save");
    QCOMPARE(saves.last(), QString("Nothing to save: the file holds these lines already."));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
