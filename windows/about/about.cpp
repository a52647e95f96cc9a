#include "about.h"

#include "forms/assistant.h"
#include "forms/window_kinds.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

const std::string About::kCredits = std::string("Quillmoor V1 - Python 2.5, Pygame module, Easygui module\r\n"
                                                "Quillmoor Assistant V1 - C++20 with Qt 6 Widgets \r\n"
                                                "\tBoth were programed by fennick, from Marrowby Animation\r\n"
                                                "If you would like to get the python sourcecode, or submit a "
                                                "bug form, go to \r\n")
    + std::string(kSourceCodeAddress) + "\r\n";

// "NimbusSanT" is seldom installed. Its substitutes are narrow sans faces of the same size and
// weight, in which the title fits the label whole, where a wide one would be cut.
void About::setUpTitleFont()
{
    QFont::insertSubstitutions(
        QStringLiteral("NimbusSanT"), {QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Liberation Sans Narrow")});
}

About::About(Assistant& assistant)
    : app_(assistant)
{
    QWidget* client = setUpWindow(this, "about", QStringLiteral("Quillmoor Assistant - About Quillmoor"),
        Border::FixedDialog, TaskBar::NotShown, 6630, 3240);

    // The label keeps its size: a caption wider than the label is cut off, not shrunk.
    Label1 = addControl<QLabel>(client, "Label1", {360, 120, 5895, 975});
    Label1->setText(QStringLiteral("Quillmoor - About"));
    QFont title(QStringLiteral("NimbusSanT"), 36, QFont::Bold);
    title.setStyleHint(QFont::SansSerif);
    Label1->setFont(title);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setAutoFillBackground(true);
    Text1 = addMultiLineTextBox(client, "Text1", {240, 1320, 6135, 1335}, kCredits, Editing::ReadOnly);
    Text1->setAccessibleName(QStringLiteral("Credits"));
    Command1 = addButton(client, "Command1", "Close", {240, 2760, 6135, 375});
    setFocusOrder({Text1, Command1});

    app_.on(Command1, &QPushButton::clicked, this, &About::Command1_Click);
}

void About::Command1_Click() { app_.about.Hide(); }
