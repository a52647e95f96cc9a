// The help and defaults windows: their layouts, what they show of their files, and when they
// read them again.
#include "forms/assistant.h"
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

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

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
    void defaultsGoneFileIsMade();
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
    QTest::newRow("beyond Windows-1252") << QByteArray("caf\xE9\r\n") << "\u65E5\n" << QByteArray("\xE6\x97\xA5\r\n");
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

void TestHelpAndDefaults::defaultsGoneFileIsMade()
{
    Defaults& defaults = f_->app.defaults.Show();
    QVERIFY(QFile::remove(f_->path("defaults.txt")));
    textBox(&defaults)->setPlainText("6\n0\n");
    defaults.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(bytesOf(f_->path("defaults.txt")), QByteArray("6\r\n0\r\n"));
    QVERIFY(f_->outside.questions.empty() && f_->outside.told.empty());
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
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(writeFile(folder + "/defaults.txt", "3\r\n1\r\n"));
    QVERIFY(writeFile(copyFolder + "/defaults.txt", "8\r\n0\r\n"));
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
