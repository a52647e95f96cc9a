#pragma once

#include <QGroupBox>

// A frame whose caption sits on its top border line, at the frame's top left, so the controls the
// layouts place 16 pixels down lie below the line. A QGroupBox in most styles puts the caption
// above the border and the line lower, across those controls. The frame itself is the desktop
// style's own group-box frame, drawn half a line down.
class CaptionedFrame : public QGroupBox {
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

    // Where the caption is drawn, over the border line.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
