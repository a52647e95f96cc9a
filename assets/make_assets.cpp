// Draws the assistant's two pictures, so that the repository holds their recipe, not binaries:
//   icon.png   32 x 32, at most 256 colours with a transparency mask: a paintbrush lying from top
//              left to bottom right, ochre handle, grey ferrule, black bristles, a bright green blob
//              of paint at the tip in the bottom-right corner
//   icon-64.png, icon-128.png
//              the same brush drawn at 64 x 64 and 128 x 128, smooth, for the desktop's menus and
//              software centres
//   icon.ico   the brush at 16, 24, 32 (the windows' own icon), 48, 64, 128 and 256 pixels, the
//              sizes Explorer, the task bar and the Start menu ask for, as the Windows executable's
//              icon resource (each image a PNG inside the icon file, as Windows Vista and later
//              read them)
//   title.png  212 x 114, 24-bit: "QUILL" over "MOOR" in large blocky letters, each in a flat
//              bright colour, on white
//   setup-side.bmp
//              328 x 628, 24-bit: the picture down the left side of Setup's first and last pages,
//              the title picture and the brush on the handle's pale ochre, drawn at twice the
//              164 x 314 of a page at 100 %, which Setup fits to the page at every scale
//   pictures.cpp
//              the window icon (icon.png's 32 x 32) and the title picture as the raw pixels the
//              program draws them from (a 32-bit word a pixel, premultiplied ARGB for the icon,
//              RGB for the opaque title), compiled into it, so that its start decodes no image file
// Usage: make_assets <output folder>
#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

QImage toIndexedWithMask(const QImage& argb)
{
    QList<QRgb> palette{qRgba(0, 0, 0, 0)};
    std::map<QRgb, int> index{{qRgba(0, 0, 0, 0), 0}};
    std::vector<int> pixels;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            const QRgb key = qAlpha(pixel) < 128 ? qRgba(0, 0, 0, 0) : (pixel | 0xFF000000u);
            auto [it, added] = index.emplace(key, static_cast<int>(palette.size()));
            if (added)
                palette.push_back(key);
            pixels.push_back(it->second);
        }
    }
    if (palette.size() > 256)
        qFatal("make_assets: the icon needs %d colours, more than 256", int(palette.size()));
    QImage indexed(argb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            indexed.setPixel(x, y, static_cast<uint>(pixels[static_cast<std::size_t>(y * argb.width() + x)]));
    return indexed;
}

// The brush on a 32 x 32 grid, drawn at size x size; smooth but at 32, where the windows' own icon
// keeps its crisp palette pixels.
QImage drawBrush(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, size != 32);
    p.scale(size / 32.0, size / 32.0);
    const auto stroke = [&](QColor colour, int width, QPointF from, QPointF to) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    };
    stroke(QColor(0x5A, 0x3A, 0x0E), 6, {3, 3}, {17, 17}); // handle's dark edge
    stroke(QColor(0xCC, 0x99, 0x33), 4, {3, 3}, {17, 17}); // ochre handle
    stroke(QColor(0x70, 0x70, 0x70), 6, {17, 17}, {21, 21}); // ferrule's edge
    stroke(QColor(0xB0, 0xB0, 0xB0), 4, {17, 17}, {21, 21}); // grey ferrule
    stroke(QColor(0x00, 0x00, 0x00), 5, {21, 21}, {25, 25}); // black bristles
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0xFF, 0x00));
    p.drawEllipse(QPointF(27.5, 27.5), 4, 4); // the blob of paint
    p.end();
    return image;
}

// 5 x 7 block letters, '#' for a block.
using Glyph = std::array<const char*, 7>;
const std::map<char, Glyph> kGlyphs = {
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
};

QImage drawTitle()
{
    const std::array<QColor, 5> colours = {QColor(0xFF, 0xD0, 0x00), QColor(0xE8, 0x10, 0x10), QColor(0x10, 0xB0, 0x20),
        QColor(0x10, 0x40, 0xE8), QColor(0xFF, 0x80, 0x00)};
    constexpr int block = 6;
    constexpr int letterWidth = 5 * block;
    constexpr int gap = block;
    QImage image(212, 114, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    int colour = 0;
    const auto drawRow = [&](const char* word, int top) {
        const int count = static_cast<int>(std::strlen(word));
        int left = (image.width() - (count * letterWidth + (count - 1) * gap)) / 2;
        for (const char* c = word; *c; ++c, left += letterWidth + gap) {
            const Glyph& glyph = kGlyphs.at(*c);
            const QColor fill = colours[static_cast<std::size_t>(colour++ % 5)];
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph[static_cast<std::size_t>(row)][col] == '#')
                        p.fillRect(left + col * block, top + row * block, block, block, fill);
        }
    };
    drawRow("QUILL", 10);
    drawRow("MOOR", 62);
    p.end();
    return image;
}

// An icon file holding these PNG images, largest last; false if it cannot be written.
bool saveIcon(const QString& path, const QList<QImage>& images)
{
    QList<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return false;
        pngs << png;
    }
    QByteArray icon;
    QDataStream out(&icon, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(pngs.size()); // reserved, an icon, the count
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (int i = 0; i < pngs.size(); ++i) {
        const int side = images[i].width();
        // Width and height (0 for 256), no palette, reserved, one plane, 32 bits, size, offset.
        out << quint8(side >= 256 ? 0 : side) << quint8(side >= 256 ? 0 : side) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(pngs[i].size()) << offset;
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        out.writeRawData(png.constData(), int(png.size()));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(icon) == icon.size();
}

// The C++ source of one picture: its pixels as 32-bit words, and a function that shows them as a
// read-only image without copying them.
QByteArray pictureSource(const char* name, const QImage& picture)
{
    // An opaque picture is drawn without blending, and shown without a look for transparent pixels.
    const bool opaque = !picture.hasAlphaChannel();
    const QImage pixels = picture.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    QByteArray source = "namespace {\nconst quint32 " + QByteArray(name) + "Pixels[] = {";
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            source += ((y * pixels.width() + x) % 8 == 0 ? "\n    " : " ")
                + QByteArray::number(line[x], 16).rightJustified(8, '0').prepend("0x") + "u,";
    }
    source += "\n};\n} // namespace\n\nQImage pictures::" + QByteArray(name)
        + "()\n{\n    return QImage(reinterpret_cast<const uchar*>(" + name + "Pixels), "
        + QByteArray::number(pixels.width()) + ", " + QByteArray::number(pixels.height()) + ", "
        + QByteArray::number(pixels.width() * 4)
        + ", QImage::" + (opaque ? "Format_RGB32" : "Format_ARGB32_Premultiplied") + ");\n}\n";
    return source;
}

bool savePictures(const QString& path, const QImage& icon, const QImage& title)
{
    const QByteArray source = "// Written by assets/make_assets.cpp.\n#include \"windows/pictures.h\"\n\n"
        + pictureSource("icon", icon) + "\n" + pictureSource("title", title);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(source) == source.size();
}

} // namespace

QImage drawSetupSide(const QImage& title)
{
    QImage image(328, 628, QImage::Format_RGB888);
    image.fill(QColor(0xF6, 0xEB, 0xD2));
    QPainter p(&image);
    // Each title block three pixels across, as at one and a half times the title's size.
    const QImage large = title.scaled(title.size() * 3 / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.drawImage((image.width() - large.width()) / 2, 72, large);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPoint((image.width() - 256) / 2, 300), drawBrush(256));
    p.end();
    return image;
}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The window icon and the title picture, each drawn once for every file that holds it.
    const QImage icon = toIndexedWithMask(drawBrush(32));
    const QImage title = drawTitle();
    if (!icon.save(folder + QStringLiteral("/icon.png"), "PNG")
        || !drawBrush(64).save(folder + QStringLiteral("/icon-64.png"), "PNG")
        || !drawBrush(128).save(folder + QStringLiteral("/icon-128.png"), "PNG")
        || !saveIcon(folder + QStringLiteral("/icon.ico"),
            {drawBrush(16), drawBrush(24), icon.convertToFormat(QImage::Format_ARGB32), drawBrush(48), drawBrush(64),
                drawBrush(128), drawBrush(256)})
        || !title.save(folder + QStringLiteral("/title.png"), "PNG")
        || !drawSetupSide(title).save(folder + QStringLiteral("/setup-side.bmp"), "BMP")
        || !savePictures(folder + QStringLiteral("/pictures.cpp"), icon, title)) {
        std::fprintf(stderr, "make_assets: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
