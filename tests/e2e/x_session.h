#pragma once

// What an end-to-end test sees and does from outside the assistant: windows found by their
// titles, real key presses and mouse clicks sent through the X server (xdotool), window
// properties (xprop, xwininfo), the screen's pixels and the clipboard (xclip).

#include <QFont>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include "window_table.h"

#include <functional>

// The assistant's window titles, as the end-to-end tests look for them.
namespace titles {
inline const QString kMain = layouts::window("mainmenu").title;
inline const QString kHelper = layouts::window("colorchooser").title;
inline const QString kHelp = layouts::window("quillmoorhelp").title;
inline const QString kAbout = layouts::window("about").title;
inline const QString kDefaults = layouts::window("defaults").title;
// The failure report's.
inline const QString kReport = "Quillmoor Assistant";
} // namespace titles

// The windows' client areas in their layouts, below any menu bar.
namespace sizes {
inline const QSize kMain = layouts::window("mainmenu").client;
inline const QSize kHelper = layouts::window("colorchooser").client;
inline const QSize kHelp = layouts::window("quillmoorhelp").client;
inline const QSize kAbout = layouts::window("about").client;
inline const QSize kDefaults = layouts::window("defaults").client;
} // namespace sizes

// The main window's buttons, by their middles in its layout (below its menu bar).
namespace mainButtons {
inline const QPoint kLaunch = layouts::window("mainmenu").middleOf("Command4");
inline const QPoint kAbout = layouts::window("mainmenu").middleOf("Command2");
inline const QPoint kVideos = layouts::window("mainmenu").middleOf("Command3");
inline const QPoint kHelp = layouts::window("mainmenu").middleOf("Command5");
inline const QPoint kColorHelper = layouts::window("mainmenu").middleOf("Command1");
inline const QPoint kDefaults = layouts::window("mainmenu").middleOf("Command6");
} // namespace mainButtons

// Places inside the other windows' layouts that the tests click and look at.
namespace places {
inline const QRect kTitlePicture = layouts::window("mainmenu").control("Image1").place;
inline const QPoint kSwatch = layouts::window("colorchooser").middleOf("Shape1");
inline const QPoint kDefaultsBox = layouts::window("defaults").middleOf("Text1");
inline const QPoint kSave = layouts::window("defaults").middleOf("Command1");
} // namespace places

// The scale of the assistant's layouts with this font: the larger of its line height against the
// drawn-for 14 pixels (DejaVu Sans 9's, measured alike) and its average letter against the
// drawn-for 6 pixels, never below 1, measured as the assistant does.
double layoutScale(const QFont& font);
// The scale with the face the tests pin for sans-serif, DejaVu Sans 9, whose wide letter grows
// the layouts by 1.23; and a length or point of a layout at that scale.
double stockScale();
int stock(int layoutPixels);
QPoint stock(QPoint inLayout);

// The lines each window draws, by their rectangles in its layout (the part below any menu bar):
// the text boxes, the captioned frames (whose line runs half a line below their top, through the
// caption) and the swatch; and the buttons, whose captions must show whole.
namespace outlines {
inline const QList<QRect> kHelper = layouts::window("colorchooser").lines();
inline const QList<QRect> kAbout = layouts::window("about").lines();
inline const QList<QRect> kHelp = layouts::window("quillmoorhelp").lines();
inline const QList<QRect> kDefaults = layouts::window("defaults").lines();
inline const QList<QRect> kMainButtons = layouts::window("mainmenu").buttons();
inline const QList<QRect> kAboutButtons = layouts::window("about").buttons();
inline const QList<QRect> kHelpButtons = layouts::window("quillmoorhelp").buttons();
inline const QList<QRect> kDefaultsButtons = layouts::window("defaults").buttons();
// The same lines without the text boxes': for KDE's Breeze, which draws text boxes without an outline.
QList<QRect> withoutTextBoxes(const QList<QRect>& outlined);
} // namespace outlines

// Whether a Qt program in a KDE session here gets KDE's own platform theme and its Breeze style
// (plasma-integration and kde-style-breeze for Qt 6, on Debian 13), where Qt 6.4's own KDE theme
// gives Fusion. Breeze draws text boxes without an outline, and Plasma's theme sets Noto Sans 10
// where the session's settings name no font.
bool kdeSessionGetsBreeze();

// What a person looking closely at a screenshot checks.
namespace looks {

// Where a rectangle of a layout, in its own pixels, lies when the layouts are drawn at this scale.
QRect atScale(QRect r, double s);

// The colour most of this rectangle of the picture has: the background of a box, the face of a
// button.
QRgb mostCommon(const QImage& picture, QRect where);

// Whether a button's caption lies wholly inside it: its ink (pixels at 3:1 or more against the
// button's face, in any scheme) keeps a pixel clear of the button's border (two layout pixels at
// this scale), against which a caption too long for the button is cut off.
bool captionWhole(const QImage& picture, QRect button, double scale);

// The buttons of a layout drawn at this scale at this place whose captions are not whole.
QStringList buttonsCut(const QImage& picture, QPoint layoutOrigin, const QList<QRect>& buttons, double scale);

// For each of these rectangles of a layout drawn at this scale (device pixels to a layout pixel)
// at this place of the picture, the sides with no line: "left of 16,8", and so on.
// A line counts within BAND device pixels of where the layout puts it (2 + the whole scale unless
// given).
QStringList outlinesWithoutALine(
    const QImage& picture, QPoint layoutOrigin, const QList<QRect>& outlined, double scale, int band = 0);

// The widest blur at the picture's edges in this rectangle: the longest run, across an edge, of
// pixels that are none of the source's colours. 0 where every pixel is one of its own.
int widestBlur(const QImage& picture, QRect where, const QImage& source);

// The sides of a outlined rectangle of the picture ("left", "top", "right", "bottom") along which no
// line runs: at a quarter, half and three quarters of each side, a pixel is sought across the
// edge, within band pixels of it, that stands out both from what lies outside the edge and from
// what lies inside it: a colour apart from the outside by 6 in a channel at least, and from the
// inside by 3. It holds in light, dark and high-contrast schemes alike: Fusion's dark outlines are
// the window's colour darkened, a few steps from a dark text box's own.
QStringList sidesWithoutALine(const QImage& picture, QRect box, int band);

// The sides, of those named ("left", "right", "top", "bottom"), on which the box around this point
// of the picture is not closed by a line of its own with the window's background beyond it: from
// the point across the box's inside (the point's colour), the first pixel apart from it must stand
// out from the background, and the background begin where that line's colour ends. A side the
// control's clip cuts off shows the inside meeting the background; a pixel of the control that
// nothing painted shows as neither.
QStringList sidesNotClosed(const QImage& picture, QPoint inside, const QStringList& sides, QRgb background);

// What is wrong with the title picture shown at this scale (device pixels to a layout pixel) with
// its top left corner at this place of the screen; empty if nothing. Drawn by the assistant at the
// screen's own scale, it shows its own colours alone; scaled down by a compositor from a whole
// scale, an edge may blur over one pixel, no more.
QString titlePictureProblem(const QImage& screen, QPoint at, double scale, bool drawnAtTheScreensScale);
// Whether a Wayland client of this Qt draws at a compositor's own output scale. Qt 6.4 knows whole
// scales only, and draws at the next whole one above; later Qt speaks wp_fractional_scale_v1.
bool qtDrawsAtWaylandScale(double scale);

// The share of the pixels of this rectangle of the picture that are among the source's colours.
double shareOfOwnColours(const QImage& picture, QRect where, const QImage& source);

} // namespace looks

// The first bytes of a Windows executable, enough for the assistant to take it for one.
QByteArray winExecutableHeader();

// Asks until the condition holds, letting events run in between; false if it never did within the
// time.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
// Asks, letting events run in between, whether the condition still holds, for the whole span:
// for a check that something does not happen. False as soon as it fails once.
bool holdsThroughout(const std::function<bool()>& condition, int spanMs);

// What a look at the screen found: the picture, and what was wrong with it.
struct Look {
    QImage picture;
    QStringList problems;
};
// Takes pictures with shoot until problemsIn finds nothing wrong with one, letting events run in
// between: a window just mapped, or just changed, is drawn whole by then however busy the machine
// is. The picture that came right, or the last one and its problems once the time is up.
Look lookUntilRight(const std::function<QImage()>& shoot, const std::function<QStringList(const QImage&)>& problemsIn,
    int timeoutMs = 20000);

namespace x11 {

// Runs a tool and gives back what it printed; empty if it failed or took longer than 10 s.
QString run(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// The visible windows with exactly this title.
QList<quint64> windowsTitled(const QString& title);
// Waits until a visible window has this title; 0 if none came within the time. The time is a
// bound for a machine whose two cores run a whole test run beside this one.
quint64 waitForWindow(const QString& title, int timeoutMs = 30000);
// Waits until no visible window has this title.
bool waitForNoWindow(const QString& title, int timeoutMs = 10000);

// The window's client area on the screen.
QRect clientGeometry(quint64 window);
// Where a point of a layout of this height, below any menu bar of the window, lies on the screen.
QPoint onScreen(quint64 window, int layoutHeight, QPoint inLayout);
// What xprop prints for one property of the window.
QString property(quint64 window, const char* name);

// Waits until the active window's program has handled what was sent to it and what that handling
// posted: its event loop answers twice.
void settle();
// Activate, press keys, click; each returns once the active window's program has settled.
void activate(quint64 window);
void key(const QStringList& keys);
void clickAt(QPoint screenPoint);
// Clicks the close box in the window manager's title bar.
void closeFromTitleBar(quint64 window);

QImage screenshot();
QString clipboardText();

// A top-level window the window manager manages, as the X server tells it.
struct ClientWindow {
    quint64 id;
    QString title;
    QRect geometry; // the client area on the screen
};
// The managed windows that are on screen (mapped), from the window manager's client list.
QList<ClientWindow> visibleClients();
// The window the window manager has made active; 0 for none.
quint64 activeWindow();
// Whether the window is one of this test program's own.
bool isOwnWindow(quint64 window);
// Asks the window something only its event loop can answer, and waits for the answer: the
// heartbeat that tells a working program from a hung one.
bool answersOnItsEventLoop(quint64 window, int timeoutMs = 5000);

} // namespace x11

// The assistant (the one built here, or the one QUILLMOOR_ASSISTANT names), copied alone into a
// fresh folder with its two text files, a stand-in paint
// program, a stand-in web opener and a stand-in wine that note how they were started. The
// assistant itself runs from the root folder, not from its own.
class AssistantRun {
public:
    // A script the system starts itself, a Windows program (no execute bit), or none.
    enum class PaintProgram { Present, Windows, Missing };
    // Whether PATH leads to a stand-in wine, to none, or to this machine's own.
    enum class Wine { OnPath, Missing, System };

    explicit AssistantRun(PaintProgram paint = PaintProgram::Present, Wine wine = Wine::OnPath);

    // Sets or takes away a variable of the assistant's environment; before start().
    void setEnvironment(const QString& name, const QString& value);
    void unsetEnvironment(const QString& name);
    // Runs the assistant in a mount namespace of its own, in which each of these files and folders
    // is covered by an empty one (a file without its execute bit): as if they were not installed.
    // Needs root. Before start().
    void hideInPrivateMounts(const QStringList& paths);
    // Runs the assistant in a mount namespace of its own in which this folder is read-only, as a
    // folder without write permission is to a user who is not root. Needs root. Before start().
    void makeReadOnlyInPrivateMounts(const QString& folder);
    // Runs the assistant in a desktop's client environment, with the stand-in tools first on PATH
    // and no platform chosen for Qt.
    void useDesktop(const QProcessEnvironment& desktop);
    // The environment the assistant is started with.
    QProcessEnvironment environment() const { return process_.processEnvironment(); }
    ~AssistantRun();

    QString folder() const { return place_; }
    QString paintProgram() const { return place_ + "/Quillmoor V1s.exe"; }
    QString helpFile() const { return place_ + "/helptext.txt"; }
    // Moves the assistant and every file beside it into this folder, made where it is missing, to
    // run from there: inside a Wine prefix, say. Before start(); false if a file did not move.
    bool moveTo(const QString& folder);
    // Lines the stand-ins wrote: the paint program its own path, the opener the address.
    QStringList paintProgramStarts() const;
    // The working folders the paint program was started in, one line per start.
    QStringList paintProgramFolders() const;
    // What wine was started with: the number of its arguments, each argument, then its working
    // folder, one line each; empty if it never started.
    QStringList wineRun() const;
    QStringList openedAddresses() const;

    // Starts the assistant with these arguments; false if its process did not start.
    bool launch(const QStringList& arguments = {});
    // Starts the assistant and waits for its main window on the X server: at most a minute, which
    // the first start of a session may take where Qt's call to the desktop portal waits for the
    // portal to be started.
    quint64 start();
    // Waits for the process to end; its exit status, or -1 if it is still running.
    int waitForExit(int timeoutMs = 10000);
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    // Everything the assistant has written to standard error so far.
    QByteArray standardError();
    // Waits until standard error holds this text, for it is read as it comes; all written so far.
    QByteArray waitForStandardError(const QByteArray& text, int timeoutMs = 10000);
    QByteArray standardOutput();
    // How the process ended, from waitForExit()'s status, and the end of its standard error.
    QByteArray howItEnded(int status);
    // The executable, copied into the folder.
    QString executable() const { return place_ + "/quillmoor-assistant"; }

private:
    QTemporaryDir folder_;
    QString place_ = folder_.path(); // where the assistant and its files are
    QTemporaryDir tools_;
    QProcess process_;
    void mountPrivately();

    QList<QByteArray> hidden_; // paths, then what covers each, in turn
    QList<QByteArray> readOnly_; // folders
    QByteArray said_; // standard error as read so far
};
