// The window slots and the end of the program: one window per class, Show, Hide and Unload, a
// failing load, and the rule that the program goes on while any of its windows is on screen.
#include "forms/assistant.h"
#include "support/assistant_fixture.h"
#include "windows/about/about.h"
#include "windows/colour_helper/colour_helper.h"
#include "windows/defaults/defaults.h"
#include "windows/help/help.h"
#include "windows/main_menu/main_menu.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString helpText(Assistant& app)
{
    return app.quillmoorhelp.window()->findChild<QPlainTextEdit*>("Text1")->toPlainText();
}

void closeFromTitleBar(QWidget* window)
{
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestWindowHolders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondShowGivesTheSameWindow();
    void hideKeepsValuesWithoutReloading();
    void unloadThenShowLoadsAfresh();
    void titleBarCloseUnloads();
    void failingLoadIsNeverShown();
    void failureInAHandlerReachesTheReporter();

    void mainClosedBesideAnotherWindowGoesOn();
    void lastWindowHiddenEnds();
    void lastWindowClosedEnds();
    void hiddenWindowsDoNotKeepTheProgramGoing();

    void everyWindowIsAWindowToScreenReaders();
    void buttonsArePressedByEnterAndSpace_data();
    void buttonsArePressedByEnterAndSpace();

private:
    std::unique_ptr<AssistantFixture> f_;
};

void TestWindowHolders::init()
{
    f_ = std::make_unique<AssistantFixture>();
    f_->write("helptext.txt", "first\r\n");
}

void TestWindowHolders::cleanup() { f_.reset(); }

void TestWindowHolders::secondShowGivesTheSameWindow()
{
    ColorChooser* first = &f_->app.colorchooser.Show();
    first->findChild<QScrollBar*>("HScroll2")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ColorChooser* second = &f_->app.colorchooser.Show();
    QCOMPARE(second, first);
    QCOMPARE(second->findChild<QScrollBar*>("HScroll2")->value(), 1);
    QVERIFY(second->isVisible());
    QCOMPARE(f_->app.colorchooser.window(), first);
}

void TestWindowHolders::hideKeepsValuesWithoutReloading()
{
    QuillmoorHelp* shown = &f_->app.quillmoorhelp.Show();
    QCOMPARE(helpText(f_->app), QString("first\n"));
    f_->app.quillmoorhelp.Hide();
    QVERIFY(!shown->isVisible());
    QVERIFY(f_->app.quillmoorhelp.isLoaded());
    f_->write("helptext.txt", "second\r\n");
    QCOMPARE(&f_->app.quillmoorhelp.Show(), shown);
    QCOMPARE(helpText(f_->app), QString("first\n"));
}

void TestWindowHolders::unloadThenShowLoadsAfresh()
{
    QPointer<QuillmoorHelp> shown = &f_->app.quillmoorhelp.Show();
    f_->app.quillmoorhelp.Unload();
    QVERIFY(!f_->app.quillmoorhelp.isLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown.isNull());
    f_->write("helptext.txt", "second\r\n");
    f_->app.quillmoorhelp.Show();
    QCOMPARE(helpText(f_->app), QString("second\n"));
}

void TestWindowHolders::titleBarCloseUnloads()
{
    ColorChooser& chooser = f_->app.colorchooser.Show();
    chooser.findChild<QScrollBar*>("HScroll1")->setValue(200);
    closeFromTitleBar(&chooser);
    QVERIFY(!f_->app.colorchooser.isLoaded());
    QCOMPARE(f_->app.colorchooser.Show().findChild<QScrollBar*>("HScroll1")->value(), 0);
}

void TestWindowHolders::failingLoadIsNeverShown()
{
    QVERIFY(QFile::remove(f_->folder.filePath("helptext.txt")));
    f_->app.mainmenu.Show();
    f_->app.mainmenu.window()->findChild<QPushButton*>("Command5")->click();
    QCOMPARE(f_->outside.failures.size(), std::size_t(1));
    QCOMPARE(f_->outside.failures[0].number(), 2);
    QCOMPARE(QString::fromStdString(f_->outside.failures[0].subject()),
        QDir::toNativeSeparators(f_->folder.filePath("helptext.txt")));
    QVERIFY(!f_->app.quillmoorhelp.isLoaded());
    // No window of the class was ever drawn.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QuillmoorHelp*>(window) || !window->isVisible());
}

void TestWindowHolders::failureInAHandlerReachesTheReporter()
{
    bool after = false;
    f_->app.run([&] {
        throw Failure::fromErrno(ENOENT, "/x/Quillmoor V1s.exe");
        after = true;
    });
    f_->app.run([] { throw std::logic_error("broken"); });
    QVERIFY(!after);
    QCOMPARE(f_->outside.failures.size(), std::size_t(2));
    QCOMPARE(
        f_->outside.failures[0].line(), std::string("Failure 2: No such file or directory: \"/x/Quillmoor V1s.exe\""));
    QCOMPARE(f_->outside.failures[1].number(), int(Failure::Unexpected));
}

void TestWindowHolders::mainClosedBesideAnotherWindowGoesOn()
{
    f_->app.mainmenu.Show();
    ColorChooser& chooser = f_->app.colorchooser.Show();
    closeFromTitleBar(f_->app.mainmenu.window());
    QCOMPARE(f_->outside.ends, 0);
    QVERIFY(!f_->app.mainmenu.isLoaded());
    QVERIFY(chooser.isVisible());
    // The colour helper still works on its own.
    chooser.findChild<QScrollBar*>("HScroll3")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(chooser.findChild<QLineEdit*>("Text3")->text(), QString("1"));
    closeFromTitleBar(&chooser);
    QCOMPARE(f_->outside.ends, 1);
}

void TestWindowHolders::lastWindowHiddenEnds()
{
    f_->app.mainmenu.Show();
    f_->app.about.Show();
    f_->app.quillmoorhelp.Show();
    closeFromTitleBar(f_->app.mainmenu.window());
    f_->app.quillmoorhelp.Hide();
    QCOMPARE(f_->outside.ends, 0);
    f_->app.about.Hide();
    QCOMPARE(f_->outside.ends, 1);
}

void TestWindowHolders::lastWindowClosedEnds()
{
    f_->app.mainmenu.Show();
    closeFromTitleBar(f_->app.mainmenu.window());
    QCOMPARE(f_->outside.ends, 1);
}

void TestWindowHolders::hiddenWindowsDoNotKeepTheProgramGoing()
{
    f_->app.mainmenu.Show();
    f_->app.colorchooser.Show();
    f_->app.colorchooser.Hide();
    QCOMPARE(f_->outside.ends, 0);
    QVERIFY(f_->app.colorchooser.isLoaded());
    closeFromTitleBar(f_->app.mainmenu.window());
    QCOMPARE(f_->outside.ends, 1);
}

// Each of the five windows is announced as a window, by its title; hidden and shown again, or
// unloaded and loaded afresh, it still is.
void TestWindowHolders::everyWindowIsAWindowToScreenReaders()
{
    f_->write("defaults.txt", "3\r\n");
    f_->start();
    QWidget* windows[] = {f_->app.mainmenu.window(), &f_->app.colorchooser.Show(), &f_->app.quillmoorhelp.Show(),
        &f_->app.defaults.Show(), &f_->app.about.Show()};
    const auto check = [](QWidget* window) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
        QVERIFY2(face, qPrintable(window->objectName()));
        QCOMPARE(face->role(), QAccessible::Window);
        QCOMPARE(face->text(QAccessible::Name), window->windowTitle());
        // Its controls are still its children.
        QVERIFY(face->childCount() > 0);
    };
    for (QWidget* window : windows)
        check(window);
    f_->app.about.Hide();
    check(&f_->app.about.Show());
    f_->app.defaults.Unload();
    check(&f_->app.defaults.Show());
    QCOMPARE(
        QAccessible::queryAccessibleInterface(f_->app.defaults.window())->text(QAccessible::Name), QString("Form1"));
}

// Every button of every window is pressed by Enter (the main keyboard's or the keypad's) and by
// Space while it has the focus, as on Windows and in GTK and KDE; Enter with a modifier presses
// nothing, and no button is the default one, which Enter would press from anywhere.
void TestWindowHolders::buttonsArePressedByEnterAndSpace_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << 0;
}

void TestWindowHolders::buttonsArePressedByEnterAndSpace()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, presses);
    f_->write("helptext.txt", "Help\r\n");
    f_->write("defaults.txt", "3\r\n1\r\n");
    f_->start();
    const QList<QWidget*> windows = {f_->app.mainmenu.window(), &f_->app.colorchooser.Show(),
        &f_->app.quillmoorhelp.Show(), &f_->app.defaults.Show(), &f_->app.about.Show()};
    int buttons = 0;
    for (QWidget* window : windows) {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            ++buttons;
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->text()));
            QSignalSpy clicked(button, &QPushButton::clicked);
            QTest::keyClick(button, Qt::Key(key), modifiers);
            QVERIFY2(clicked.size() == presses, qPrintable(QString("%1: %2").arg(button->text()).arg(clicked.size())));
        }
    }
    QCOMPARE(buttons, 10); // six on the main window, Close twice, Save and Cancel
}

QTEST_MAIN(TestWindowHolders)
#include "tst_window_holders.moc"
