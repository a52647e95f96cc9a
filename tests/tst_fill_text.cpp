// Filling a text box from a file beside the assistant: what it shows, and every way the file can
// fail, each with the system's number and the full path, leaving no file number taken.
#include "core/failure.h"
#include "forms/fill_text_from_file.h"
#include "support/files.h"
#include "support/unprivileged.h"
#include "textfile/numbered_file.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the fill and gives back the failure it threw, if any.
std::optional<Failure> fill(QPlainTextEdit* box, const QString& folder, const char* name, int number)
{
    try {
        FillTextFromFile(box, folder.toStdString(), name, number);
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

} // namespace

class TestFillText : public QObject {
    Q_OBJECT

private slots:
    void showsItemsOnePerLine();
    void namesInAnyLetterCase_data();
    void namesInAnyLetterCase();
    void emptyFileEmptiesTheBox();
    void textIsAssignedOnce();
    void fileIsNotWritten();
    void failures_data();
    void failures();
    void numberInUse();
    void noPermission();
};

void TestFillText::showsItemsOnePerLine()
{
    QTemporaryDir folder;
    writeFile(folder.filePath("helptext.txt"), "Draw, paint\r\n\"Fill, then save\"\r\n\r\n   Undo\r\n");
    QPlainTextEdit box(QStringLiteral("Help is on the way!"));
    QVERIFY(!fill(&box, folder.path(), "/helptext.txt", 1));
    QCOMPARE(box.toPlainText(), QString("Draw\npaint\nFill, then save\n\nUndo\n"));
    // One line per item, an empty line for the empty item, and a last empty line for the caret.
    QCOMPARE(box.document()->blockCount(), 6);
    QCOMPARE(box.document()->findBlockByNumber(3).text(), QString());
    QVERIFY(!textfile::NumberedFile::isTaken(1));
}

// The paint program's files copied from a Windows disk keep that platform's letter case; the exact
// name comes first, and a missing file is named as it was asked for.
void TestFillText::namesInAnyLetterCase_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("shown"); // empty: failure 2, naming helptext.txt
    QTest::newRow("HELPTEXT.TXT") << QStringList{"HELPTEXT.TXT"} << "HELPTEXT.TXT\n";
    QTest::newRow("Helptext.txt") << QStringList{"Helptext.txt"} << "Helptext.txt\n";
    QTest::newRow("the exact name first") << QStringList{"HELPTEXT.TXT", "helptext.txt"} << "helptext.txt\n";
    QTest::newRow("none") << QStringList{"HELPTEXT.TXT.BAK"} << "";
}

void TestFillText::namesInAnyLetterCase()
{
    QFETCH(QStringList, present);
    QFETCH(QString, shown);
    QTemporaryDir folder;
    for (const QString& name : present)
        writeFile(folder.filePath(name), name.toLatin1() + "\r\n");
    QPlainTextEdit box;
    const std::optional<Failure> failure = fill(&box, folder.path(), "/helptext.txt", 1);
    if (shown.isEmpty()) {
        QVERIFY(failure);
        QCOMPARE(failure->number(), ENOENT);
        QCOMPARE(QString::fromStdString(failure->subject()), folder.filePath("helptext.txt"));
    } else {
        QVERIFY2(!failure, failure ? failure->what() : "");
        QCOMPARE(box.toPlainText(), shown);
    }
}

void TestFillText::emptyFileEmptiesTheBox()
{
    QTemporaryDir folder;
    writeFile(folder.filePath("defaults.txt"), "");
    QPlainTextEdit box(QStringLiteral("Text1"));
    QVERIFY(!fill(&box, folder.path(), "/defaults.txt", 2));
    QCOMPARE(box.toPlainText(), QString());
}

// The box is emptied first, then given the whole text once: assigning the growing text for each
// item would take quadratic time on a large file.
void TestFillText::textIsAssignedOnce()
{
    QTemporaryDir folder;
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += "item " + QByteArray::number(i) + ", other\r\n";
    writeFile(folder.filePath("helptext.txt"), many);
    QPlainTextEdit box(QStringLiteral("start"));
    QSignalSpy changes(&box, &QPlainTextEdit::textChanged);
    QVERIFY(!fill(&box, folder.path(), "/helptext.txt", 1));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(box.document()->blockCount(), 10001);
}

void TestFillText::fileIsNotWritten()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.txt");
    writeFile(path, "3\r\n1\r\n");
    struct stat before = {};
    QCOMPARE(::stat(path.toLocal8Bit().constData(), &before), 0);
    QPlainTextEdit box;
    QVERIFY(!fill(&box, folder.path(), "/defaults.txt", 2));
    struct stat after = {};
    QCOMPARE(::stat(path.toLocal8Bit().constData(), &after), 0);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(box.toPlainText(), QString("3\n1\n"));
}

void TestFillText::failures_data()
{
    QTest::addColumn<QString>("folderName"); // below a fresh temporary folder; "/proc/self" as it is
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<int>("number");

    QTest::newRow("no such folder") << "missing"
                                    << "" << 2;
    QTest::newRow("no such file") << ""
                                  << "" << 2;
    QTest::newRow("a folder by the file's name") << ""
                                                 << "folder" << 21;
    QTest::newRow("a pipe by the file's name") << ""
                                               << "fifo" << int(Failure::NotARegularFile);
    QTest::newRow("a file too large to show") << ""
                                              << "huge" << int(Failure::FileTooLarge);
    // Reading the start of a process's own memory fails with an input/output error.
    QTest::newRow("a read that fails") << "/proc/self"
                                       << "" << 5;
}

void TestFillText::failures()
{
    QFETCH(QString, folderName);
    QFETCH(QString, setUp);
    QFETCH(int, number);

    QTemporaryDir base;
    const QString folder = folderName.startsWith('/') ? folderName : base.filePath(folderName);
    const QString name = folderName == "/proc/self" ? "/mem" : "/helptext.txt";
    const QString path = folder + name;
    if (setUp == "folder")
        QVERIFY(QDir().mkdir(path));
    if (setUp == "fifo")
        QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    if (setUp == "huge") {
        writeFile(path, "");
        QCOMPARE(::truncate(path.toLocal8Bit().constData(), off_t(textfile::NumberedFile::kLargestFile) + 1), 0);
    }

    QPlainTextEdit box(QStringLiteral("Help is on the way!"));
    const std::optional<Failure> failure = fill(&box, folder, name.toLatin1().constData(), 1);
    QVERIFY(failure);
    QCOMPARE(failure->number(), number);
    QCOMPARE(QString::fromStdString(failure->subject()), path);
    if (number < 1000)
        QCOMPARE(failure->text(), std::string(std::strerror(number)));
    QVERIFY(QString::fromStdString(failure->line()).contains(path));
    // The box was emptied before the file was looked at.
    QCOMPARE(box.toPlainText(), QString());
    QVERIFY(!textfile::NumberedFile::isTaken(1));
}

void TestFillText::numberInUse()
{
    QTemporaryDir folder;
    writeFile(folder.filePath("helptext.txt"), "a\r\n");
    {
        textfile::NumberedFile held(1, folder.filePath("helptext.txt").toStdString());
        QPlainTextEdit box;
        const std::optional<Failure> failure = fill(&box, folder.path(), "/helptext.txt", 1);
        QVERIFY(failure);
        QCOMPARE(failure->number(), int(Failure::FileNumberInUse));
        QCOMPARE(failure->text(), std::string("File number already in use"));
        QVERIFY(textfile::NumberedFile::isTaken(1));
        // Another number is free to use meanwhile.
        QVERIFY(!fill(&box, folder.path(), "/helptext.txt", 2));
    }
    QVERIFY(!textfile::NumberedFile::isTaken(1));
}

void TestFillText::noPermission()
{
    SKIP_AS_ROOT("tst_fill_text_unprivileged");
    QTemporaryDir folder;
    const QString path = folder.filePath("helptext.txt");
    writeFile(path, "secret\r\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    QPlainTextEdit box;
    const std::optional<Failure> failure = fill(&box, folder.path(), "/helptext.txt", 1);
    QVERIFY(failure);
    QCOMPARE(failure->number(), EACCES);
    QCOMPARE(failure->text(), std::string("Permission denied"));
    QCOMPARE(QString::fromStdString(failure->subject()), path);
    QVERIFY(!textfile::NumberedFile::isTaken(1));
}

QTEST_MAIN(TestFillText)
#include "tst_fill_text.moc"
