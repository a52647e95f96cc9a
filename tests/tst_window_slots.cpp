// The window slots and the end of the program: one window per class, Show, Hide and Unload, a
// failing load, and the rule that the program goes on while any of its windows is on screen.
#include "app/assistant.h"
#include "support/fake_outside.h"
#include "windows/about/about.h"
#include "windows/colour_helper/colour_helper.h"
#include "windows/defaults/defaults.h"
#include "windows/help/help.h"
#include "windows/main_menu/main_menu.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeHelp(const QTemporaryDir& folder, const QByteArray& bytes)
{
    QFile file(folder.filePath("helptext.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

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

class TestWindowSlots : public QObject {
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

private:
    QTemporaryDir* folder_ = nullptr;
    FakeOutside* outside_ = nullptr;
    Assistant* app_ = nullptr;
};

void TestWindowSlots::init()
{
    folder_ = new QTemporaryDir;
    writeHelp(*folder_, "first\r\n");
    outside_ = new FakeOutside;
    outside_->folder = folder_->path().toStdString();
    app_ = new Assistant(*outside_);
}

void TestWindowSlots::cleanup()
{
    delete app_;
    delete outside_;
    delete folder_;
}

void TestWindowSlots::secondShowGivesTheSameWindow()
{
    ColorChooser* first = &app_->colorchooser.Show();
    first->findChild<QScrollBar*>("HScroll2")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ColorChooser* second = &app_->colorchooser.Show();
    QCOMPARE(second, first);
    QCOMPARE(second->findChild<QScrollBar*>("HScroll2")->value(), 1);
    QVERIFY(second->isVisible());
    QCOMPARE(app_->colorchooser.window(), first);
}

void TestWindowSlots::hideKeepsValuesWithoutReloading()
{
    QuillmoorHelp* shown = &app_->quillmoorhelp.Show();
    QCOMPARE(helpText(*app_), QString("first\n"));
    app_->quillmoorhelp.Hide();
    QVERIFY(!shown->isVisible());
    QVERIFY(app_->quillmoorhelp.isLoaded());
    writeHelp(*folder_, "second\r\n");
    QCOMPARE(&app_->quillmoorhelp.Show(), shown);
    QCOMPARE(helpText(*app_), QString("first\n"));
}

void TestWindowSlots::unloadThenShowLoadsAfresh()
{
    QPointer<QuillmoorHelp> shown = &app_->quillmoorhelp.Show();
    app_->quillmoorhelp.Unload();
    QVERIFY(!app_->quillmoorhelp.isLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown.isNull());
    writeHelp(*folder_, "second\r\n");
    app_->quillmoorhelp.Show();
    QCOMPARE(helpText(*app_), QString("second\n"));
}

void TestWindowSlots::titleBarCloseUnloads()
{
    ColorChooser& chooser = app_->colorchooser.Show();
    chooser.findChild<QScrollBar*>("HScroll1")->setValue(200);
    closeFromTitleBar(&chooser);
    QVERIFY(!app_->colorchooser.isLoaded());
    QCOMPARE(app_->colorchooser.Show().findChild<QScrollBar*>("HScroll1")->value(), 0);
}

void TestWindowSlots::failingLoadIsNeverShown()
{
    QVERIFY(QFile::remove(folder_->filePath("helptext.txt")));
    app_->mainmenu.Show();
    app_->mainmenu.window()->findChild<QPushButton*>("Command5")->click();
    QCOMPARE(outside_->failures.size(), std::size_t(1));
    QCOMPARE(outside_->failures[0].number(), 2);
    QCOMPARE(QString::fromStdString(outside_->failures[0].subject()), folder_->filePath("helptext.txt"));
    QVERIFY(!app_->quillmoorhelp.isLoaded());
    // No window of the class was ever drawn.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QuillmoorHelp*>(window) || !window->isVisible());
}

void TestWindowSlots::failureInAHandlerReachesTheReporter()
{
    bool after = false;
    app_->run([&] {
        throw Failure::fromErrno(ENOENT, "/x/Quillmoor V1s.exe");
        after = true;
    });
    app_->run([] { throw std::logic_error("broken"); });
    QVERIFY(!after);
    QCOMPARE(outside_->failures.size(), std::size_t(2));
    QCOMPARE(
        outside_->failures[0].line(), std::string("Failure 2: No such file or directory: \"/x/Quillmoor V1s.exe\""));
    QCOMPARE(outside_->failures[1].number(), int(Failure::Unexpected));
}

void TestWindowSlots::mainClosedBesideAnotherWindowGoesOn()
{
    app_->mainmenu.Show();
    ColorChooser& chooser = app_->colorchooser.Show();
    closeFromTitleBar(app_->mainmenu.window());
    QCOMPARE(outside_->ends, 0);
    QVERIFY(!app_->mainmenu.isLoaded());
    QVERIFY(chooser.isVisible());
    // The colour helper still works on its own.
    chooser.findChild<QScrollBar*>("HScroll3")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(chooser.findChild<QLineEdit*>("Text3")->text(), QString("1"));
    closeFromTitleBar(&chooser);
    QCOMPARE(outside_->ends, 1);
}

void TestWindowSlots::lastWindowHiddenEnds()
{
    app_->mainmenu.Show();
    app_->about.Show();
    app_->quillmoorhelp.Show();
    closeFromTitleBar(app_->mainmenu.window());
    app_->quillmoorhelp.Hide();
    QCOMPARE(outside_->ends, 0);
    app_->about.Hide();
    QCOMPARE(outside_->ends, 1);
}

void TestWindowSlots::lastWindowClosedEnds()
{
    app_->mainmenu.Show();
    closeFromTitleBar(app_->mainmenu.window());
    QCOMPARE(outside_->ends, 1);
}

void TestWindowSlots::hiddenWindowsDoNotKeepTheProgramGoing()
{
    app_->mainmenu.Show();
    app_->colorchooser.Show();
    app_->colorchooser.Hide();
    QCOMPARE(outside_->ends, 0);
    QVERIFY(app_->colorchooser.isLoaded());
    closeFromTitleBar(app_->mainmenu.window());
    QCOMPARE(outside_->ends, 1);
}

QTEST_MAIN(TestWindowSlots)
#include "tst_window_slots.moc"
