#pragma once

#include <QGroupBox>
#include <QStyleOptionFrame>

// A frame whose caption sits on its top border line, at the frame's top left, so the controls the
// layouts place 16 pixels down lie below the line. A QGroupBox in most styles puts the caption
// above the border and the line lower, across those controls. The frame itself is the desktop
// style's own group-box frame, drawn half a line down. A control that reaches past the frame's
// edge keeps its place and is cut off inside the line, which stays whole.
class CaptionedFrame : public QGroupBox {
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

    // Where the caption is drawn, over the border line.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The style's group-box frame around the whole widget, as its own group box would draw it.
    QStyleOptionFrame frameOption() const;
    // Masks a control that reaches onto the left, right or bottom line to the part inside it.
    void keepLineClear(QWidget* control);

    // The depth of the style's side lines, in the widget's pixels, and the pixel ratio it was
    // found at; -1 until found.
    int lineDepth_ = -1;
    qreal lineDepthRatio_ = 0;
};
