// The item reader's core: bytes of a file in, the items a text box shows out.
#include "textfile/item_reader.h"

#include <QStringList>
#include <QTest>

using textfile::decodeText;
using textfile::itemsAsLines;
using textfile::readItems;

namespace {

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
}

void TestItemReader::items()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QCOMPARE(itemsOf(bytes), expected);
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

QTEST_APPLESS_MAIN(TestItemReader)
#include "tst_item_reader.moc"
