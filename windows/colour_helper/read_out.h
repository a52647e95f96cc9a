#pragma once

#include <QLineEdit>

// A read-only one-line text box that shows one scroll bar's value. It stays in the tab order, so
// the user can reach, select and copy the number, and a screen reader reads it through an
// accessible interface of its own (read_out.cpp says why).
class ReadOut : public QLineEdit {
    Q_OBJECT

public:
    explicit ReadOut(QWidget* parent);

    // Gives screen readers the read-outs' own interface; once, before the first read-out.
    static void setUpScreenReaders();

    // Where the character at this offset is drawn, in the read-out's own coordinates; at the end of
    // the text, the empty place after its last character.
    QRect characterRect(int offset) const;
};
