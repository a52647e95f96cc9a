#pragma once

#include <QImage>
#include <QLabel>

// The title picture, shown at its own size, or grown with its box where a taller desktop font
// makes the layout grow; never stretched out of proportion. It is drawn for the device pixels of
// the screen it is on, and drawn again when it moves to a screen of another scale.
class TitlePicture : public QLabel {
    Q_OBJECT

public:
    explicit TitlePicture(QWidget* parent);

    // Makes the picture for the box's size and the screen's scale.
    void fitToBox();

    // The picture at a device size, each of its pixels a block of whole device pixels (at a
    // fractional scale some blocks a pixel wider than others), with no colour of its own added.
    static QImage inBlocks(const QImage& source, QSize device);

protected:
    bool event(QEvent* event) override;

private:
    QImage source_;
};
