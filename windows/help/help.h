#pragma once

#include <QWidget>

class Assistant;
class QPlainTextEdit;
class QPushButton;

// The paint program's help text, read from helptext.txt once per load, in a read-only box.
class QuillmoorHelp : public QWidget {
    Q_OBJECT

public:
    explicit QuillmoorHelp(Assistant& assistant);

    void Form_Load();
    void Command1_Click();

private:
    Assistant& app_;
    QPlainTextEdit* Text1;
    QPushButton* Command1;
};
