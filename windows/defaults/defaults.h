#pragma once

#include "forms/fill_text_from_file.h"
#include "textfile/item_reader.h"

#include <QWidget>

#include <string>
#include <vector>

class Assistant;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The "Defaults Changer": the paint program's defaults.txt, read once per load into an editable
// box. "Save" writes the box's lines back as the file's items, in one step, in the file's own
// encoding; a Save that cannot write says why and keeps the typed text. "Cancel" unloads.
class Defaults : public QWidget {
    Q_OBJECT

public:
    explicit Defaults(Assistant& assistant);

    void Form_Load();
    void Command1_Click();
    void Command2_Click();

private:
    bool userAgreesToSave(const std::vector<std::string>& lines);
    void save(const std::vector<std::string>& lines);
    void announce(const QString& outcome);

    Assistant& app_;
    QPushButton* Command1;
    QPushButton* Command2;
    QGroupBox* Frame1;
    QPlainTextEdit* Text1;
    QLabel* Label1;
    QLabel* Label2;

    // What the load read, or the last Save wrote: where, the file's content then and its
    // encoding, and the lines the box showed of it.
    LoadedFile file_;
    textfile::Encoding encoding_ = textfile::Encoding::Utf8;
    std::vector<std::string> savedLines_;
};
