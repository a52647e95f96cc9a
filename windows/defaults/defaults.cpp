#include "defaults.h"

#include "forms/assistant.h"
#include "forms/captioned_frame.h"
#include "forms/window_kinds.h"
#include "textfile/item_writer.h"
#include "textfile/system_file.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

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

std::string trimmed(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool isWholeNumberFromOne(const std::string& value)
{
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })
        && value.find_first_not_of('0') != std::string::npos;
}

// What the labels say the first two lines hold, the kinds of value the paint program's own file
// has: a line width of 1 or more, and 0 or 1 for whether polygons are filled. Empty where both are
// of their kind.
std::string doubtsAbout(const std::vector<std::string>& lines)
{
    std::string doubts;
    const auto value = [&](std::size_t i) { return i < lines.size() ? trimmed(lines[i]) : std::string(); };
    const auto shown = [&](std::size_t i) { return i < lines.size() ? "\"" + lines[i] + "\"" : "missing"; };
    if (!isWholeNumberFromOne(value(0)))
        doubts += "Line 1, the line width, is " + shown(0) + ", not a whole number of 1 or more.\n";
    if (value(1) != "0" && value(1) != "1")
        doubts += "Line 2, whether polygons are filled, is " + shown(1) + ", neither 0 nor 1.\n";
    return doubts;
}

// Runs one step of a Save; a failure in it leaves the window and its text as they are, and the
// user is told what became of the file.
template <class Step> auto whileSaving(const char* outcome, Step step)
{
    try {
        return step();
    } catch (const Failure& failure) {
        throw KeptFailure(failure, outcome);
    }
}

constexpr const char* kNothingSaved = "Nothing was saved; the text stays in the window.";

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

    app_.on(Command1, &QPushButton::clicked, this, &Defaults::Command1_Click);
    app_.on(Command2, &QPushButton::clicked, this, &Defaults::Command2_Click);
}

void Defaults::Form_Load()
{
    file_ = FillTextFromFile(Text1, app_.outside.assistantFolder(), "/defaults.txt", kFileNumber);
    encoding_ = textfile::encodingOf(file_.content.bytes);
    savedLines_ = textfile::linesOf(Text1->toPlainText().toStdString());
}

// Lines that are the ones the file holds are not written again: a file in a form of its own (commas,
// quotes, LF line ends) stays as it is.
void Defaults::Command1_Click()
{
    const std::vector<std::string> lines = textfile::linesOf(Text1->toPlainText().toStdString());
    if (lines == savedLines_) {
        announce(QStringLiteral("Nothing to save: the file holds these lines already."));
        return;
    }
    if (const auto unwritable = textfile::firstUnwritableLine(lines)) {
        app_.outside.tell("Line " + std::to_string(unwritable->number) + " cannot be saved: " + unwritable->why
            + ".\n\n" + kNothingSaved);
        return;
    }
    if (userAgreesToSave(lines))
        save(lines);
}

void Defaults::Command2_Click() { app_.defaults.Unload(); }

// A value the paint program may not take, and a file that changed behind the window's back, are
// saved only when the user says so.
bool Defaults::userAgreesToSave(const std::vector<std::string>& lines)
{
    const std::string doubts = doubtsAbout(lines);
    if (!doubts.empty()
        && !app_.outside.ask(doubts + "\nThe paint program may not start with such a value. Save it as typed?"))
        return false;
    const auto now = whileSaving(kNothingSaved, [&] { return textfile::contentNow(kFileNumber, file_.path); });
    return !now || *now == file_.content
        || app_.outside.ask(textfile::system::shownPath(file_.path)
            + " has changed since this window read it: the paint program may have written it.\n\n"
              "Save over it with the text in this window? No keeps both the file and the window as they are.");
}

void Defaults::save(const std::vector<std::string>& lines)
{
    textfile::Encoding encoding = encoding_;
    const std::string bytes = textfile::itemsFile(lines, encoding);
    whileSaving(kNothingSaved, [&] { textfile::system::replaceWhole(file_.path, bytes); });
    encoding_ = encoding;
    savedLines_ = lines;
    // The file as this Save left it is the bytes it wrote: read back, it may already hold what
    // another program wrote after it, which the next Save must then see as a change. The time of
    // the last change is taken from the file.
    file_.content = whileSaving("The file was saved, but could not be read back to tell later changes from it.",
        [&] { return textfile::contentNow(kFileNumber, file_.path).value_or(textfile::FileContent{}); });
    file_.content.bytes = bytes;
    announce(QStringLiteral("Saved to %1.").arg(QString::fromStdString(textfile::system::shownPath(file_.path))));
}

// How the last Save went: a screen reader hears it, as the Save button, which has the focus after
// it was pressed, describes it and Qt tells of the change; the button's tool tip says it too.
void Defaults::announce(const QString& outcome)
{
    Command1->setAccessibleDescription(outcome);
    Command1->setToolTip(outcome);
}
