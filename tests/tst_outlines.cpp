// Every frame and text box keeps a line on all four sides at the scale this test runs at
// (QT_SCALE_FACTOR, set by CTest: 1.25, 1.5, 1.75 and 2), with the fonts desktops set: the lines
// are looked for in the windows as Qt draws them in device pixels, at the outermost pixels of each
// control, where a child's rounding or the style's pen can take a side away.
#include "forms/captioned_frame.h"
#include "forms/pixel_grid_style.h"
#include "support/assistant_fixture.h"
#include "support/contrast.h"
#include "windows/about/about.h"
#include "windows/colour_helper/colour_helper.h"
#include "windows/defaults/defaults.h"
#include "windows/help/help.h"
#include "windows/main_menu/main_menu.h"

#include <QApplication>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>

namespace {

// The sides of a control, in its window's device pixels, along which no line runs: at a quarter,
// half and three quarters of each side, within two device pixels of the control's outermost
// pixel, a pixel is sought that stands out both from the window's background and from the
// control's inside.
QStringList sidesWithoutALine(const QImage& picture, QRect device, QRgb outside, QRgb inside)
{
    const auto isLine = [&](int x, int y) {
        if (!picture.rect().contains(x, y))
            return false;
        const QRgb c = picture.pixel(x, y);
        return contrast(c, outside) > 1.1 && contrast(c, inside) > 1.1;
    };
    const auto across = [&](QPoint edge, QPoint step) {
        for (int d = -2; d <= 2; ++d)
            if (isLine(edge.x() + d * step.x(), edge.y() + d * step.y()))
                return true;
        return false;
    };
    QStringList missing;
    for (const double at : {0.25, 0.5, 0.75}) {
        const int x = device.left() + int(device.width() * at);
        const int y = device.top() + int(device.height() * at);
        if (!across({device.left(), y}, {1, 0}))
            missing << QStringLiteral("left at %1").arg(y);
        if (!across({device.right(), y}, {1, 0}))
            missing << QStringLiteral("right at %1").arg(y);
        if (!across({x, device.top()}, {0, 1}))
            missing << QStringLiteral("top at %1").arg(x);
        if (!across({x, device.bottom()}, {0, 1}))
            missing << QStringLiteral("bottom at %1").arg(x);
    }
    missing.removeDuplicates();
    return missing;
}

// A control's rectangle in its window's device pixels, as Qt rounds a widget's edges.
QRect onDevice(const QWidget* control, QRect inControl, qreal ratio)
{
    const QRectF logical(control->mapTo(control->window(), inControl.topLeft()), inControl.size());
    return QRect(QPoint(qRound(logical.left() * ratio), qRound(logical.top() * ratio)),
        QPoint(qRound((logical.right() + 1) * ratio) - 1, qRound((logical.bottom() + 1) * ratio) - 1));
}

} // namespace

class TestOutlines : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9)); }
    void everySideHasItsLine_data();
    void everySideHasItsLine();
    void themeIsHandedTheClippedPixels_data();
    void themeIsHandedTheClippedPixels();
};

void TestOutlines::everySideHasItsLine_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    // Each face and size puts the controls at other fractions of a device pixel.
    for (const char* family : {"DejaVu Sans", "Noto Sans", "Cantarell", "Liberation Sans"})
        for (int points = 9; points <= 12; ++points)
            QTest::addRow("%s %d", family, points) << QString::fromLatin1(family) << points;
}

void TestOutlines::everySideHasItsLine()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QVERIFY2(useFont(family, points), qPrintable(family + " is not installed"));

    AssistantFixture f;
    f.startWithShortFiles();
    QWidget* windows[]
        = {&f.app.colorchooser.Show(), &f.app.quillmoorhelp.Show(), &f.app.defaults.Show(), &f.app.about.Show()};
    for (QWidget* window : windows) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage picture = window->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        QVERIFY2(ratio > 1, "the test runs at a scale above 1");
        const QRgb background = window->palette().color(QPalette::Window).rgb();
        for (auto* box : window->findChildren<QPlainTextEdit*>()) {
            const QRgb inside = box->palette().color(QPalette::Base).rgb();
            const QStringList missing
                = sidesWithoutALine(picture, onDevice(box, box->rect(), ratio), background, inside);
            const QString where = window->objectName() + ' ' + box->objectName() + " at " + QString::number(ratio);
            QVERIFY2(missing.isEmpty(), qPrintable(where + ": no line on the " + missing.join(", ")));
        }
        for (auto* frame : window->findChildren<CaptionedFrame*>()) {
            // The line runs half a caption down, through the caption, which covers it at its left
            // end only: the sides are sampled from a quarter of the way along.
            const QRect framed = frame->rect().adjusted(0, frame->captionRect().height() / 2, 0, 0);
            const QStringList missing
                = sidesWithoutALine(picture, onDevice(frame, framed, ratio), background, background);
            const QString where = window->objectName() + ' ' + frame->objectName() + " \"" + frame->title() + "\" at "
                + QString::number(ratio);
            QVERIFY2(missing.isEmpty(), qPrintable(where + ": no line on the " + missing.join(", ")));
        }
    }
}

void TestOutlines::themeIsHandedTheClippedPixels_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("shortBy"); // how many device pixels short of the clip a box may end
    QTest::addRow("125 %%") << 1.25 << 0;
    QTest::addRow("150 %%") << 1.5 << 0;
    // At 175 % some lengths are no whole number of logical pixels, however moved: 22 device
    // pixels lie between 12 and 13 logical ones.
    QTest::addRow("175 %%") << 1.75 << 1;
}

// The box the system's theme is handed, as Qt rounds it to device pixels (QRectF::toRect), starts
// where the control's clip starts and ends where it ends, for controls at every whole device pixel
// and of every length a small window has.
void TestOutlines::themeIsHandedTheClippedPixels()
{
    QFETCH(double, scale);
    QFETCH(int, shortBy);
    for (int start = 0; start < 40; ++start)
        for (int length = 4; length < 600; ++length) {
            const ThemeSpan span = themeSpan(start, length, scale);
            const QRect handed = QRectF(start + span.shift, 0, span.logical * scale, 1).toRect();
            const QString where = QStringLiteral("%1 device pixels from %2: the theme gets %3 from %4")
                                      .arg(length)
                                      .arg(start)
                                      .arg(handed.width())
                                      .arg(handed.left());
            QVERIFY2(std::abs(span.shift) < 0.5, qPrintable(where));
            QVERIFY2(handed.left() == start, qPrintable(where));
            QVERIFY2(handed.width() <= length && handed.width() >= length - shortBy, qPrintable(where));
        }
}

QTEST_MAIN(TestOutlines)
#include "tst_outlines.moc"
