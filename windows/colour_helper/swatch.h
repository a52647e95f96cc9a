#pragma once

#include "colour_value.h"

#include <QColor>
#include <QWidget>

// A filled rectangle with rounded corners and a one-pixel border in the window-text colour. It
// starts in the menu-text colour of the palette and shows a computed colour from the first change.
class Swatch : public QWidget {
public:
    explicit Swatch(QWidget* parent);

    void setFillColour(ColourValue value);
    QColor fillColour() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};
