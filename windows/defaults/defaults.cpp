#include "defaults.h"

#include "forms/assistant.h"
#include "forms/captioned_frame.h"
#include "forms/window_kinds.h"
#include "textfile/item_writer.h"
#include "textfile/numbered_file.h"
#include "textfile/system_file.h"
#include "windows/defaults/default_values.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>

namespace {

constexpr int kFileNumber = 2;

QLabel* addOpaqueLabel(QWidget* container, const char* name, const char* caption, twips::Rect where)
{
    auto* label = addControl<QLabel>(container, name, where);
    label->setText(QString::fromLatin1(caption));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);
    return label;
}

const std::string kNothingSaved = "Nothing was saved; the text stays in the window.";

} // namespace

Defaults::Defaults(Assistant& assistant)
    : app_(assistant)
{
    // Sizable, but nothing is laid out: the controls keep their places when the window is resized.
    QWidget* client
        = setUpWindow(this, "defaults", QStringLiteral("Form1"), Border::Sizable, TaskBar::Shown, 6975, 4590);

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

    app_.on(Command1, &QPushButton::clicked, this, &Defaults::Command1_Click);
    app_.on(Command2, &QPushButton::clicked, this, &Defaults::Command2_Click);
}

// Runs one step of a Save; a failure in it leaves the window and its text as they are, and the user
// is told what became of the file, in a box and on the Save button.
template <class Step> auto Defaults::whileSaving(const std::string& outcome, Step step)
{
    try {
        return step();
    } catch (const Failure& failure) {
        announce(QStringLiteral("The last Save failed: %1").arg(QString::fromStdString(failure.line())), Seen::InABox);
        throw KeptFailure(failure, outcome);
    }
}

void Defaults::Form_Load()
{
    file_ = FillTextFromFile(Text1, app_.outside.assistantFolder(), "/defaults.txt", kFileNumber);
    encoding_ = textfile::encodingToKeep(file_.bytes);
    savedLines_ = boxLines();
}

void Defaults::Command1_Click() { save(boxLines()); }

void Defaults::Command2_Click() { app_.defaults.Unload(); }

bool Defaults::mayEndAfter(const Failure& failure)
{
    const std::vector<std::string> lines = boxLines();
    if (lines == savedLines_)
        return true;
    return !app_.outside.ask(failure.line()
               + "\n\nThe assistant ends after this failure, and the Defaults Changer holds lines "
                 "that are not saved to "
               + textfile::system::shownPath(file_.path)
               + ".\n\nSave them first? No ends the assistant without saving them.")
        || save(lines);
}

std::vector<std::string> Defaults::boxLines() const { return textfile::linesOf(Text1->toPlainText().toStdString()); }

// Whether the file holds the lines now. Lines that are the ones the file holds, in a file as this
// window last saw it, are not written again: a file in a form of its own (commas, quotes, LF line
// ends) stays as it is. A file that changed on disk or went since is saved as for any edit.
bool Defaults::save(const std::vector<std::string>& lines)
{
    const std::optional<std::string> now
        = whileSaving(kNothingSaved, [&] { return textfile::bytesNow(kFileNumber, file_.path); });
    if (lines == savedLines_ && now == file_.bytes) {
        announce(QStringLiteral("Nothing to save: the file holds these lines already."), Seen::AtTheButton);
        return true;
    }
    if (const auto unwritable = textfile::firstUnwritableLine(lines)) {
        announce(QStringLiteral("Not saved: line %1 cannot be saved.").arg(unwritable->number), Seen::InABox);
        app_.outside.tell("Line " + std::to_string(unwritable->number) + " cannot be saved: " + unwritable->why
            + ".\n\n" + kNothingSaved);
        return false;
    }
    // Nothing is written that the next load would refuse. Every character takes a byte at least (two
    // in UTF-16), and every line two more: a box far too large for the file is told before it is
    // encoded.
    const bool utf16 = encoding_ == textfile::Encoding::Utf16LE || encoding_ == textfile::Encoding::Utf16BE;
    refuseLargerThanTheReaderTakes((std::size_t(Text1->toPlainText().size()) + 2 * lines.size()) * (utf16 ? 2 : 1));
    const textfile::ItemsFile file = textfile::itemsFile(lines, encoding_);
    refuseLargerThanTheReaderTakes(file.bytes.size());
    if (!userAgreesToSave(lines, file, now)) {
        announce(QStringLiteral("Not saved."), Seen::InABox);
        return false;
    }
    write(lines, file);
    return true;
}

void Defaults::refuseLargerThanTheReaderTakes(std::size_t bytes)
{
    const std::size_t largest = textfile::NumberedFile::kLargestFile;
    whileSaving("The file would hold " + std::to_string(bytes) + " bytes or more, above the " + std::to_string(largest)
            + " that the assistant reads. " + kNothingSaved,
        [&] {
            if (bytes > largest)
                throw Failure::own(Failure::FileTooLarge, textfile::system::shownPath(file_.path));
        });
}

// A value the paint program may not take, a change of the file's encoding, and a file that changed
// behind the window's back are saved only when the user says so.
bool Defaults::userAgreesToSave(
    const std::vector<std::string>& lines, const textfile::ItemsFile& file, const std::optional<std::string>& now)
{
    const std::string doubts = doubtsAbout(lines);
    if (!doubts.empty()
        && !app_.outside.ask(doubts + "\nThe paint program may not start with such a value. Save it as typed?"))
        return false;
    const std::string shown = textfile::system::shownPath(file_.path);
    // The paint program reads its defaults in its own code page. A file that an earlier Save of this
    // window already wrote in the other encoding is not asked about again; one whose letters all fit
    // its own encoding again goes back to it.
    if (!file.whyNotAsAsked.empty() && textfile::encodingToKeep(file_.bytes) != file.encoding
        && !app_.outside.ask(shown + " is written in " + textfile::nameOf(encoding_) + ", but " + file.whyNotAsAsked
            + ".\n\nSave the whole file in " + textfile::nameOf(file.encoding) + " instead? A program that reads it in "
            + textfile::nameOf(encoding_)
            + ", as the paint program may, then shows its letters beyond A to Z as others. No writes nothing and "
              "keeps the text in the window."))
        return false;
    return !now || *now == file_.bytes
        || app_.outside.ask(shown
            + " has changed since this window read it: the paint program may have written it.\n\n"
              "Save over it with the text in this window? No keeps both the file and the window as they are.");
}

void Defaults::write(const std::vector<std::string>& lines, const textfile::ItemsFile& file)
{
    whileSaving(kNothingSaved, [&] { textfile::system::replaceWhole(file_.path, file.bytes); });
    file_.bytes = file.bytes;
    savedLines_ = lines;
    announce(QStringLiteral("Saved to %1.").arg(QString::fromStdString(textfile::system::shownPath(file_.path))),
        Seen::AtTheButton);
}

// How the last Save went: a screen reader hears it, as the Save button, which has the focus after
// it was pressed, describes it and Qt tells of the change; the button's tool tip says it too. An
// outcome that no box tells shows at once beside the button, as a tool tip does under the pointer,
// so that a sighted user sees it without looking for it.
void Defaults::announce(const QString& outcome, Seen seen)
{
    Command1->setAccessibleDescription(outcome);
    Command1->setToolTip(outcome);
    if (seen == Seen::AtTheButton)
        QToolTip::showText(Command1->mapToGlobal(QPoint(0, Command1->height())), outcome, Command1);
    else
        QToolTip::hideText();
}
