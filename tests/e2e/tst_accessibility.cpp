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
    QString name(const Reference& of) const
    {
        QDBusInterface properties(of.service, of.path.path(), "org.freedesktop.DBus.Properties", bus_);
        const QDBusReply<QDBusVariant> reply = properties.call("Get", QString::fromLatin1(kAccessible), "Name");
        return reply.isValid() ? reply.value().variant().toString() : QString();
    }

private:
    QDBusConnection bus_;
};

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void everyWindowIsAWindowWithItsTitle();
};

void TestAccessibility::everyWindowIsAWindowWithItsTitle()
{
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    // The session's accessibility bus, started on demand by the session bus.
    QDBusInterface launcher("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call("GetAddress");
    QVERIFY2(address.isValid(), qPrintable(address.error().message()));
    Tree tree(address.value());
    QVERIFY(tree.connected());

    AssistantRun run;
    run.setEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    const quint64 menu = run.start();
    QVERIFY(menu);
    // Every window open, each from the main window's buttons.
    const struct {
        QPoint button;
        QString title;
    } buttons[] = {{mainButtons::kColorHelper, kHelper}, {mainButtons::kAbout, kAbout}, {mainButtons::kHelp, kHelp},
        {mainButtons::kDefaults, kDefaults}};
    for (const auto& b : buttons) {
        x11::activate(menu);
        x11::clickAt(x11::onScreen(menu, 206, b.button));
        QVERIFY2(x11::waitForWindow(b.title), qPrintable(b.title));
    }

    // The registry's children are the applications; the assistant's children are its windows.
    const Reference registry{"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/accessible/root")};
    Reference assistant;
    QVERIFY2(waitUntil(
                 [&] {
                     for (const Reference& application : tree.children(registry))
                         if (tree.name(application) == "Quillmoor Assistant")
                             assistant = application;
                     return !assistant.service.isEmpty();
                 },
                 10000),
        "the assistant is not in the accessibility tree");

    QMap<QString, QString> roles; // by window name
    QVERIFY(waitUntil(
        [&] {
            roles.clear();
            for (const Reference& window : tree.children(assistant))
                roles.insert(tree.name(window), tree.roleName(window));
            return roles.size() >= 5;
        },
        10000));
    for (const QString& title : {kMain, kHelper, kHelp, kAbout, kDefaults}) {
        QVERIFY2(roles.contains(title), qPrintable(title + " is not in the tree: " + roles.keys().join(", ")));
        QCOMPARE(roles.value(title), QString("frame"));
    }
    QCOMPARE(roles.size(), 5);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
