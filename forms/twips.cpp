#include "twips.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace twips {

double designLineHeight()
{
    // Measured at the resolution the application's font was resolved at, which is not always the
    // screen's: Qt on Wayland resolves it before it knows the screen, a pixel larger than on X11.
    QFont drawnFor = QApplication::font();
    drawnFor.setFamilies({QStringLiteral("DejaVu Sans")});
    drawnFor.setPointSize(9);
    if (QFontInfo(drawnFor).family() != QStringLiteral("DejaVu Sans"))
        return kDesignLineHeight;
    return std::max(kDesignLineHeight, QFontMetricsF(drawnFor).height());
}

double averageLetterWidth(const QFont& font)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
}

double scale()
{
    // The font's line and letter against the drawn-for ones, measured alike, are the desktop's
    // choice of font. The screen's logical resolution is the choice of a larger text size: where Qt's own
    // scaling is off and the desktop asks for 144 dots per inch, every font is half as tall again
    // in pixels, the stock face too, and so are the layouts.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double resolution = screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
    const QFont font = QApplication::font();
    // Every control of a window asks, and measuring shapes two fonts' letters: the scale is
    // measured again only when the font asked for or the resolution is another.
    static struct {
        QFont font;
        double resolution = 0;
        double scale = 0;
    } last;
    if (last.scale > 0 && last.resolution == resolution && last.font == font)
        return last.scale;
    const double drawnForLine = designLineHeight();
    const double byLine = QFontMetricsF(font).height() / drawnForLine;
    const double byLetter = averageLetterWidth(font) / (drawnForLine * kDesignLetterPerLine);
    last = {font, resolution, std::max(1.0, resolution * std::max(byLine, byLetter))};
    return last.scale;
}

int toPixels(int twips) { return static_cast<int>(std::lround(twips * scale() / kPerPixel)); }

QRect toPixels(Rect r) { return QRect(toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height)); }

QSize sizeToPixels(int width, int height) { return QSize(toPixels(width), toPixels(height)); }

} // namespace twips
