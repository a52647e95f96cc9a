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

double scale()
{
    // The font's line against the stock face's, both measured alike, is the desktop's choice of
    // font. The screen's logical resolution is the choice of a larger text size: where Qt's own
    // scaling is off and the desktop asks for 144 dots per inch, every font is half as tall again
    // in pixels, the stock face too, and so are the layouts.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double resolution = screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
    return std::max(1.0, resolution * QFontMetricsF(QApplication::font()).height() / designLineHeight());
}

int toPixels(int twips) { return static_cast<int>(std::lround(twips * scale() / kPerPixel)); }

QRect toPixels(Rect r) { return QRect(toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height)); }

QSize sizeToPixels(int width, int height) { return QSize(toPixels(width), toPixels(height)); }

} // namespace twips
