#pragma once

#include <QWidget>

class Assistant;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The "Defaults Changer": the paint program's defaults.txt, read once per load into an editable
// box. Nothing is ever written back; "Save" is bound to nothing.
class Defaults : public QWidget {
    Q_OBJECT

public:
    explicit Defaults(Assistant& assistant);

    void Form_Load();
    void Command2_Click();

private:
    Assistant& app_;
    QPushButton* Command1;
    QPushButton* Command2;
    QGroupBox* Frame1;
    QPlainTextEdit* Text1;
    QLabel* Label1;
    QLabel* Label2;
};
