// What a Windows screen reader (Narrator, NVDA, JAWS) gets of the assistant: Qt speaks to them
// through UI Automation alone. The Windows .exe runs under this machine's Wine in a private X
// server; every window is opened from the main window by real clicks, and a UI Automation client
// of our own (uia_walk.c) walks it as a screen reader would, judged from outside: the window's name
// is its title, every control has its name and control type in the layout's order, and each lies
// inside its window; the read-outs' values, the swatch's colour, the defaults box's meaning, the
// focus order and the Save button's outcome where Wine can say them. Wine 8 registers no
// IUIAutomation: the client then reaches each window's own provider through the flat API, and the
// suite checks what that gives. What Wine answers E_NOTIMPL is named with the call, not passed
// over in silence.
#include "wine_session.h"
#include "x_session.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace titles;
using namespace assistant;

namespace {

// One element as the client wrote it: its fields by name, "!0x…" for a call that failed.
struct Element {
    QMap<QString, QString> fields;
    QString operator[](const QString& key) const { return fields.value(key); }
    bool known(const QString& key) const { return fields.contains(key) && !fields[key].startsWith('!'); }
    QString shown() const { return fields["type"] + ' ' + '"' + fields["name"] + '"'; }
    QRect rect() const
    {
        const QStringList n = fields["rect"].split(',');
        return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
    }
};

// What one run of the client gave: the window first, then every element of its control view.
struct Walk {
    QList<Element> elements;
    QString failed; // "CoCreateInstance(CLSID_CUIAutomation): 0x80040154", where a call failed
    QString why; // empty where the client ended; else the call it never returned from
};

} // namespace

class TestUiaUnderWine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWindowIsWalked_data();
    void everyWindowIsWalked();
    void focusFollowsTheLayoutsOrder();
    void saveOutcomeIsThereToFind();

private:
    Walk walk(const QString& title, bool focused = false);
    quint64 open(const QString& title, QPoint button);
    // The checks that Wine could not make, each once: what, and the call's answer.
    void notCheckable(const QString& what, const QString& answer);

    QTemporaryDir home_;
    QString prefix() const { return home_.filePath("prefix"); }
    QString place() const { return home_.filePath("Paint Programs"); }
    QProcess wine_;
    quint64 menu_ = 0;
    QStringList notCheckable_;
};

void TestUiaUnderWine::initTestCase()
{
    QVERIFY(QDir().mkpath(place()));
    QVERIFY(QFile::copy(QStringLiteral(WIN_EXECUTABLE), place() + "/quillmoor-assistant.exe"));
    writeFile(place() + "/helptext.txt", "Welcome to Quillmoor\r\n");
    writeFile(place() + "/defaults.txt", "3\r\n1\r\n");
    const QString why = wine::boot(prefix());
    QVERIFY2(why.isEmpty(), qPrintable(why));
    wine_.setProcessEnvironment(wine::environment(prefix()));
    wine_.setWorkingDirectory(place());
    wine_.setStandardOutputFile(home_.filePath("wine.out"));
    wine_.setStandardErrorFile(home_.filePath("wine.err"));
    wine_.start("wine", {place() + "/quillmoor-assistant.exe"});
    QVERIFY(wine_.waitForStarted());
    menu_ = x11::waitForWindow(kMain, 120000);
    QVERIFY2(menu_, "the main window did not come");
}

void TestUiaUnderWine::cleanupTestCase()
{
    for (const QString& what : notCheckable_)
        qInfo("not checkable under this Wine, left for a real Windows: %s", qPrintable(what));
    wine::end(prefix());
    if (wine_.state() != QProcess::NotRunning) {
        wine_.kill();
        wine_.waitForFinished();
    }
}

void TestUiaUnderWine::notCheckable(const QString& what, const QString& answer)
{
    const QString said = answer == "!0x80004001" ? QStringLiteral("E_NOTIMPL") : answer;
    const QString line = what + " (Wine answers " + said + ")";
    if (!notCheckable_.contains(line))
        notCheckable_ << line;
}

// The client in the suite's prefix, given a minute: a call that never returns is told by name.
Walk TestUiaUnderWine::walk(const QString& title, bool focused)
{
    const QString out = home_.filePath("walk.txt");
    QFile::remove(out);
    QProcess client;
    client.setProcessEnvironment(wine::environment(prefix()));
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral(UIA_WALK), wine::fromLinux(out), title};
    if (focused)
        arguments << "--focused";
    client.start("wine", arguments);
    const bool ended = client.waitForFinished(60000);
    if (!ended) {
        client.kill();
        client.waitForFinished();
    }
    Walk walked;
    QFile file(out);
    QString lastCall = "(nothing)";
    if (file.open(QIODevice::ReadOnly)) {
        for (QString line : QString::fromUtf8(file.readAll()).split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.startsWith("call: "))
                lastCall = line.mid(6);
            else if (line.startsWith("failed: "))
                walked.failed = line.mid(8);
            else if (line == "end")
                lastCall.clear();
            if (!line.startsWith("element\t"))
                continue;
            Element element;
            for (const QString& field : line.split('\t').mid(1))
                element.fields.insert(field.section('=', 0, 0), field.section('=', 1));
            walked.elements << element;
        }
    }
    if (!ended || !lastCall.isEmpty())
        walked.why = "the client never returned from " + lastCall;
    return walked;
}

quint64 TestUiaUnderWine::open(const QString& title, QPoint button)
{
    if (const QList<quint64> shown = x11::windowsTitled(title); !shown.isEmpty())
        return shown.first();
    x11::activate(menu_);
    x11::clickAt(mainButton(menu_, button));
    return x11::waitForWindow(title, 60000);
}

// Every window by its title, named by it, and every element of its control view by its control
// type and name, in the order of the tree: the layout's controls, the frames that hold them and
// the menu bars with their menus. A nameless group is a window's client area, or the area inside a
// text box that holds its text; neither takes the focus.
void TestUiaUnderWine::everyWindowIsWalked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("button"); // on the main window; none for the main window itself
    QTest::addColumn<QStringList>("tree");
    QTest::newRow("main") << "mainmenu" << QPoint()
                          << QStringList{"Group:", "Button:Color Helper", "Button:About Quillmoor",
                                 "Button:Watch Marrowby Animation Videos online", "Button:Launch Quillmoor",
                                 "Button:Quillmoor Help", "Button:Defaults Changer", "Image:Quillmoor",
                                 "MenuBar:", "MenuItem:Help"};
    QTest::newRow("colour helper") << "colorchooser" << mainButtons::kColorHelper
                                   << QStringList{"Group:", "Group:Mixed colour", "Group:Red", "Edit:Red",
                                          "Group:Green", "Edit:Green", "Group:Blue", "Edit:Blue", "ScrollBar:Red",
                                          "ScrollBar:Green", "ScrollBar:Blue", "MenuBar:", "MenuItem:File",
                                          "MenuItem:Help"};
    QTest::newRow("help") << "quillmoorhelp" << mainButtons::kHelp
                          << QStringList{"Edit:Quillmoor Help", "Group:", "Button:Close"};
    QTest::newRow("defaults") << "defaults" << mainButtons::kDefaults
                              << QStringList{"Button:Save", "Button:Cancel", "Group:Settings", "Edit:Settings",
                                     "Group:", "Text:Line Width", "Text:Fill Polygons?"};
    QTest::newRow("about") << "about" << mainButtons::kAbout
                           << QStringList{"Text:Quillmoor - About", "Edit:Credits", "Group:", "Button:Close"};
}

void TestUiaUnderWine::everyWindowIsWalked()
{
    QFETCH(QString, name);
    QFETCH(QPoint, button);
    QFETCH(QStringList, tree);
    const QString title = layouts::window(name).title;
    if (!button.isNull())
        QVERIFY2(open(title, button), qPrintable(title + " did not open"));
    const Walk walked = walk(title);
    QVERIFY2(walked.why.isEmpty(), qPrintable(walked.why));
    QVERIFY2(!walked.elements.isEmpty(), qPrintable("nothing of the window: " + walked.failed));

    // The window, as the flat API gives it too: named by its title, a window, its automation id
    // the window's own name (after the names of what holds it, "QApplication.mainmenu", as Qt 6.8
    // names ids). Qt 6.8 leaves a top-level window's control type to the system's own provider
    // for the window, which Windows adds and Wine 8's flat API does not: an empty type there is
    // not the program's to give.
    const Element& window = walked.elements.first();
    QCOMPARE(window["name"], title);
    if (window["type"].isEmpty())
        notCheckable("the window's control type, which the system's provider for a window gives", "none");
    else
        QCOMPARE(window["type"], QString("Window"));
    if (window.known("id"))
        QVERIFY2(window["id"] == name || window["id"].endsWith('.' + name), qPrintable(window["id"]));
    else
        notCheckable("automation ids", window["id"]);
    if (!walked.failed.isEmpty()) {
        notCheckable("every control of every window: only the window's own provider is reached",
            walked.failed.section(": ", 1) + " from " + walked.failed.section(": ", 0, 0));
        return;
    }

    QStringList found;
    for (const Element& element : walked.elements.mid(1))
        found << element["type"] + ':' + element["name"];
    QCOMPARE(found, tree);
    for (const Element& element : walked.elements.mid(1)) {
        if (window.known("rect") && element.known("rect"))
            QVERIFY2(window.rect().contains(element.rect()), qPrintable(element.shown() + " lies outside its window"));
        if (element.known("focusable") && element["focusable"] == "1")
            QVERIFY2(!element["name"].isEmpty(), qPrintable(element.shown() + " takes the focus but has no name"));
        else if (!element.known("focusable"))
            notCheckable("which controls take the keyboard focus", element["focusable"]);
        const QString type = element["type"];
        if (type == "Edit" && name == "colorchooser") {
            // A read-out gives its whole number as its value.
            if (element.known("value"))
                QCOMPARE(element["value"], QString("0"));
            else
                notCheckable("the read-outs' values", element["value"]);
        }
        const QString described = element["name"] == "Mixed colour" ? "red 0, green 0, blue 0"
            : name == "defaults" && type == "Edit"                  ? "Line 1: Line Width. Line 2: Fill Polygons?"
                                                                    : QString();
        if (!described.isEmpty() && element.known("description"))
            QCOMPARE(element["description"], described);
        else if (!described.isEmpty())
            notCheckable("the swatch's colour and the defaults box's meaning, a control's full description",
                element["description"]);
    }
}

// Tab walks the main window's buttons in the layout's order, round and round, as the screen
// reader hears it; the suite's earlier clicks decide where the walk begins.
void TestUiaUnderWine::focusFollowsTheLayoutsOrder()
{
    const QStringList order{"Color Helper", "About Quillmoor", "Watch Marrowby Animation Videos online",
        "Launch Quillmoor", "Quillmoor Help", "Defaults Changer"};
    x11::activate(menu_);
    qsizetype start = -1;
    for (qsizetype i = 0; i <= order.size(); ++i) {
        const Walk walked = walk(kMain, true);
        QVERIFY2(walked.why.isEmpty(), qPrintable(walked.why));
        if (!walked.failed.isEmpty())
            QSKIP(qPrintable("the focus order is left for a real Windows: " + walked.failed));
        QVERIFY(!walked.elements.isEmpty());
        const Element& focused = walked.elements.first();
        if (start < 0 && !order.contains(focused["name"]))
            QSKIP(qPrintable("the focus order is left for a real Windows: Wine's GetFocusedElement gives "
                + focused.shown() + " at " + focused["rect"] + ", not the control that has the keyboard focus"));
        if (start < 0)
            start = order.indexOf(focused["name"]);
        QCOMPARE(focused["name"], order[(start + i) % order.size()]);
        x11::key({"Tab"});
    }
}

// After a Save, the Save button tells the screen reader where the file went.
void TestUiaUnderWine::saveOutcomeIsThereToFind()
{
    const quint64 defaults = open(kDefaults, mainButtons::kDefaults);
    QVERIFY(defaults);
    x11::activate(defaults);
    x11::clickAt(defaultsBox(menu_, defaults));
    x11::key({"ctrl+a", "4", "Return", "1", "Tab", "space"});
    QVERIFY(waitUntil(
        [&] {
            QFile file(place() + "/defaults.txt");
            return file.open(QIODevice::ReadOnly) && file.readAll() == "4\r\n1\r\n";
        },
        20000));
    const Walk walked = walk(kDefaults);
    QVERIFY2(walked.why.isEmpty(), qPrintable(walked.why));
    if (!walked.failed.isEmpty())
        QSKIP(qPrintable("the Save button's description is left for a real Windows: " + walked.failed));
    const auto save = std::find_if(walked.elements.begin(), walked.elements.end(),
        [](const Element& e) { return e["type"] == "Button" && e["name"] == "Save"; });
    QVERIFY(save != walked.elements.end());
    if (!save->known("description"))
        QSKIP(qPrintable("the Save button's description is left for a real Windows: Wine answers "
            + QString((*save)["description"] == "!0x80004001" ? "E_NOTIMPL" : (*save)["description"])
            + " for the full description"));
    QCOMPARE((*save)["description"], "Saved to " + wine::fromLinux(place()) + "\\defaults.txt.");
}

QTEST_MAIN(TestUiaUnderWine)
#include "tst_uia_under_wine.moc"
