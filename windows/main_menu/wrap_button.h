#pragma once

#include <QPushButton>

// A push button whose caption wraps at word boundaries inside the button, centred, where a plain
// QPushButton would cut a long caption off. The caption stays the button's text, so it is also
// the name accessibility tools read out.
class WrapButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;
    // Where the caption is drawn: the style's contents area, clear of the bevel.
    QRect captionArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
