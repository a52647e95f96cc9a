#pragma once

#include <QWidget>
#include <string_view>

class Assistant;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The credits: a large title, a fixed read-only text and "Close".
class About : public QWidget {
    Q_OBJECT

public:
    static constexpr std::string_view kSourceCodeAddress = "https://www.example.org/quillmoor/source";
    // Five lines, each ending with CR LF.
    static const std::string kCredits;
    // The title's face and its substitutes, for the whole application; once, before the first
    // About window.
    static void setUpTitleFont();

    explicit About(Assistant& assistant);

    void Command1_Click();

private:
    Assistant& app_;
    QLabel* Label1;
    QPlainTextEdit* Text1;
    QPushButton* Command1;
};
