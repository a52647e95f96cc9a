// The help and defaults windows: their layouts, what they show of their files, and when they
// read them again.
#include "app/assistant.h"
#include "support/assistant_fixture.h"
#include "support/layout_check.h"
#include "windows/defaults/defaults.h"
#include "windows/help/help.h"
#include "windows/main_menu/main_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

QPlainTextEdit* textBox(QWidget* window) { return window->findChild<QPlainTextEdit*>("Text1"); }

} // namespace

class TestTextWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useTheTablesOwnScale(); }
    void init();
    void cleanup();

    void helpLayout();
    void helpShowsTheItems();
    void helpIsReadOnlyButSelectable();
    void helpKeysDoNothingUnasked();
    void helpCloseHidesAndKeepsText();
    void helpTitleBarCloseReadsAgain();
    void helpTallTextShowsItsBeginning();

    void defaultsLayout();
    void defaultsShowsTheFile();
    void defaultsCancelReadsAgain();
    void defaultsTitleBarCloseReadsAgain();
    void defaultsSaveChangesNothing();
    void defaultsResizeKeepsPlaces();
    void defaultsEscapeDoesNothing();
    void defaultsWithoutFileFails();

private:
    std::unique_ptr<AssistantFixture> f_;
};

void TestTextWindows::init()
{
    f_ = std::make_unique<AssistantFixture>();
    f_->write("helptext.txt", "Brushes, pens\r\n\"Save, often\"\r\n\r\nThe end\r\n");
    f_->write("defaults.txt", "3\r\n1\r\n");
}

void TestTextWindows::cleanup() { f_.reset(); }

void TestTextWindows::helpLayout()
{
    QuillmoorHelp fresh(f_->app);
    checkLayout(&fresh,
        {
            {"Text1", {16, 8, 297, 345}, "Help is on the way!\n", 0},
            {"Command1", {16, 360, 297, 25}, "Close", 1},
        });
    QCOMPARE(fresh.windowTitle(), QString("Quillmoor Assistant - Quillmoor Help"));
    QCOMPARE(fresh.size(), QSize(330, 393));
    QCOMPARE(fresh.minimumSize(), fresh.maximumSize());
    QVERIFY(keptOutOfTaskBar(&fresh));
    QVERIFY(!(fresh.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(textBox(&fresh)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(textBox(&fresh)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(textBox(&fresh)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

void TestTextWindows::helpShowsTheItems()
{
    QuillmoorHelp& help = f_->app.quillmoorhelp.Show();
    QCOMPARE(textBox(&help)->toPlainText(), QString("Brushes\npens\nSave, often\n\nThe end\n"));
    // The caret can be placed after the final line break.
    textBox(&help)->moveCursor(QTextCursor::End);
    QCOMPARE(textBox(&help)->textCursor().block().blockNumber(), 5);
    QCOMPARE(textBox(&help)->textCursor().block().text(), QString());
}

void TestTextWindows::helpIsReadOnlyButSelectable()
{
    QuillmoorHelp& help = f_->app.quillmoorhelp.Show();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QPlainTextEdit* box = textBox(&help);
    const QString before = box->toPlainText();
    box->setFocus();
    QTest::keyClicks(box, "typed");
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->toPlainText(), before);
    // The caret moves and selects by keyboard, and the selection goes to the clipboard.
    box->moveCursor(QTextCursor::Start);
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(box->textCursor().selectedText(), QString("Br"));
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("Br"));
}

// Enter does not press "Close" and Esc does not close the window.
void TestTextWindows::helpKeysDoNothingUnasked()
{
    QuillmoorHelp& help = f_->app.quillmoorhelp.Show();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    auto* close = help.findChild<QPushButton*>("Command1");
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    QTest::keyClick(close, Qt::Key_Enter);
    QTest::keyClick(close, Qt::Key_Escape);
    QTest::keyClick(textBox(&help), Qt::Key_Escape);
    QVERIFY(help.isVisible());
    QTest::keyClick(close, Qt::Key_Space);
    QVERIFY(!help.isVisible());
}

void TestTextWindows::helpCloseHidesAndKeepsText()
{
    QuillmoorHelp* help = &f_->app.quillmoorhelp.Show();
    help->findChild<QPushButton*>("Command1")->click();
    QVERIFY(!help->isVisible());
    f_->write("helptext.txt", "changed\r\n");
    QCOMPARE(&f_->app.quillmoorhelp.Show(), help);
    QCOMPARE(textBox(help)->toPlainText(), QString("Brushes\npens\nSave, often\n\nThe end\n"));
}

void TestTextWindows::helpTitleBarCloseReadsAgain()
{
    f_->app.quillmoorhelp.Show().close();
    f_->write("helptext.txt", "changed\r\n");
    QCOMPARE(textBox(&f_->app.quillmoorhelp.Show())->toPlainText(), QString("changed\n"));
}

void TestTextWindows::helpTallTextShowsItsBeginning()
{
    QByteArray tall;
    for (int i = 0; i < 500; ++i)
        tall += "line " + QByteArray::number(i) + "\r\n";
    f_->write("helptext.txt", tall);
    QuillmoorHelp& help = f_->app.quillmoorhelp.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QPlainTextEdit* box = textBox(&help);
    QCOMPARE(box->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);
    // Moving the caret to the end brings the end into view, without scroll bars.
    box->moveCursor(QTextCursor::End);
    QVERIFY(box->cursorForPosition(QPoint(4, 4)).blockNumber() > 400);
}

void TestTextWindows::defaultsLayout()
{
    using Row = ControlRow;
    Defaults fresh(f_->app);
    checkLayout(&fresh,
        {
            {"Command1", {8, 8, 65, 25}, "Save", 1},
            {"Command2", {392, 8, 65, 25}, "Cancel", 2},
            {"Frame1", {8, 40, 449, 257}, "Settings", Row::kNoFocus},
            {"Text1", {8, 16, 177, 233}, "Text1", 3},
            {"Label1", {192, 40, 249, 17}, "Line Width", Row::kNoFocus},
            {"Label2", {192, 72, 265, 17}, "Fill Polygons?", Row::kNoFocus},
        });
    QCOMPARE(fresh.windowTitle(), QString("Form1"));
    QCOMPARE(fresh.size(), QSize(465, 306));
    const Qt::WindowFlags flags = fresh.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(fresh.minimumSize() != fresh.maximumSize());
    QVERIFY(fresh.findChild<QLabel*>("Label1")->autoFillBackground());
    QVERIFY(fresh.findChild<QLabel*>("Label2")->autoFillBackground());
    // Label2 reaches past the frame's right edge and is cut off there.
    QVERIFY(fresh.findChild<QLabel*>("Label2")->geometry().right() >= fresh.findChild<QGroupBox*>("Frame1")->width());
    QVERIFY(!textBox(&fresh)->isReadOnly());
    QCOMPARE(textBox(&fresh)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestTextWindows::defaultsShowsTheFile()
{
    Defaults& defaults = f_->app.defaults.Show();
    QCOMPARE(textBox(&defaults)->toPlainText(), QString("3\n1\n"));
    QVERIFY(QTest::qWaitForWindowActive(&defaults));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Command1"));
}

void TestTextWindows::defaultsCancelReadsAgain()
{
    Defaults& defaults = f_->app.defaults.Show();
    textBox(&defaults)->moveCursor(QTextCursor::End);
    QTest::keyClicks(textBox(&defaults), "typed");
    QCOMPARE(textBox(&defaults)->toPlainText(), QString("3\n1\ntyped"));
    defaults.findChild<QPushButton*>("Command2")->click();
    QVERIFY(!f_->app.defaults.isLoaded());
    f_->write("defaults.txt", "5\r\n0\r\n");
    QCOMPARE(textBox(&f_->app.defaults.Show())->toPlainText(), QString("5\n0\n"));
}

void TestTextWindows::defaultsTitleBarCloseReadsAgain()
{
    Defaults& defaults = f_->app.defaults.Show();
    QTest::keyClicks(textBox(&defaults), "typed");
    defaults.close();
    QCOMPARE(textBox(&f_->app.defaults.Show())->toPlainText(), QString("3\n1\n"));
}

void TestTextWindows::defaultsSaveChangesNothing()
{
    const QString path = f_->folder.filePath("defaults.txt");
    const QDateTime modified = QFileInfo(path).lastModified();
    Defaults& defaults = f_->app.defaults.Show();
    QTest::keyClicks(textBox(&defaults), "7");
    const QString shown = textBox(&defaults)->toPlainText();
    defaults.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(textBox(&defaults)->toPlainText(), shown);
    QVERIFY(defaults.isVisible());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("3\r\n1\r\n"));
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

void TestTextWindows::defaultsResizeKeepsPlaces()
{
    Defaults& defaults = f_->app.defaults.Show();
    defaults.resize(700, 500);
    QCOMPARE(defaults.findChild<QPushButton*>("Command2")->geometry(), QRect(392, 8, 65, 25));
    QCOMPARE(defaults.findChild<QGroupBox*>("Frame1")->geometry(), QRect(8, 40, 449, 257));
    defaults.resize(200, 100);
    QCOMPARE(textBox(&defaults)->geometry(), QRect(8, 16, 177, 233));
}

void TestTextWindows::defaultsEscapeDoesNothing()
{
    Defaults& defaults = f_->app.defaults.Show();
    QVERIFY(QTest::qWaitForWindowActive(&defaults));
    QTest::keyClick(&defaults, Qt::Key_Escape);
    QTest::keyClick(defaults.findChild<QPushButton*>("Command1"), Qt::Key_Return);
    QVERIFY(defaults.isVisible());
    QVERIFY(f_->app.defaults.isLoaded());
}

void TestTextWindows::defaultsWithoutFileFails()
{
    QVERIFY(QFile::remove(f_->folder.filePath("defaults.txt")));
    f_->app.mainmenu.Show().findChild<QPushButton*>("Command6")->click();
    QCOMPARE(f_->outside.failures.size(), std::size_t(1));
    QCOMPARE(f_->outside.failures[0].number(), 2);
    // The path as the system writes it: with backslashes on Windows.
    QCOMPARE(QString::fromStdString(f_->outside.failures[0].subject()),
        QDir::toNativeSeparators(f_->folder.filePath("defaults.txt")));
    QVERIFY(!f_->app.defaults.isLoaded());
}

QTEST_MAIN(TestTextWindows)
#include "tst_text_windows.moc"
