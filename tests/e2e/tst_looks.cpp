// The screenshot checks every end-to-end suite judges the windows by, on pictures of real Qt
// controls drawn offscreen in a light and a dark scheme: a caption that fits is whole and one too
// long for its button is cut; a outlined text box has its four lines and a bare area has none; a box
// drawn as a theme draws one is closed on every side, and not where the clip cut a line off or a
// pixel beyond one was never painted.
#include "x_session.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>

namespace {

QPalette schemed(bool dark)
{
    QPalette palette = QApplication::style()->standardPalette();
    if (dark) {
        palette.setColor(QPalette::Window, QColor(0x2a, 0x2e, 0x32));
        palette.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
        palette.setColor(QPalette::Base, QColor(0x1b, 0x1e, 0x20));
        palette.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
        palette.setColor(QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
        palette.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
    }
    return palette;
}

// A picture of the control on a plain area of the window's colour, with a margin round it, and
// where the control lies on it.
QImage pictureOf(QWidget& control, bool dark, QRect* where)
{
    QWidget area;
    area.setPalette(schemed(dark));
    area.setAutoFillBackground(true);
    area.resize(control.width() + 40, control.height() + 40);
    control.setParent(&area);
    control.move(20, 20);
    *where = control.geometry();
    const QImage picture = area.grab().toImage();
    control.setParent(nullptr);
    return picture;
}

} // namespace

class TestLooks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create("Fusion")); }

    void captionWhole_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("whole");
        for (const bool dark : {false, true}) {
            const char* scheme = dark ? "dark" : "light";
            QTest::addRow("fits, %s", scheme) << "Close" << dark << true;
            QTest::addRow("too long, %s", scheme) << "Watch Marrowby Animation Videos online" << dark << false;
        }
    }
    void captionWhole()
    {
        QFETCH(QString, caption);
        QFETCH(bool, dark);
        QFETCH(bool, whole);
        QPushButton button(caption);
        button.resize(97, 25);
        QRect where;
        const QImage picture = pictureOf(button, dark, &where);
        QCOMPARE(looks::captionWhole(picture, where, 1.0), whole);
    }

    void sidesWithoutALine_data()
    {
        QTest::addColumn<bool>("outlined");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>("missing");
        const QStringList all = {"left", "right", "top", "bottom"};
        for (const bool dark : {false, true}) {
            const char* scheme = dark ? "dark" : "light";
            QTest::addRow("a text box, %s", scheme) << true << dark << QStringList();
            QTest::addRow("no frame, %s", scheme) << false << dark << all;
        }
    }
    void sidesWithoutALine()
    {
        QFETCH(bool, outlined);
        QFETCH(bool, dark);
        QFETCH(QStringList, missing);
        QPlainTextEdit box;
        box.setFrameShape(outlined ? QFrame::StyledPanel : QFrame::NoFrame);
        box.setPalette(schemed(dark));
        box.setBackgroundRole(QPalette::Window); // a bare area has the window's colour
        if (outlined)
            box.setBackgroundRole(QPalette::Base);
        box.resize(177, 120);
        QRect where;
        const QImage picture = pictureOf(box, dark, &where);
        QStringList found = looks::sidesWithoutALine(picture, where, 3);
        std::sort(found.begin(), found.end());
        std::sort(missing.begin(), missing.end());
        QCOMPARE(found, missing);
    }

    // A box as a theme draws it, on the window's colour: its inside, a line round it, the
    // background beyond; and the faults of a clip that cuts a side off and of a pixel that
    // nothing painted.
    void sidesNotClosed_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("open");
        for (const bool dark : {false, true}) {
            const char* scheme = dark ? "dark" : "light";
            QTest::addRow("closed, %s", scheme) << dark << 1 << "" << QStringList();
            QTest::addRow("closed by two-pixel lines, %s", scheme) << dark << 2 << "" << QStringList();
            QTest::addRow("bottom line cut off, %s", scheme) << dark << 1 << "cut" << QStringList{"bottom"};
            QTest::addRow("unpainted beyond the right line, %s", scheme)
                << dark << 1 << "unpainted" << QStringList{"right"};
        }
    }
    void sidesNotClosed()
    {
        QFETCH(bool, dark);
        QFETCH(int, lineWidth);
        QFETCH(QString, fault);
        QFETCH(QStringList, open);
        const QColor background = dark ? QColor(0x2a, 0x2e, 0x32) : QColor(0xf5, 0xf5, 0xf5);
        const QColor line = dark ? QColor(0x6a, 0x6e, 0x72) : QColor(0xae, 0xae, 0xae);
        const QColor inside = dark ? QColor(0x1b, 0x1e, 0x20) : Qt::white;
        QImage picture(120, 60, QImage::Format_RGB32);
        picture.fill(background);
        const QRect box(20, 15, 80, 30);
        QPainter painter(&picture);
        painter.fillRect(box, line);
        painter.fillRect(box.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth), inside);
        if (fault == "cut") // the box's last row is its inside, and the line below it is not drawn
            painter.fillRect(QRect(box.left() + lineWidth, box.bottom(), box.width() - 2 * lineWidth, 2), inside);
        if (fault == "unpainted")
            painter.fillRect(QRect(box.right() + 1, box.top(), 1, box.height()), Qt::black);
        painter.end();
        const QStringList sides = {"left", "right", "top", "bottom"};
        QStringList found;
        for (const QString& side : looks::sidesNotClosed(picture, box.center(), sides, background.rgb()))
            found << side.section(':', 0, 0);
        QCOMPARE(found, open);
    }
};

QTEST_MAIN(TestLooks)
#include "tst_looks.moc"
