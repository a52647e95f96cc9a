// The item reader's core: bytes of a file in, the items a text box shows out.
#include "support/item_reference.h"
#include "textfile/item_reader.h"
#include "textfile/item_writer.h"
#include "textfile/name_in_any_case.h"

#include <QStringList>
#include <QTest>

using reference::decodeText;
using reference::itemsAsLines;
using reference::readItems;
using textfile::Encoding;

Q_DECLARE_METATYPE(textfile::Encoding)

namespace {

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

// The units as they are: QString::fromStdU16String would take a leading U+FEFF for a byte-order
// mark and drop it, where the windows keep it.
QString units(const std::u16string& s)
{
    return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
}

std::vector<std::string> plainLines(const QStringList& lines)
{
    std::vector<std::string> plain;
    for (const QString& line : lines)
        plain.push_back(line.toStdString());
    return plain;
}

QStringList itemsOf(const QByteArray& bytes)
{
    QStringList items;
    for (const std::string& item : readItems(decodeText(std::string_view(bytes.constData(), bytes.size()))))
        items << QString::fromStdString(item);
    return items;
}

} // namespace

class TestItemReader : public QObject {
    Q_OBJECT

private slots:
    void items_data();
    void items();
    void shownLines_data();
    void shownLines();
    void longSingleLine();
    void encodings_data();
    void encodings();
    void writtenForms_data();
    void writtenForms();
    void roundTrips_data();
    void roundTrips();
    void unwritableLines_data();
    void unwritableLines();
    void boxLines_data();
    void boxLines();
    void virtualStoreCopies_data();
    void virtualStoreCopies();
};

void TestItemReader::items_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    // The item rules.
    QTest::newRow("empty file gives no item") << QByteArray() << QStringList{};
    QTest::newRow("one word") << QByteArray("word\r\n") << QStringList{"word"};
    QTest::newRow("comma and blank split a line") << QByteArray("a, b\r\n") << QStringList{"a", "b"};
    QTest::newRow("two commas give three items") << QByteArray("a,b,c\r\n") << QStringList{"a", "b", "c"};
    QTest::newRow("quoted comma stays, quotes go") << QByteArray("\"a, b\"\r\n") << QStringList{"a, b"};
    QTest::newRow("empty middle line") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("comma after comma") << QByteArray("a,,b\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("indented line") << QByteArray("   indented\r\n") << QStringList{"indented"};
    QTest::newRow("tabs skipped like blanks") << QByteArray("\t \tx\r\n") << QStringList{"x"};
    QTest::newRow("defaults file") << QByteArray("3\r\n1\r\n") << QStringList{"3", "1"};
    QTest::newRow("empty quoted item") << QByteArray("\"\"\r\nb\r\n") << QStringList{"", "b"};
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n") << QStringList{"", ""};

    // Line ends.
    QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR only") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("comma at the very end") << QByteArray("a,") << QStringList{"a", ""};
    QTest::newRow("comma before final line end") << QByteArray("a,\r\n") << QStringList{"a", ""};
    QTest::newRow("blanks alone at the end") << QByteArray("a\r\n   ") << QStringList{"a", ""};

    // Quotes.
    QTest::newRow("quote never closed runs to the end")
        << QByteArray("x\r\n\"abc, def\r\nghi") << QStringList{"x", "abc, def\r\nghi"};
    QTest::newRow("quoted item over a line end") << QByteArray("\"a\r\nb\",c\r\n") << QStringList{"a\r\nb", "c"};
    QTest::newRow("text after closing quote kept") << QByteArray("\"ab\"cd,e\r\n") << QStringList{"abcd", "e"};
    QTest::newRow("quote inside an unquoted item") << QByteArray("ab\"c, d\r\n") << QStringList{"ab\"c", "d"};

    // Shown as written.
    QTest::newRow("trailing blanks kept") << QByteArray("a  ,b\r\n") << QStringList{"a  ", "b"};
    QTest::newRow("numbers and literals as written")
        << QByteArray("007, 1.50,#TRUE#,#2001-01-01#\r\n") << QStringList{"007", "1.50", "#TRUE#", "#2001-01-01#"};

    // Encodings.
    QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBFword\r\n") << QStringList{"word"};
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9, \xE2\x82\xAC\r\n") << QStringList{"caf\u00E9", "\u20AC"};
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9 \x80\x96\r\n") << QStringList{"caf\u00E9 \u20AC\u2013"};
    QTest::newRow("1252 hole shows as replacement") << QByteArray("a\x81z\r\n") << QStringList{"a\uFFFDz"};
    QTest::newRow("overlong UTF-8 means 1252") << QByteArray("\xC0\xAF\r\n") << QStringList{"\u00C0\u00AF"};
    QTest::newRow("UTF-8 surrogate means 1252") << QByteArray("\xED\xA0\x80") << QStringList{"\u00ED\u00A0\u20AC"};
    QTest::newRow("NUL shows as replacement") << QByteArray("a\0b\r\n", 5) << QStringList{"a\uFFFDb"};
    QTest::newRow("NUL in a 1252 file") << QByteArray("\xE9\0\r\n", 4) << QStringList{"\u00E9\uFFFD"};
    // Notepad's "Unicode", and its big-endian form, with the item rules unchanged.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE"
                                             "B\0i\0e\0n\0,\0 \0\xE9\0\r\0\n\0",
        20) << QStringList{"Bien", "\u00E9"};
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0\"\0a\0,\0b\0\"\0\n\0c", 16) << QStringList{"a,b", "c"};
    QTest::newRow("UTF-16 pair") << QByteArray("\xFF\xFE\x3D\xD8\x8B\xDE", 6) << QStringList{"\U0001F68B"};
    QTest::newRow("UTF-16 lone surrogate") << QByteArray("\xFF\xFEx\0\x3D\xD8y\0", 8) << QStringList{"x\uFFFDy"};
    QTest::newRow("UTF-16 odd last byte") << QByteArray("\xFF\xFEx\0y", 5) << QStringList{"x\uFFFD"};
    QTest::newRow("UTF-16 NUL") << QByteArray("\xFF\xFEx\0\0\0", 6) << QStringList{"x\uFFFD"};
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFF\xFE") << QStringList{};
}

void TestItemReader::items()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QCOMPARE(itemsOf(bytes), expected);
    // The one pass the windows load with shows the same.
    const std::string shown = itemsAsLines(readItems(decodeText(view(bytes))));
    QCOMPARE(units(textfile::itemLines(view(bytes))), QString::fromStdString(shown));
}

void TestItemReader::shownLines_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no item, no line") << QStringList{} << QString();
    QTest::newRow("every item ends its line") << QStringList{"a", "b"} << QString("a\nb\n");
    QTest::newRow("empty item is an empty line") << QStringList{"a", "", "b"} << QString("a\n\nb\n");
    QTest::newRow("CR LF inside an item") << QStringList{"x\r\ny"} << QString("x\ny\n");
    QTest::newRow("lone CR and LF inside an item") << QStringList{"x\ry\nz"} << QString("x\ny\nz\n");
}

void TestItemReader::shownLines()
{
    QFETCH(QStringList, items);
    QFETCH(QString, shown);
    std::vector<std::string> plain;
    for (const QString& item : items)
        plain.push_back(item.toStdString());
    QCOMPARE(QString::fromStdString(itemsAsLines(plain)), shown);
}

void TestItemReader::longSingleLine()
{
    std::string line(1024 * 1024, 'x');
    line[512 * 1024] = ',';
    const auto items = readItems(decodeText(line));
    QCOMPARE(items.size(), std::size_t(2));
    QCOMPARE(items[0].size() + items[1].size() + 1, line.size());
}

// What a file's bytes say its encoding is, and the one a Save keeps: plain ASCII, or nothing at all,
// goes on in the paint program's own code page.
void TestItemReader::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<Encoding>("kept");
    QTest::newRow("empty") << QByteArray() << Encoding::Utf8 << Encoding::Windows1252;
    QTest::newRow("ASCII") << QByteArray("3\r\n1\r\n") << Encoding::Utf8 << Encoding::Windows1252;
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9") << Encoding::Utf8 << Encoding::Utf8;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFx") << Encoding::Utf8WithMark << Encoding::Utf8WithMark;
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9") << Encoding::Windows1252 << Encoding::Windows1252;
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEx\0", 4) << Encoding::Utf16LE << Encoding::Utf16LE;
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0x", 4) << Encoding::Utf16BE << Encoding::Utf16BE;
}

void TestItemReader::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(Encoding, kept);
    QCOMPARE(textfile::encodingOf(view(bytes)), encoding);
    QCOMPARE(textfile::encodingToKeep(view(bytes)), kept);
}

// The form Save gives each line: bare where the reader gives it back unchanged, else its text up
// to its first double quote between double quotes; CR LF after every line.
void TestItemReader::writtenForms_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("the sample") << QStringList{"3", "1"} << QByteArray("3\r\n1\r\n");
    QTest::newRow("no lines, no bytes") << QStringList{} << QByteArray();
    QTest::newRow("an empty line") << QStringList{"a", "", "b"} << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("a comma") << QStringList{"a, b"} << QByteArray("\"a, b\"\r\n");
    QTest::newRow("leading spaces") << QStringList{"  x"} << QByteArray("\"  x\"\r\n");
    QTest::newRow("a leading tab") << QStringList{"\tx"} << QByteArray("\"\tx\"\r\n");
    QTest::newRow("blanks alone") << QStringList{"  "} << QByteArray("\"  \"\r\n");
    QTest::newRow("trailing blanks stay bare") << QStringList{"x  "} << QByteArray("x  \r\n");
    QTest::newRow("a quote inside stays bare") << QStringList{"ab\"c"} << QByteArray("ab\"c\r\n");
    QTest::newRow("a leading quote") << QStringList{"\"quoted\""} << QByteArray("\"\"\"quoted\"\r\n");
    QTest::newRow("a comma before a quote") << QStringList{"a,b\"c"} << QByteArray("\"a,b\"\"c\r\n");
}

void TestItemReader::writtenForms()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, file);
    const textfile::ItemsFile written = textfile::itemsFile(plainLines(lines), Encoding::Utf8);
    QCOMPARE(QByteArray::fromStdString(written.bytes), file);
    QCOMPARE(written.encoding, Encoding::Utf8);
    QCOMPARE(written.whyNotAsAsked, std::string());
}

// Whatever Save writes, the next load shows exactly the box's lines, each followed by a line break;
// the file keeps its encoding where its characters allow.
void TestItemReader::roundTrips_data()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<Encoding>("written");
    QTest::addColumn<QByteArray>("start"); // the file's first bytes
    QTest::addColumn<QString>("why"); // why the encoding asked for was not kept; empty where it was

    const auto row = [](const char* name, const QString& text, Encoding in, Encoding out, const QByteArray& start,
                         const QString& why = {}) { QTest::newRow(name) << text << in << out << start << why; };
    row("3 and 1", "3\n1\n", Encoding::Utf8, Encoding::Utf8, "3\r\n1\r\n");
    row("an empty middle line", "3\n\n1\n", Encoding::Utf8, Encoding::Utf8, "3\r\n\r\n1");
    row("last line without a line end", "3\n1", Encoding::Utf8, Encoding::Utf8, "3\r\n1\r\n");
    row("leading spaces", "   5\n", Encoding::Utf8, Encoding::Utf8, "\"   5\"");
    row("a comma", "5, 6\n", Encoding::Utf8, Encoding::Utf8, "\"5, 6\"");
    row("quoted", "\"quoted\"\n", Encoding::Utf8, Encoding::Utf8, "\"\"\"quoted\"");
    row("an empty box", "", Encoding::Utf8, Encoding::Utf8, "");
    row("one empty line", "\n", Encoding::Utf8, Encoding::Utf8, "\r\n");
    row("Windows-1252 kept", "caf\u00E9 \u20AC\n", Encoding::Windows1252, Encoding::Windows1252, "caf\xE9 \x80");
    row("beyond Windows-1252", "3\ncaf\u00E9 \u03A9\n", Encoding::Windows1252, Encoding::Utf8, "3\r\ncaf\xC3\xA9",
        "line 2 holds \"\u03A9\" (U+03A9), which Windows-1252 has no place for");
    row("1252 that reads as UTF-8", "1\n\u00C3\u00A9\n", Encoding::Windows1252, Encoding::Utf8, "1\r\n\xC3\x83\xC2\xA9",
        "line 2 would read back as other letters");
    row("UTF-8 beyond the plane", "\U0001F3A8\n", Encoding::Utf8, Encoding::Utf8, "\xF0\x9F\x8E\xA8");
    row("UTF-8 mark kept", "\u00E9\n", Encoding::Utf8WithMark, Encoding::Utf8WithMark, "\xEF\xBB\xBF\xC3\xA9");
    row("UTF-16 LE kept", "\u00E9,\U0001F3A8\n", Encoding::Utf16LE, Encoding::Utf16LE,
        QByteArray("\xFF\xFE\"\0\xE9\0", 6));
    row("UTF-16 BE kept", "x\n", Encoding::Utf16BE, Encoding::Utf16BE, QByteArray("\xFE\xFF\0x\0\r\0\n", 8));
    // Built from its character: a UTF-8 literal's leading mark is dropped on the way into a QString.
    row("a first line that begins with U+FEFF", QString(QChar(0xFEFF)) + "x\n", Encoding::Utf8, Encoding::Utf8WithMark,
        "\xEF\xBB\xBF\xEF\xBB\xBFx", "line 1 holds \"\uFEFF\" (U+FEFF) at its start");
    row("a long line", QString(100000, 'w') + "\n", Encoding::Utf8, Encoding::Utf8, "www");
}

void TestItemReader::roundTrips()
{
    QFETCH(QString, boxText);
    QFETCH(Encoding, encoding);
    QFETCH(Encoding, written);
    QFETCH(QByteArray, start);
    QFETCH(QString, why);
    const std::vector<std::string> lines = textfile::linesOf(boxText.toStdString());
    QVERIFY(!textfile::firstUnwritableLine(lines));
    const textfile::ItemsFile file = textfile::itemsFile(lines, encoding);
    const std::string& bytes = file.bytes;
    QCOMPARE(file.encoding, written);
    QVERIFY2(QByteArray::fromStdString(bytes).startsWith(start), QByteArray::fromStdString(bytes).toHex(' ').left(80));
    QCOMPARE(textfile::encodingOf(bytes), written);
    QVERIFY2(why.isEmpty() ? file.whyNotAsAsked.empty() : QString::fromStdString(file.whyNotAsAsked).startsWith(why),
        file.whyNotAsAsked.c_str());
    QString shown = boxText;
    if (!shown.isEmpty() && !shown.endsWith('\n'))
        shown += '\n';
    QCOMPARE(units(textfile::itemLines(bytes)), shown);
    QCOMPARE(units(textfile::shownLines(lines)), shown);
}

void TestItemReader::unwritableLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line"); // 0: every line can be written
    QTest::addColumn<QString>("why");
    QTest::newRow("a comma after a quote") << QStringList{"a\"b,c"} << 1 << "comma after a double quote";
    QTest::newRow("the second line") << QStringList{"3", "\"x\", y"} << 2 << "comma after a double quote";
    QTest::newRow("a carriage return") << QStringList{"a\rb"} << 1 << "carriage return";
    QTest::newRow("a NUL") << QStringList{QString("a") + QChar(0) + "b"} << 1 << "NUL";
    QTest::newRow("a comma before a quote") << QStringList{"a,b\"c"} << 0 << "";
}

void TestItemReader::unwritableLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(QString, why);
    const auto unwritable = textfile::firstUnwritableLine(plainLines(lines));
    QCOMPARE(unwritable ? int(unwritable->number) : 0, line);
    if (unwritable)
        QVERIFY2(QString::fromStdString(unwritable->why).contains(why), unwritable->why.c_str());
}

void TestItemReader::boxLines_data()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("a final line break ends the last line") << QString("3\n1\n") << QStringList{"3", "1"};
    QTest::newRow("no final line break") << QString("3\n1") << QStringList{"3", "1"};
    QTest::newRow("one empty line") << QString("\n") << QStringList{""};
    QTest::newRow("empty lines at the end") << QString("3\n\n\n") << QStringList{"3", "", ""};
}

void TestItemReader::boxLines()
{
    QFETCH(QString, boxText);
    QFETCH(QStringList, lines);
    QCOMPARE(textfile::linesOf(boxText.toStdString()), plainLines(lines));
}

// A 32-bit program that writes into these folders without the rights gets a copy of its own in the
// user's VirtualStore.
void TestItemReader::virtualStoreCopies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("copy"); // empty: none
    const QString store = "C:\\Users\\ana\\AppData\\Local\\VirtualStore";
    QTest::newRow("Program Files") << "C:/Program Files/Quillmoor/defaults.txt"
                                   << store + "\\Program Files\\Quillmoor\\defaults.txt";
    QTest::newRow("Program Files (x86)") << "C:\\Program Files (x86)\\Quillmoor\\helptext.txt"
                                         << store + "\\Program Files (x86)\\Quillmoor\\helptext.txt";
    QTest::newRow("any letter case") << "c:/PROGRAM FILES/Quillmoor/defaults.txt"
                                     << store + "\\PROGRAM FILES\\Quillmoor\\defaults.txt";
    QTest::newRow("the Windows folder") << "C:/Windows/Quillmoor/defaults.txt"
                                        << store + "\\Windows\\Quillmoor\\defaults.txt";
    QTest::newRow("ProgramData") << "C:/ProgramData/Quillmoor/defaults.txt"
                                 << store + "\\ProgramData\\Quillmoor\\defaults.txt";
    QTest::newRow("a user's folder") << "C:/Users/ana/Quillmoor/defaults.txt" << QString();
    QTest::newRow("a name that only begins alike") << "C:/Program Files Extra/Quillmoor/defaults.txt" << QString();
    QTest::newRow("another drive") << "D:/Program Files/Quillmoor/defaults.txt" << QString();
    QTest::newRow("no drive") << "/opt/quillmoor/defaults.txt" << QString();
}

void TestItemReader::virtualStoreCopies()
{
    QFETCH(QString, path);
    QFETCH(QString, copy);
    const std::vector<std::string> folders
        = {"C:\\Program Files", "C:\\Program Files (x86)", "C:\\Windows", "C:\\ProgramData", ""};
    const auto found = textfile::virtualStoreCopy(path.toStdString(), folders, "C:\\Users\\ana\\AppData\\Local\\");
    QCOMPARE(found ? QString::fromStdString(*found) : QString(), copy);
}

QTEST_APPLESS_MAIN(TestItemReader)
#include "tst_item_reader.moc"
