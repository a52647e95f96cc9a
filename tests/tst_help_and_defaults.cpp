// The help and defaults windows: their layouts, what they show of their files, and when they
// read them again.
#include "forms/assistant.h"
#include "support/assistant_fixture.h"
#include "support/files.h"
#include "support/layout_check.h"
#include "textfile/numbered_file.h"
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
#include <QToolTip>

#include <algorithm>

namespace {

QPlainTextEdit* textBox(QWidget* window) { return window->findChild<QPlainTextEdit*>("Text1"); }

} // namespace

class TestHelpAndDefaults : public QObject {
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
    void defaultsSaveWritesWhatWasTyped();
    void defaultsSaveRoundTrips_data();
    void defaultsSaveRoundTrips();
    void defaultsUnchangedLinesWriteNothing_data();
    void defaultsUnchangedLinesWriteNothing();
    void defaultsDoubtfulValuesAsk_data();
    void defaultsDoubtfulValuesAsk();
    void defaultsChangedOnDiskAsks();
    void defaultsUneditedBoxOverAChangedFile_data();
    void defaultsUneditedBoxOverAChangedFile();
    void defaultsGoneFileIsMade();
    void defaultsEncodingChangeAsks_data();
    void defaultsEncodingChangeAsks();
    void defaultsEncodingGoesBackToTheFilesOwn();
    void defaultsReadOnlyFileIsNotReplaced();
    void defaultsTooLargeIsNotWritten_data();
    void defaultsTooLargeIsNotWritten();
    void defaultsOutcomeIsOnTheSaveButton();
    void failureElsewhereOffersToSaveTypedLines_data();
    void failureElsewhereOffersToSaveTypedLines();
    void defaultsFailedSaveKeepsTheText();
    void defaultsUnwritableLineIsRefused();
    void defaultsShowsTheVirtualStoreCopy();
    void defaultsResizeKeepsPlaces();
    void defaultsEscapeDoesNothing();
    void defaultsWithoutFileFails();
    void aFolderInTheFilesPlaceIsTold_data();
    void aFolderInTheFilesPlaceIsTold();

private:
    std::unique_ptr<AssistantFixture> f_;
};

void TestHelpAndDefaults::init()
{
    f_ = std::make_unique<AssistantFixture>();
    f_->write("helptext.txt", "Brushes, pens\r\n\"Save, often\"\r\n\r\nThe end\r\n");
    f_->write("defaults.txt", "3\r\n1\r\n");
}

void TestHelpAndDefaults::cleanup() { f_.reset(); }

void TestHelpAndDefaults::helpLayout()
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

void TestHelpAndDefaults::helpShowsTheItems()
{
    QuillmoorHelp& help = f_->app.quillmoorhelp.Show();
    QCOMPARE(textBox(&help)->toPlainText(), QString("Brushes\npens\nSave, often\n\nThe end\n"));
    // The caret can be placed after the final line break.
    textBox(&help)->moveCursor(QTextCursor::End);
    QCOMPARE(textBox(&help)->textCursor().block().blockNumber(), 5);
    QCOMPARE(textBox(&help)->textCursor().block().text(), QString());
}

void TestHelpAndDefaults::helpIsReadOnlyButSelectable()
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

// Esc does not close the window, and Enter in the text box presses nothing; Enter on the focused
// "Close" presses it.
void TestHelpAndDefaults::helpKeysDoNothingUnasked()
{
    QuillmoorHelp& help = f_->app.quillmoorhelp.Show();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    auto* close = help.findChild<QPushButton*>("Command1");
    QTest::keyClick(textBox(&help), Qt::Key_Return);
    QTest::keyClick(textBox(&help), Qt::Key_Escape);
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Escape);
    QVERIFY(help.isVisible());
    QTest::keyClick(close, Qt::Key_Return);
    QVERIFY(!help.isVisible());
}

void TestHelpAndDefaults::helpCloseHidesAndKeepsText()
{
    QuillmoorHelp* help = &f_->app.quillmoorhelp.Show();
    help->findChild<QPushButton*>("Command1")->click();
    QVERIFY(!help->isVisible());
    f_->write("helptext.txt", "changed\r\n");
    QCOMPARE(&f_->app.quillmoorhelp.Show(), help);
    QCOMPARE(textBox(help)->toPlainText(), QString("Brushes\npens\nSave, often\n\nThe end\n"));
}

void TestHelpAndDefaults::helpTitleBarCloseReadsAgain()
{
    f_->app.quillmoorhelp.Show().close();
    f_->write("helptext.txt", "changed\r\n");
    QCOMPARE(textBox(&f_->app.quillmoorhelp.Show())->toPlainText(), QString("changed\n"));
}

void TestHelpAndDefaults::helpTallTextShowsItsBeginning()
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

void TestHelpAndDefaults::defaultsLayout()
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
    // Label2 reaches past the frame's right edge and is cut off there, inside the frame's line,
    // which runs whole past it: beside the label as it runs lower down, where nothing is near.
    QLabel* label2 = fresh.findChild<QLabel*>("Label2");
    QGroupBox* frame = fresh.findChild<QGroupBox*>("Frame1");
    QVERIFY(label2->geometry().right() >= frame->width());
    fresh.show();
    const QImage drawn = frame->grab().toImage();
    const int lower = drawn.height() * 3 / 4;
    const QRgb inside = drawn.pixel(drawn.width() / 2, lower);
    int columns = 0;
    for (int x = drawn.width() - 1; x > drawn.width() / 2 && drawn.pixel(x, lower) != inside; --x, ++columns)
        QVERIFY2(drawn.pixel(x, label2->geometry().center().y()) == drawn.pixel(x, lower),
            qPrintable(QString("column %1 of the frame's right line").arg(x)));
    QVERIFY(columns > 0);
    QVERIFY(!textBox(&fresh)->isReadOnly());
    QCOMPARE(textBox(&fresh)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestHelpAndDefaults::defaultsShowsTheFile()
{
    Defaults& defaults = f_->app.defaults.Show();
    QCOMPARE(textBox(&defaults)->toPlainText(), QString("3\n1\n"));
    QVERIFY(QTest::qWaitForWindowActive(&defaults));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Command1"));
}

void TestHelpAndDefaults::defaultsCancelReadsAgain()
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

void TestHelpAndDefaults::defaultsTitleBarCloseReadsAgain()
{
    Defaults& defaults = f_->app.defaults.Show();
    QTest::keyClicks(textBox(&defaults), "typed");
    defaults.close();
    QCOMPARE(textBox(&f_->app.defaults.Show())->toPlainText(), QString("3\n1\n"));
}

// Typed over the 3, saved, the window stays with the text; Cancel and a new load show the file as
// saved. A screen reader hears that it was saved.
void TestHelpAndDefaults::defaultsSaveWritesWhatWasTyped()
{
    Defaults& defaults = f_->app.defaults.Show();
    QVERIFY(QTest::qWaitForWindowActive(&defaults));
    QPlainTextEdit* box = textBox(&defaults);
    box->setFocus();
    box->moveCursor(QTextCursor::Start);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, "5");
    defaults.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("5\r\n1\r\n"));
    QVERIFY(defaults.isVisible());
    QCOMPARE(box->toPlainText(), QString("5\n1\n"));
    QVERIFY(f_->outside.questions.empty() && f_->outside.told.empty() && f_->outside.failures.empty());
    // Qt tells a screen reader of the Save button's new description; it has the focus after a press.
    const QString saved = "Saved to " + QDir::toNativeSeparators(f_->path("defaults.txt")) + ".";
    QCOMPARE(defaults.findChild<QPushButton*>("Command1")->accessibleDescription(), saved);
    QCOMPARE(defaults.findChild<QPushButton*>("Command1")->toolTip(), saved);
    defaults.findChild<QPushButton*>("Command2")->click();
    QCOMPARE(textBox(&f_->app.defaults.Show())->toPlainText(), QString("5\n1\n"));
}

// Whatever Save writes, the next load shows exactly the lines that were saved, each followed by a
// line break; the file keeps its encoding and byte-order mark where its characters allow.
void TestHelpAndDefaults::defaultsSaveRoundTrips_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved"); // the file's first bytes after the Save
    const QByteArray sample = "3\r\n1\r\n";
    QTest::newRow("3 and 1") << sample << "3\n0\n" << QByteArray("3\r\n0\r\n");
    QTest::newRow("an empty middle line") << sample << "3\n\n1\n" << QByteArray("3\r\n\r\n1\r\n");
    QTest::newRow("a last line without a line end") << sample << "4\n1" << QByteArray("4\r\n1\r\n");
    QTest::newRow("leading spaces") << sample << "  4\n1\n" << QByteArray("\"  4\"\r\n");
    QTest::newRow("a comma") << sample << "4, 5\n1\n" << QByteArray("\"4, 5\"\r\n");
    QTest::newRow("quoted") << sample << "\"4\"\n1\n" << QByteArray("\"\"\"4\"\r\n");
    QTest::newRow("Windows-1252 kept") << QByteArray("caf\xE9\r\n") << "caf\u00E9 \u20AC\n"
                                       << QByteArray("caf\xE9 \x80\r\n");
    QTest::newRow("UTF-8 mark kept") << QByteArray(
        "\xEF\xBB\xBF"
        "3\r\n") << "\u00E9\n" << QByteArray("\xEF\xBB\xBF\xC3\xA9");
    QTest::newRow("UTF-16 LE kept") << QByteArray("\xFF\xFE"
                                                  "3\0\r\0\n\0",
        8) << "4\n"
                                    << QByteArray("\xFF\xFE"
                                                  "4\0\r\0\n\0",
                                           8);
    QTest::newRow("UTF-16 BE kept") << QByteArray("\xFE\xFF\0"
                                                  "3\0\r\0\n",
        8) << "\u00E9\n" << QByteArray("\xFE\xFF\0\xE9\0\r\0\n", 8);
    QTest::newRow("a long line") << sample << QString(70000, 'w') + "\n" << QByteArray("wwww");
    QTest::newRow("an empty box") << sample << "" << QByteArray();
}

void TestHelpAndDefaults::defaultsSaveRoundTrips()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    f_->write("defaults.txt", file);
    f_->outside.answers = {true}; // a value the paint program may not take is saved as typed
    Defaults& defaults = f_->app.defaults.Show();
    textBox(&defaults)->setPlainText(typed);
    defaults.findChild<QPushButton*>("Command1")->click();
    QVERIFY(f_->outside.told.empty());
    const QByteArray written = bytesOf(f_->path("defaults.txt"));
    QVERIFY2(written.startsWith(saved), written.left(40).toHex(' '));
    defaults.findChild<QPushButton*>("Command2")->click();
    QString shown = typed;
    if (!shown.isEmpty() && !shown.endsWith('\n'))
        shown += '\n';
    QCOMPARE(textBox(&f_->app.defaults.Show())->toPlainText(), shown);
}

// Lines that are the ones the file holds are not written again, whatever form the file has.
void TestHelpAndDefaults::defaultsUnchangedLinesWriteNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed"); // appended
    QTest::newRow("as loaded") << QByteArray("3\r\n1\r\n") << "";
    QTest::newRow("LF line ends, no final one") << QByteArray("3\n1") << "";
    QTest::newRow("commas and quotes") << QByteArray("\"3\",1\r\n") << "";
    QTest::newRow("the last line break taken away") << QByteArray("3\r\n1\r\n") << "\b";
}

void TestHelpAndDefaults::defaultsUnchangedLinesWriteNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    f_->write("defaults.txt", file);
    const QDateTime modified = QFileInfo(f_->path("defaults.txt")).lastModified();
    Defaults& defaults = f_->app.defaults.Show();
    textBox(&defaults)->moveCursor(QTextCursor::End);
    if (typed == "\b")
        QTest::keyClick(textBox(&defaults), Qt::Key_Backspace);
    defaults.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(bytesOf(f_->path("defaults.txt")), file);
    QCOMPARE(QFileInfo(f_->path("defaults.txt")).lastModified(), modified);
    QVERIFY(f_->outside.questions.empty() && f_->outside.told.empty());
    QVERIFY(defaults.findChild<QPushButton*>("Command1")->accessibleDescription().startsWith("Nothing to save"));
}

// The labels say what the first two lines hold: a line width of 1 or more, and 0 or 1. Anything
// else is saved only when the user says Yes to a question naming the line; No keeps the file and
// the text as they are.
void TestHelpAndDefaults::defaultsDoubtfulValuesAsk_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("asked"); // empty: no question
    QTest::newRow("a word for the width") << "thick\n1\n"
                                          << "Line 1, the line width, is \"thick\"";
    QTest::newRow("a width of 0") << "0\n1\n"
                                  << "Line 1";
    QTest::newRow("a negative width") << "-2\n1\n"
                                      << "Line 1";
    QTest::newRow("yes for filling") << "3\nyes\n"
                                     << "Line 2, whether polygons are filled, is \"yes\"";
    QTest::newRow("no second line") << "3\n"
                                    << "Line 2, whether polygons are filled, is missing";
    QTest::newRow("an empty box") << ""
                                  << "Line 1, the line width, is missing";
    QTest::newRow("a wide width, no fill") << "12\n0\n"
                                           << "";
    QTest::newRow("blanks around the values") << "4 \n 1\n"
                                              << "";
    QTest::newRow("more lines after them") << "3\n1\nred\n"
                                           << "";
}

void TestHelpAndDefaults::defaultsDoubtfulValuesAsk()
{
    QFETCH(QString, typed);
    QFETCH(QString, asked);
    Defaults& defaults = f_->app.defaults.Show();
    textBox(&defaults)->setPlainText(typed);
    auto* save = defaults.findChild<QPushButton*>("Command1");
    save->click();
    if (asked.isEmpty()) {
        QVERIFY(f_->outside.questions.empty());
        QVERIFY(bytesOf(f_->path("defaults.txt")) != "3\r\n1\r\n");
        return;
    }
    QCOMPARE(f_->outside.questions.size(), std::size_t(1));
    QVERIFY2(QString::fromStdString(f_->outside.questions[0]).contains(asked), f_->outside.questions[0].c_str());
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("3\r\n1\r\n"));
    QCOMPARE(textBox(&defaults)->toPlainText(), typed);
    f_->outside.answers = {false, true};
    save->click();
    QVERIFY(bytesOf(f_->path("defaults.txt")) != "3\r\n1\r\n");
    QVERIFY(f_->outside.told.empty() && f_->outside.failures.empty());
}

// The paint program may write its own defaults while the window is open: Save does not overwrite
// them unasked.
void TestHelpAndDefaults::defaultsChangedOnDiskAsks()
{
    Defaults& defaults = f_->app.defaults.Show();
    f_->write("defaults.txt", "9\r\n0\r\n");
    textBox(&defaults)->setPlainText("4\n1\n");
    auto* save = defaults.findChild<QPushButton*>("Command1");
    save->click();
    QCOMPARE(f_->outside.questions.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(f_->outside.questions[0]).contains("has changed since this window read it"));
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("9\r\n0\r\n"));
    QCOMPARE(textBox(&defaults)->toPlainText(), QString("4\n1\n"));
    f_->outside.answers = {false, true};
    save->click();
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("4\r\n1\r\n"));
    // Saved, the file is the window's own again: the next Save asks nothing.
    textBox(&defaults)->setPlainText("5\n1\n");
    save->click();
    QCOMPARE(f_->outside.questions.size(), std::size_t(2));
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("5\r\n1\r\n"));
}

// Save with the box as it was loaded, after the file changed or went behind the window: the box no
// longer matches the file, so Save is a real one, asked about as for any edit. A file touched but
// not changed is still the window's own.
void TestHelpAndDefaults::defaultsUneditedBoxOverAChangedFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("yes"); // the answer to a question
    QTest::addColumn<QString>("asked"); // empty: no question
    QTest::addColumn<QByteArray>("after"); // the file after the Save; empty: gone
    const QByteArray loaded = "3\r\n1\r\n";
    QTest::newRow("changed, No") << "changed" << false << "has changed since this window read it"
                                 << QByteArray("9\r\n0\r\n");
    QTest::newRow("changed, Yes") << "changed" << true << "has changed since this window read it" << loaded;
    QTest::newRow("gone") << "gone" << false << "" << loaded;
    QTest::newRow("touched") << "touched" << false << "" << loaded;
}

void TestHelpAndDefaults::defaultsUneditedBoxOverAChangedFile()
{
    QFETCH(QString, change);
    QFETCH(bool, yes);
    QFETCH(QString, asked);
    QFETCH(QByteArray, after);
    Defaults& defaults = f_->app.defaults.Show();
    const QString file = f_->path("defaults.txt");
    if (change == "changed")
        f_->write("defaults.txt", "9\r\n0\r\n");
    if (change == "gone")
        QVERIFY(QFile::remove(file));
    QDateTime touched = QDateTime::currentDateTime().addSecs(3600);
    if (change == "touched") {
        QFile toTouch(file);
        QVERIFY(toTouch.open(QIODevice::ReadWrite) && toTouch.setFileTime(touched, QFileDevice::FileModificationTime));
        touched = toTouch.fileTime(QFileDevice::FileModificationTime);
    }
    f_->outside.answers = {yes};
    auto* save = defaults.findChild<QPushButton*>("Command1");
    save->click();
    QCOMPARE(f_->outside.questions.size(), std::size_t(asked.isEmpty() ? 0 : 1));
    if (!asked.isEmpty())
        QVERIFY2(QString::fromStdString(f_->outside.questions[0]).contains(asked), f_->outside.questions[0].c_str());
    QCOMPARE(bytesOf(file), after);
    QCOMPARE(textBox(&defaults)->toPlainText(), QString("3\n1\n"));
    QVERIFY(f_->outside.told.empty() && f_->outside.failures.empty());
    const QString outcome = save->accessibleDescription();
    if (change == "touched") {
        QVERIFY2(outcome.startsWith("Nothing to save"), qPrintable(outcome));
        QCOMPARE(QFileInfo(file).lastModified(), touched);
    } else {
        QVERIFY2(outcome.startsWith(yes || asked.isEmpty() ? "Saved to" : "Not saved"), qPrintable(outcome));
    }
}

void TestHelpAndDefaults::defaultsGoneFileIsMade()
{
    Defaults& defaults = f_->app.defaults.Show();
    QVERIFY(QFile::remove(f_->path("defaults.txt")));
    textBox(&defaults)->setPlainText("6\n0\n");
    defaults.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("6\r\n0\r\n"));
    QVERIFY(f_->outside.questions.empty() && f_->outside.told.empty());
}

// The paint program reads its defaults in its own code page, Windows-1252. A letter that code page
// lacks is written in UTF-8 only when the user says Yes to a question that names the line and the
// letter; No writes nothing and keeps the text. Plain ASCII that gains an accented letter goes in
// Windows-1252; UTF-8 and UTF-16 files stay as they are, whatever is typed.
void TestHelpAndDefaults::defaultsEncodingChangeAsks_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("asked"); // empty: no question
    QTest::addColumn<QByteArray>("after");
    const QByteArray cp1252 = "3\r\n1\r\ncaf\xE9\r\n";
    const QString question = "is written in Windows-1252, but line 3 holds \"\u03A9\" (U+03A9), which Windows-1252 has "
                             "no place for.\n\nSave the whole file in UTF-8 instead?";
    QTest::newRow("Windows-1252 gains Omega, No") << cp1252 << "3\n1\ncaf\u00E9 \u03A9\n"
                                                  << false << question << cp1252;
    QTest::newRow("Windows-1252 gains Omega, Yes")
        << cp1252 << "3\n1\ncaf\u00E9 \u03A9\n"
        << true << question << QByteArray("3\r\n1\r\ncaf\xC3\xA9 \xCE\xA9\r\n");
    QTest::newRow("Windows-1252 keeps its own") << cp1252 << "3\n1\nd\u00E9j\u00E0 \u20AC\n"
                                                << false << "" << QByteArray("3\r\n1\r\nd\xE9j\xE0 \x80\r\n");
    QTest::newRow("ASCII gains e acute") << QByteArray("3\r\n1\r\n") << "3\n1\ncaf\u00E9\n"
                                         << false << "" << QByteArray("3\r\n1\r\ncaf\xE9\r\n");
    QTest::newRow("ASCII gains Omega, No") << QByteArray("3\r\n1\r\n") << "3\n1\n\u03A9\n"
                                           << false << "line 3 holds" << QByteArray("3\r\n1\r\n");
    QTest::newRow("UTF-8 stays") << QByteArray("3\r\n1\r\ncaf\xC3\xA9\r\n") << "3\n1\n\u03A9\n"
                                 << false << "" << QByteArray("3\r\n1\r\n\xCE\xA9\r\n");
    QTest::newRow("UTF-8 of ASCII letters alone stays") << QByteArray("3\r\n1\r\ncaf\xC3\xA9\r\n") << "3\n1\ncafe\n"
                                                        << false << "" << QByteArray("3\r\n1\r\ncafe\r\n");
    QTest::newRow("UTF-16 stays") << QByteArray("\xFF\xFE"
                                                "3\0\r\0\n\0",
        8) << "3\n\u03A9\n" << true
                                  << ""
                                  << QByteArray("\xFF\xFE"
                                                "3\0\r\0\n\0\xA9\x03\r\0\n\0",
                                         14);
}

void TestHelpAndDefaults::defaultsEncodingChangeAsks()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(QString, asked);
    QFETCH(QByteArray, after);
    f_->write("defaults.txt", file);
    Defaults& defaults = f_->app.defaults.Show();
    textBox(&defaults)->setPlainText(typed);
    // "UTF-16 stays" has a second line that is neither 0 nor 1: Yes saves it as typed.
    f_->outside.answers = {yes};
    defaults.findChild<QPushButton*>("Command1")->click();
    const auto encodingQuestions = std::count_if(f_->outside.questions.begin(), f_->outside.questions.end(),
        [](const std::string& q) { return q.find("Save the whole file in") != std::string::npos; });
    QCOMPARE(encodingQuestions, asked.isEmpty() ? 0 : 1);
    if (!asked.isEmpty()) {
        const QString question = QString::fromStdString(f_->outside.questions.back());
        QVERIFY2(question.startsWith(QDir::toNativeSeparators(f_->path("defaults.txt"))) && question.contains(asked),
            qPrintable(question));
    }
    QCOMPARE(bytesOf(f_->path("defaults.txt")), after);
    QCOMPARE(textBox(&defaults)->toPlainText(), typed);
    QVERIFY(f_->outside.told.empty() && f_->outside.failures.empty());
}

// Once the user has let a Save write UTF-8, the next Save does not ask again while the file is
// UTF-8; a Save whose letters all fit the file's own code page again writes it there.
void TestHelpAndDefaults::defaultsEncodingGoesBackToTheFilesOwn()
{
    f_->write("defaults.txt", "3\r\n1\r\ncaf\xE9\r\n");
    Defaults& defaults = f_->app.defaults.Show();
    auto* save = defaults.findChild<QPushButton*>("Command1");
    f_->outside.answers = {true};
    textBox(&defaults)->setPlainText("3\n1\ncaf\u00E9 \u03A9\n");
    save->click();
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("3\r\n1\r\ncaf\xC3\xA9 \xCE\xA9\r\n"));
    textBox(&defaults)->setPlainText("3\n1\ncaf\u00E9 \u03A9 \u03A9\n");
    save->click();
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("3\r\n1\r\ncaf\xC3\xA9 \xCE\xA9 \xCE\xA9\r\n"));
    textBox(&defaults)->setPlainText("3\n1\ncaf\u00E9\n");
    save->click();
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("3\r\n1\r\ncaf\xE9\r\n"));
    QCOMPARE(f_->outside.questions.size(), std::size_t(1));
    QVERIFY(f_->outside.told.empty() && f_->outside.failures.empty());
}

// A file the user made read-only (Windows' read-only attribute, Linux's mode 444) is not written
// over, though the folder would let a new file take its place: the system's own permission
// failure, and the text stays. Only Linux's root may write it, as the system lets root.
void TestHelpAndDefaults::defaultsReadOnlyFileIsNotReplaced()
{
    const QString file = f_->path("defaults.txt");
    Defaults& defaults = f_->app.defaults.Show();
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    textBox(&defaults)->setPlainText("5\n0\n");
    defaults.findChild<QPushButton*>("Command1")->click();
    const bool windows = QSysInfo::productType() == QLatin1String("windows");
    const bool root = !windows && QFileInfo(file).isWritable();
    const QByteArray after = bytesOf(file);
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (root) {
        QCOMPARE(after, QByteArray("5\r\n0\r\n"));
        return;
    }
    QCOMPARE(after, QByteArray("3\r\n1\r\n"));
    QCOMPARE(f_->outside.told.size(), std::size_t(1));
    const QString told = QString::fromStdString(f_->outside.told[0]);
    QVERIFY2(told.startsWith(QString("Failure %1: ").arg(windows ? 5 : 13))
            && told.contains("\"" + QDir::toNativeSeparators(file) + "\"")
            && told.endsWith("Nothing was saved; the text stays in the window."),
        qPrintable(told));
    QCOMPARE(textBox(&defaults)->toPlainText(), QString("5\n0\n"));
    QCOMPARE(
        QDir(f_->folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"defaults.txt", "helptext.txt"}));
}

// A Save that would give a file larger than the assistant reads writes nothing: the next opening
// of the window would refuse it. In lines of 62 letters and a line end: the box takes a text of
// many short lines at once, where one line of that length would take it minutes to lay out.
void TestHelpAndDefaults::defaultsTooLargeIsNotWritten_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<int>("lineBytes"); // a line of 62 letters and its line end, in the file's encoding
    QTest::newRow("Windows-1252") << QByteArray("3\r\n1\r\n") << QChar('w') << 64;
    QTest::newRow("UTF-16, two bytes a letter") << QByteArray("\xFF\xFE"
                                                              "3\0\r\0\n\0",
        8) << QChar('w') << 128;
    // Fewer letters than the file may hold bytes, but each takes three in UTF-8.
    QTest::newRow("UTF-8, three bytes a letter") << QByteArray("3\r\n1\r\n\xE2\x82\xAC\r\n") << QChar(0x20AC) << 188;
}

void TestHelpAndDefaults::defaultsTooLargeIsNotWritten()
{
    QFETCH(QByteArray, file);
    QFETCH(QChar, letter);
    QFETCH(int, lineBytes);
    f_->write("defaults.txt", file);
    Defaults& defaults = f_->app.defaults.Show();
    const QString line = QString(62, letter) + '\n';
    const QString typed = "3\n1\n" + line.repeated(qsizetype(textfile::NumberedFile::kLargestFile) / lineBytes + 1);
    textBox(&defaults)->setPlainText(typed);
    auto* save = defaults.findChild<QPushButton*>("Command1");
    save->click();
    QCOMPARE(f_->outside.told.size(), std::size_t(1));
    const QString told = QString::fromStdString(f_->outside.told[0]);
    QVERIFY2(told.startsWith("Failure 1003: File too large")
            && told.endsWith("Nothing was saved; the text stays in the window."),
        qPrintable(told.left(300)));
    QVERIFY(f_->outside.questions.empty() && f_->outside.failures.empty());
    QCOMPARE(bytesOf(f_->path("defaults.txt")), file);
    QCOMPARE(textBox(&defaults)->toPlainText().size(), typed.size());
    QVERIFY(save->accessibleDescription().startsWith("The last Save failed: Failure 1003"));
}

// The Save button tells how the last Save went, to a screen reader as its description and to the
// pointer as its tool tip; a Save that no box tells of shows its outcome beside the button at once.
// A failure after a success no longer says "Saved".
void TestHelpAndDefaults::defaultsOutcomeIsOnTheSaveButton()
{
    Defaults& defaults = f_->app.defaults.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&defaults));
    auto* save = defaults.findChild<QPushButton*>("Command1");
    const QString saved = "Saved to " + QDir::toNativeSeparators(f_->path("defaults.txt")) + ".";
    const auto outcomeIs = [&](const QString& start, bool shownAtTheButton) {
        const QString outcome = save->accessibleDescription();
        QVERIFY2(outcome.startsWith(start), qPrintable(outcome));
        QCOMPARE(save->toolTip(), outcome);
        if (shownAtTheButton) {
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), outcome);
        } else {
            // A tool tip fades out.
            QTRY_VERIFY(!QToolTip::isVisible());
        }
    };
    textBox(&defaults)->setPlainText("4\n1\n");
    save->click();
    outcomeIs(saved, true);

    QVERIFY(QFile::remove(f_->path("defaults.txt")));
    QVERIFY(QDir(f_->folder.path()).mkdir("defaults.txt"));
    textBox(&defaults)->setPlainText("5\n1\n");
    save->click();
    QCOMPARE(f_->outside.told.size(), std::size_t(1));
    outcomeIs("The last Save failed: Failure ", false);

    QVERIFY(QDir(f_->folder.path()).rmdir("defaults.txt"));
    save->click();
    outcomeIs(saved, true);
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("5\r\n1\r\n"));
}

// A failure elsewhere ends the program; lines typed in the Defaults Changer and not saved are
// offered a Save first, in a question that names the failure and the file. No ends as before; a
// Save that fails keeps the program running with the text. Lines that are the file's ask nothing.
void TestHelpAndDefaults::failureElsewhereOffersToSaveTypedLines_data()
{
    QTest::addColumn<QString>("typed"); // empty: nothing typed
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("ends");
    QTest::newRow("nothing typed") << "" << true << false << QByteArray("3\r\n1\r\n") << true;
    QTest::newRow("typed, No") << "8\n0\n" << false << false << QByteArray("3\r\n1\r\n") << true;
    QTest::newRow("typed, Yes") << "8\n0\n" << true << false << QByteArray("8\r\n0\r\n") << true;
    QTest::newRow("typed, Yes, the Save fails") << "8\n0\n" << true << true << QByteArray() << false;
    // Yes, then No to the Save's own question about a width the paint program may not take.
    QTest::newRow("typed, Yes, then stopped") << "thick\n0\n" << true << false << QByteArray("3\r\n1\r\n") << false;
}

void TestHelpAndDefaults::failureElsewhereOffersToSaveTypedLines()
{
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(bool, saveFails);
    QFETCH(QByteArray, after);
    QFETCH(bool, ends);
    f_->start();
    Defaults& defaults = f_->app.defaults.Show();
    if (!typed.isEmpty())
        textBox(&defaults)->setPlainText(typed);
    if (saveFails) {
        QVERIFY(QFile::remove(f_->path("defaults.txt")));
        QVERIFY(QDir(f_->folder.path()).mkdir("defaults.txt"));
    }
    QVERIFY(QFile::remove(f_->path("helptext.txt")));
    f_->outside.answers = {yes};
    f_->app.mainmenu.window()->findChild<QPushButton*>("Command5")->click();

    QCOMPARE(f_->outside.questions.size(), std::size_t(typed.isEmpty() ? 0 : typed.startsWith("thick") ? 2 : 1));
    if (!typed.isEmpty()) {
        const QString question = QString::fromStdString(f_->outside.questions[0]);
        QVERIFY2(question.startsWith("Failure 2: ") && question.contains("helptext.txt")
                && question.contains(QDir::toNativeSeparators(f_->path("defaults.txt")))
                && question.contains("Save them first?"),
            qPrintable(question));
    }
    QCOMPARE(f_->outside.failures.size(), std::size_t(ends ? 1 : 0));
    if (ends)
        QCOMPARE(f_->outside.failures[0].number(), 2);
    QCOMPARE(f_->outside.told.size(), std::size_t(saveFails ? 1 : 0));
    if (saveFails)
        QVERIFY(QFileInfo(f_->path("defaults.txt")).isDir());
    else
        QCOMPARE(bytesOf(f_->path("defaults.txt")), after);
    QCOMPARE(textBox(&defaults)->toPlainText(), typed.isEmpty() ? QString("3\n1\n") : typed);
}

// A Save that cannot write says why, with the system's number and text and the path, and the
// program goes on with the window and its text as they were: ending would lose what was typed.
void TestHelpAndDefaults::defaultsFailedSaveKeepsTheText()
{
    Defaults& defaults = f_->app.defaults.Show();
    QVERIFY(QFile::remove(f_->path("defaults.txt")));
    QVERIFY(QDir(f_->folder.path()).mkdir("defaults.txt"));
    textBox(&defaults)->setPlainText("7\n1\n");
    defaults.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(f_->outside.told.size(), std::size_t(1));
    const QString told = QString::fromStdString(f_->outside.told[0]);
    QVERIFY2(told.startsWith("Failure ") && told.contains(QDir::toNativeSeparators(f_->path("defaults.txt")))
            && told.endsWith("Nothing was saved; the text stays in the window."),
        qPrintable(told));
    QVERIFY(f_->outside.failures.empty());
    QCOMPARE(f_->outside.ends, 0);
    QVERIFY(defaults.isVisible());
    QCOMPARE(textBox(&defaults)->toPlainText(), QString("7\n1\n"));
    QVERIFY(QFileInfo(f_->path("defaults.txt")).isDir());
    // Nothing of the attempt is left beside the file.
    QCOMPARE(QDir(f_->folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"helptext.txt"});
}

void TestHelpAndDefaults::defaultsUnwritableLineIsRefused()
{
    Defaults& defaults = f_->app.defaults.Show();
    textBox(&defaults)->setPlainText("3\n\"1\", or 0\n");
    defaults.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(f_->outside.told.size(), std::size_t(1));
    QVERIFY2(QString::fromStdString(f_->outside.told[0])
                 .startsWith("Line 2 cannot be saved: it has a comma after a double quote"),
        f_->outside.told[0].c_str());
    QVERIFY(f_->outside.questions.empty());
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("3\r\n1\r\n"));
    QCOMPARE(textBox(&defaults)->toPlainText(), QString("3\n\"1\", or 0\n"));
}

// On Windows, a 32-bit paint program in Program Files that could not write its defaults there
// reads its own copy in the user's VirtualStore: the window shows and saves that one. Linux keeps
// no such copies.
void TestHelpAndDefaults::defaultsShowsTheVirtualStoreCopy()
{
    QTemporaryDir programFiles;
    QTemporaryDir localAppData;
    const QString folder = programFiles.filePath("Quillmoor");
    QVERIFY(QDir().mkpath(folder));
    const QString copyFolder = localAppData.filePath("VirtualStore" + QDir::fromNativeSeparators(folder).mid(2));
    QVERIFY(QDir().mkpath(copyFolder));
    writeFile(folder + "/defaults.txt", "3\r\n1\r\n");
    writeFile(copyFolder + "/defaults.txt", "8\r\n0\r\n");
    const QByteArray programFilesBefore = qgetenv("ProgramFiles");
    const QByteArray localAppDataBefore = qgetenv("LOCALAPPDATA");
    qputenv("ProgramFiles", QDir::toNativeSeparators(programFiles.path()).toLocal8Bit());
    qputenv("LOCALAPPDATA", QDir::toNativeSeparators(localAppData.path()).toLocal8Bit());
    f_->outside.folder = folder.toStdString();
    Defaults& defaults = f_->app.defaults.Show();
    const bool copiesKept = QSysInfo::productType() == QLatin1String("windows");
    QCOMPARE(textBox(&defaults)->toPlainText(), QString(copiesKept ? "8\n0\n" : "3\n1\n"));
    textBox(&defaults)->setPlainText("2\n1\n");
    defaults.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(bytesOf(copyFolder + "/defaults.txt"), QByteArray(copiesKept ? "2\r\n1\r\n" : "8\r\n0\r\n"));
    QCOMPARE(bytesOf(folder + "/defaults.txt"), QByteArray(copiesKept ? "3\r\n1\r\n" : "2\r\n1\r\n"));
    qputenv("ProgramFiles", programFilesBefore);
    qputenv("LOCALAPPDATA", localAppDataBefore);
}

void TestHelpAndDefaults::defaultsResizeKeepsPlaces()
{
    Defaults& defaults = f_->app.defaults.Show();
    defaults.resize(700, 500);
    QCOMPARE(defaults.findChild<QPushButton*>("Command2")->geometry(), QRect(392, 8, 65, 25));
    QCOMPARE(defaults.findChild<QGroupBox*>("Frame1")->geometry(), QRect(8, 40, 449, 257));
    defaults.resize(200, 100);
    QCOMPARE(textBox(&defaults)->geometry(), QRect(8, 16, 177, 233));
}

void TestHelpAndDefaults::defaultsEscapeDoesNothing()
{
    Defaults& defaults = f_->app.defaults.Show();
    QVERIFY(QTest::qWaitForWindowActive(&defaults));
    QTest::keyClick(&defaults, Qt::Key_Escape);
    QTest::keyClick(textBox(&defaults), Qt::Key_Escape);
    QVERIFY(defaults.isVisible());
    QVERIFY(f_->app.defaults.isLoaded());
}

void TestHelpAndDefaults::defaultsWithoutFileFails()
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

// A folder in the file's place is told as a folder, in the system's own words, with its path, on
// both windows' loads.
void TestHelpAndDefaults::aFolderInTheFilesPlaceIsTold_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("button");
    QTest::newRow("help") << "helptext.txt"
                          << "Command5";
    QTest::newRow("defaults") << "defaults.txt"
                              << "Command6";
}

void TestHelpAndDefaults::aFolderInTheFilesPlaceIsTold()
{
    QFETCH(QString, file);
    QFETCH(QString, button);
    QVERIFY(QFile::remove(f_->folder.filePath(file)));
    QVERIFY(QDir(f_->folder.path()).mkdir(file));
    f_->app.mainmenu.Show().findChild<QPushButton*>(button)->click();
    QCOMPARE(f_->outside.failures.size(), std::size_t(1));
    const Failure& failure = f_->outside.failures[0];
    // Linux's EISDIR, "Is a directory"; Windows' ERROR_DIRECTORY_NOT_SUPPORTED, "An operation is
    // not supported on a directory.", where reading the folder would give "Invalid function.".
    QVERIFY2(failure.number() == 21 || failure.number() == 336, qPrintable(QString::fromStdString(failure.line())));
    QVERIFY2(QString::fromStdString(failure.text()).contains("directory"),
        qPrintable(QString::fromStdString(failure.line())));
    QCOMPARE(QString::fromStdString(failure.subject()), QDir::toNativeSeparators(f_->folder.filePath(file)));
}

QTEST_MAIN(TestHelpAndDefaults)
#include "tst_help_and_defaults.moc"
