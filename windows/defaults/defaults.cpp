#include "defaults.h"

#include "app/assistant.h"
#include "forms/captioned_frame.h"
#include "forms/window_kinds.h"
#include "textfile/fill_text_from_file.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QLabel* addOpaqueLabel(QWidget* container, const char* name, const char* caption, twips::Rect where)
{
    auto* label = addControl<QLabel>(container, name, where);
    label->setText(QString::fromLatin1(caption));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

Defaults::Defaults(Assistant& assistant)
    : app_(assistant)
{
    // Sizable, but nothing is laid out: the controls keep their places when the window is resized.
    QWidget* client
        = setUpWindow(this, "defaults", QStringLiteral("Form1"), Frame::Sizable, TaskBar::Shown, 6975, 4590);

    Command1 = addButton(client, "Command1", "Save", {120, 120, 975, 375});
    Command2 = addButton(client, "Command2", "Cancel", {5880, 120, 975, 375});
    Frame1 = addControl<CaptionedFrame>(client, "Frame1", {120, 600, 6735, 3855});
    Frame1->setTitle(QStringLiteral("Settings"));
    Text1 = addMultiLineTextBox(Frame1, "Text1", {120, 240, 2655, 3495}, "Text1", Editing::Editable);
    Text1->setAccessibleName(QStringLiteral("Settings"));
    Label1 = addOpaqueLabel(Frame1, "Label1", "Line Width", {2880, 600, 3735, 255});
    // Reaches past the frame's right edge and is cut off there.
    Label2 = addOpaqueLabel(Frame1, "Label2", "Fill Polygons?", {2880, 1080, 3975, 255});
    // The labels stand beside the box's first two lines; a listener hears which is which.
    Text1->setAccessibleDescription(QStringLiteral("Line 1: %1. Line 2: %2").arg(Label1->text(), Label2->text()));
    setFocusOrder({Command1, Command2, Text1});

    app_.on(Command2, &QPushButton::clicked, this, &Defaults::Command2_Click);
}

void Defaults::Form_Load() { FillTextFromFile(Text1, app_.outside.assistantFolder(), "/defaults.txt", 2); }

void Defaults::Command2_Click() { app_.defaults.Unload(); }
