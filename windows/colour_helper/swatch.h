#pragma once

#include "colour_value.h"

#include <QColor>
#include <QWidget>

// A filled rectangle with rounded corners and a one-pixel border in the window-text colour. It
// starts in the menu-text colour of the palette and shows a computed colour from the first change.
// Screen readers get the colour it shows as its description, "red 255, green 0, blue 3", told
// again at every change.
class Swatch : public QWidget {
    Q_OBJECT

public:
    explicit Swatch(QWidget* parent);

    void setFillColour(ColourValue value);
    QColor fillColour() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describeFill();

    QColor fill_;
};
