// The About window: its layout, the credits text and its single window.
#include "forms/assistant.h"
#include "support/assistant_fixture.h"
#include "support/layout_check.h"
#include "windows/about/about.h"
#include "windows/main_menu/main_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

namespace {

const QString kCredits = "Quillmoor V1 - Python 2.5, Pygame module, Easygui module\n"
                         "Quillmoor Assistant V1 - C++20 with Qt 6 Widgets \n"
                         "\tBoth were programed by fennick, from Marrowby Animation\n"
                         "If you would like to get the python sourcecode, or submit a bug form, go to \n"
                         "https://www.example.org/quillmoor/source\n";

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useTheTablesOwnScale(); }
    void init();
    void cleanup();

    void layout();
    void titleFont();
    void creditsAreFiveCrLfLines();
    void typingChangesNothing();
    void selectionAndCopyWork();
    void caretReachesTheEmptySixthLine();
    void closeThenShowGivesTheSameWindow();

private:
    QPlainTextEdit* credits() { return about_->findChild<QPlainTextEdit*>("Text1"); }

    std::unique_ptr<AssistantFixture> f_;
    About* about_ = nullptr;
};

void TestAbout::init()
{
    f_ = std::make_unique<AssistantFixture>();
    about_ = &f_->app.about.Show();
    QVERIFY(QTest::qWaitForWindowActive(about_));
}

void TestAbout::cleanup() { f_.reset(); }

void TestAbout::layout()
{
    using Row = ControlRow;
    About fresh(f_->app);
    checkLayout(&fresh,
        {
            {"Label1", {24, 8, 393, 65}, "Quillmoor - About", Row::kNoFocus},
            {"Text1", {16, 88, 409, 89}, kCredits, 1},
            {"Command1", {16, 184, 409, 25}, "Close", 2},
        });
    QCOMPARE(fresh.windowTitle(), QString("Quillmoor Assistant - About Quillmoor"));
    QCOMPARE(fresh.size(), QSize(442, 216));
    QCOMPARE(fresh.minimumSize(), fresh.maximumSize());
    QVERIFY(keptOutOfTaskBar(&fresh));
    QVERIFY(!(fresh.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(fresh.findChild<QLabel*>("Label1")->autoFillBackground());
}

void TestAbout::titleFont()
{
    const QFont font = about_->findChild<QLabel*>("Label1")->font();
    QCOMPARE(font.family(), QString("NimbusSanT"));
    QCOMPARE(font.pointSize(), 36);
    QCOMPARE(font.weight(), QFont::Bold);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    // Every other control keeps the default font.
    QCOMPARE(credits()->font(), QApplication::font(credits()));
}

void TestAbout::creditsAreFiveCrLfLines()
{
    QCOMPARE(credits()->toPlainText(), kCredits);
    // The text as the program holds it ends every line with CR LF.
    const std::string& held = About::kCredits;
    QCOMPARE(std::count(held.begin(), held.end(), '\n'), 5);
    QCOMPARE(held.find("\r\n\tBoth") != std::string::npos, true);
    QCOMPARE(held.substr(held.size() - 2), std::string("\r\n"));
    QCOMPARE(held.find("go to \r\n") != std::string::npos, true);
}

void TestAbout::typingChangesNothing()
{
    credits()->setFocus();
    QTest::keyClicks(credits(), "hello");
    QTest::keyClick(credits(), Qt::Key_Delete);
    QTest::keyClick(credits(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(credits()->toPlainText(), kCredits);
}

void TestAbout::selectionAndCopyWork()
{
    credits()->setFocus();
    credits()->moveCursor(QTextCursor::Start);
    QTest::keyClick(credits(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(credits(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), kCredits.section('\n', 0, 0));
}

void TestAbout::caretReachesTheEmptySixthLine()
{
    credits()->setFocus();
    QTest::keyClick(credits(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(credits()->textCursor().blockNumber(), 5);
    QCOMPARE(credits()->textCursor().block().text(), QString());
}

void TestAbout::closeThenShowGivesTheSameWindow()
{
    MainMenu& menu = f_->app.mainmenu.Show();
    about_->findChild<QPushButton*>("Command1")->click();
    QVERIFY(!about_->isVisible());
    menu.findChild<QPushButton*>("Command2")->click();
    QCOMPARE(f_->app.about.window(), about_);
    QVERIFY(about_->isVisible());
    menu.findChild<QPushButton*>("Command2")->click();
    int aboutWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        aboutWindows += qobject_cast<About*>(window) != nullptr;
    QCOMPARE(aboutWindows, 1);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
