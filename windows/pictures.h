#pragma once

#include <QImage>

// The program's two pictures, compiled in as the pixels they are drawn from (assets/make_assets.cpp
// writes them at build time beside icon.png and title.png), so that a start decodes no image file.
// Each image is read-only and shares the program's own copy of the pixels.
namespace pictures {

// The window icon, 32 x 32, the pixels of icon.png.
QImage icon();
// The main window's title picture, 212 x 114, the pixels of title.png.
QImage title();

} // namespace pictures
