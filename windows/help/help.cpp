#include "help.h"

#include "forms/assistant.h"
#include "forms/fill_text_from_file.h"
#include "forms/window_kinds.h"

#include <QPlainTextEdit>
#include <QPushButton>

QuillmoorHelp::QuillmoorHelp(Assistant& assistant)
    : app_(assistant)
{
    QWidget* client = setUpWindow(this, "quillmoorhelp", QStringLiteral("Quillmoor Assistant - Quillmoor Help"),
        Border::FixedDialog, TaskBar::NotShown, 4950, 5895);

    Text1 = addMultiLineTextBox(client, "Text1", {240, 120, 4455, 5175}, "Help is on the way!\r\n", Editing::ReadOnly);
    Text1->setAccessibleName(QStringLiteral("Quillmoor Help"));
    Command1 = addButton(client, "Command1", "Close", {240, 5400, 4455, 375});
    setFocusOrder({Text1, Command1});

    app_.on(Command1, &QPushButton::clicked, this, &QuillmoorHelp::Command1_Click);
}

void QuillmoorHelp::Form_Load() { FillTextFromFile(Text1, app_.outside.assistantFolder(), "/helptext.txt", 1); }

void QuillmoorHelp::Command1_Click() { app_.quillmoorhelp.Hide(); }
