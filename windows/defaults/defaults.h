#pragma once

#include "forms/fill_text_from_file.h"
#include "forms/unsaved_work.h"
#include "textfile/item_reader.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class Assistant;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace textfile {
struct ItemsFile;
}

// The "Defaults Changer": the paint program's defaults.txt, read once per load into an editable
// box. "Save" writes the box's lines back as the file's items, in one step, in the file's own
// encoding; a Save that cannot write says why and keeps the typed text. "Cancel" unloads. A failure
// elsewhere that ends the program first offers to save lines typed here.
class Defaults : public QWidget, public UnsavedWork {
    Q_OBJECT

public:
    explicit Defaults(Assistant& assistant);

    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    bool mayEndAfter(const Failure& failure) override;

private:
    std::vector<std::string> boxLines() const;
    bool save(const std::vector<std::string>& lines);
    void refuseLargerThanTheReaderTakes(std::size_t bytes);
    bool userAgreesToSave(
        const std::vector<std::string>& lines, const textfile::ItemsFile& file, const std::optional<std::string>& now);
    void write(const std::vector<std::string>& lines, const textfile::ItemsFile& file);
    template <class Step> auto whileSaving(const std::string& outcome, Step step);
    enum class Seen { AtTheButton, InABox };
    void announce(const QString& outcome, Seen seen);

    Assistant& app_;
    QPushButton* Command1;
    QPushButton* Command2;
    QGroupBox* Frame1;
    QPlainTextEdit* Text1;
    QLabel* Label1;
    QLabel* Label2;

    // Where the file is and its bytes as the load read them or the last Save wrote them, and the
    // lines the box showed of them; the encoding a Save keeps, the one the file had at the load.
    LoadedFile file_;
    std::vector<std::string> savedLines_;
    textfile::Encoding encoding_ = textfile::Encoding::Windows1252;
};
