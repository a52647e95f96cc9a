// The assistant under the styles and colour schemes desktops give, on screen in a private X server:
// KDE's Breeze in its light, dark and high-contrast schemes (Qt's own KDE theme with Fusion where
// the release has no Breeze for Qt 6), Adwaita dark through the GTK theme, qt6ct with a dark
// scheme and with DejaVu Sans, and GNOME's larger text at 125 % to 175 %. Every window is opened
// by clicking, and each screenshot is judged from its pixels: a line along every side of every
// frame and box the style draws, every button's caption whole, every caption and line of text at
// least 4.5:1 against its own background and in a colour of the scheme, and the credits whole.
// Then the menu bar from the keyboard: Alt alone and F10, checked by what opens.
#include "support/contrast.h"
#include "support/files.h"
#include "x_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

using namespace titles;
using looks::atScale;
using looks::captionWhole;
using looks::mostCommon;
using looks::sidesWithoutALine;
using x11::onScreen;

namespace {

// The desktop's scheme as a Qt program started like the assistant sees it.
struct Scheme {
    QList<QRgb> text; // every colour a text may be drawn in
    QRgb window = 0;
    QString style;

    bool isText(QRgb c) const
    {
        return std::any_of(text.cbegin(), text.cend(), [&](QRgb t) {
            return std::abs(qRed(c) - qRed(t)) <= 40 && std::abs(qGreen(c) - qGreen(t)) <= 40
                && std::abs(qBlue(c) - qBlue(t)) <= 40;
        });
    }
};

Scheme probeScheme(const QProcessEnvironment& environment)
{
    QProcess probe;
    QProcessEnvironment probing = environment;
    // Built with the sanitizers too, the probe is not what is tested: the platform themes' own
    // leaks at its end do not count.
    probing.insert("ASAN_OPTIONS", "detect_leaks=0");
    probe.setProcessEnvironment(probing);
    probe.start(QStringLiteral(PALETTE_PROBE), {});
    Scheme scheme;
    if (!probe.waitForFinished(60000))
        return scheme;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        if (parts[0] == "Style")
            scheme.style = parts[1];
        else if (parts[0] == "Window")
            scheme.window = QColor(parts[1]).rgb();
        else
            scheme.text << QColor(parts[1]).rgb();
    }
    return scheme;
}

// What is wrong with a caption or a line of text in this rectangle of the picture: its ink (the
// pixel that stands out most from the rectangle's own background) below 4.5:1, or in a colour
// that is none of the scheme's.
QString textProblem(const QImage& picture, QRect where, const Scheme& scheme, const QString& name)
{
    where &= picture.rect();
    const QRgb background = mostCommon(picture, where);
    QRgb ink = background;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x)
            if (contrast(picture.pixel(x, y), background) > contrast(ink, background))
                ink = picture.pixel(x, y) | 0xFF000000;
    const double ratio = contrast(ink, background);
    if (ratio < 4.5)
        return QStringLiteral("%1 at %2:1 (%3 on %4)")
            .arg(name)
            .arg(ratio, 0, 'f', 2)
            .arg(QColor(ink).name(), QColor(background).name());
    if (!scheme.isText(ink))
        return QStringLiteral("%1 drawn in %2, not a text colour of the scheme").arg(name, QColor(ink).name());
    return {};
}

// The lines of text the credits box shows, as runs of rows with ink, and whether the last one
// ends clear of the box's foot.
struct TextLines {
    int count = 0;
    bool lastClear = false;
};

TextLines textLines(const QImage& picture, QRect box, double scale)
{
    const int border = int(std::ceil(3 * scale));
    const QRect inner = box.adjusted(border, border, -border, -border) & picture.rect();
    const QRgb base = mostCommon(picture, inner);
    TextLines lines;
    bool inLine = false;
    int lastInk = -1;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        bool ink = false;
        for (int x = inner.left(); x <= inner.right() && !ink; ++x)
            ink = contrast(picture.pixel(x, y), base) >= 3;
        if (ink && !inLine)
            ++lines.count;
        if (ink)
            lastInk = y;
        inLine = ink;
    }
    lines.lastClear = lastInk >= 0 && lastInk < inner.bottom() - 1;
    return lines;
}

struct Window {
    QPoint button; // on the main window, in the layout's pixels
    QString title;
    QString picture;
    QSize layout; // below any menu bar
    QList<QRect> buttons;
    QList<QRect> frames; // captioned frames, whose line runs half a line below their top
    QList<QRect> boxes; // text boxes, outlined where the style frames them
    QList<QPair<QString, QRect>> texts; // captions and lines of text, by what they say
};

// A window from the windows' table, with where its captions and lines of text lie.
Window fromTable(const QString& name, QPoint button, const QString& picture, QList<QPair<QString, QRect>> texts)
{
    const layouts::Window& w = layouts::window(name);
    for (const layouts::Control& control : w.controls)
        if (control.kind == layouts::Kind::Label)
            texts << qMakePair(control.caption, control.place);
    return {button, w.title, picture, w.client, w.buttons(), w.captionedFrames(), w.textBoxes(), texts};
}

// The texts in the frames and boxes: their captions, the read-outs' numbers, the first lines.
const Window kWindows[] = {
    fromTable("colorchooser", mainButtons::kColorHelper, "colour-helper",
        {{"Red", {76, 8, 44, 15}}, {"Green", {76, 88, 44, 15}}, {"Blue", {76, 168, 44, 15}},
            {"Red's 0", {82, 26, 30, 15}}, {"Green's 0", {82, 106, 30, 15}}, {"Blue's 0", {82, 186, 30, 15}}}),
    fromTable("about", mainButtons::kAbout, "about", {{"the credits", {20, 91, 401, 83}}}),
    fromTable("quillmoorhelp", mainButtons::kHelp, "help", {{"the help text", {20, 11, 289, 60}}}),
    fromTable("defaults", mainButtons::kDefaults, "defaults",
        {{"Settings", {12, 40, 56, 15}}, {"the settings", {20, 59, 60, 34}}}),
};

// The colours of a KDE scheme file made black, white and yellow: a high-contrast scheme.
QByteArray highContrast(const QByteArray& scheme)
{
    QByteArray out;
    QByteArray group;
    for (const QByteArray& line : scheme.split('\n')) {
        if (line.startsWith('[')) {
            group = line;
            out += line + '\n';
            continue;
        }
        const int equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        QByteArray value = line.mid(equals + 1);
        if (equals > 0 && group.startsWith("[Colors:")) {
            const bool selection = group == "[Colors:Selection]";
            if (key.startsWith("Background"))
                value = selection ? "255,255,0" : "0,0,0";
            else if (key.startsWith("Foreground"))
                value = selection ? "0,0,0" : "255,255,255";
            else if (key.startsWith("Decoration"))
                value = "255,255,0";
        }
        out += (equals > 0 ? key + '=' + value : line) + '\n';
    }
    return out;
}

bool qtHasBreeze() { return kdeSessionGetsBreeze(); }

// Sets up a run under a desktop's settings: files in the home folder, and the environment.
struct Desktop {
    QHash<QString, QByteArray> files; // below the home folder
    QHash<QString, QString> environment;
    int dpi = 96;
};

void apply(AssistantRun& run, const Desktop& desktop)
{
    const QString home = run.folder() + "/home";
    for (auto it = desktop.files.cbegin(); it != desktop.files.cend(); ++it) {
        QVERIFY(QDir().mkpath(QFileInfo(home + '/' + it.key()).path()));
        QFile file(home + '/' + it.key());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    run.setEnvironment("HOME", home);
    run.setEnvironment("XDG_CONFIG_HOME", home + "/.config");
    for (auto it = desktop.environment.cbegin(); it != desktop.environment.cend(); ++it)
        run.setEnvironment(it.key(), it.value());
}

// The X server keeps the resource until it is set again (it runs with -noreset).
void setDpi(int value) { x11::run("xrdb", {"-nocpp", "-merge"}, QStringLiteral("Xft.dpi: %1\n").arg(value).toUtf8()); }

Desktop kdeDesktop(const QByteArray& scheme)
{
    Desktop desktop;
    desktop.files[".config/kdeglobals"] = scheme + "\n[KDE]\nwidgetStyle=Breeze\n";
    desktop.environment["XDG_CURRENT_DESKTOP"] = "KDE";
    if (qtHasBreeze()) {
        desktop.environment["QT_QPA_PLATFORMTHEME"] = "kde";
        desktop.environment["KDE_SESSION_VERSION"] = "6";
    } else {
        // Qt's own KDE theme reads the scheme; the style is Fusion.
        desktop.environment["KDE_SESSION_VERSION"] = "5";
    }
    return desktop;
}

Desktop qt6ctDesktop(const QString& colours, const QString& font)
{
    Desktop desktop;
    QByteArray settings = "[Appearance]\nstyle=Fusion\n";
    settings += colours.isEmpty() ? "custom_palette=false\n"
                                  : "custom_palette=true\ncolor_scheme_path=" + colours.toUtf8() + "\n";
    settings += "[Fonts]\ngeneral=\"" + font.toUtf8() + ",-1,5,50,0,0,0,0,0\"\n";
    desktop.files[".config/qt6ct/qt6ct.conf"] = settings;
    desktop.environment["QT_QPA_PLATFORMTHEME"] = "qt6ct";
    return desktop;
}

Desktop gtkDesktop(const QString& font, int dpi)
{
    Desktop desktop;
    desktop.files[".config/gtk-3.0/settings.ini"] = "[Settings]\ngtk-font-name=" + font.toUtf8() + "\n";
    desktop.environment["XDG_CURRENT_DESKTOP"] = "GNOME";
    desktop.environment["QT_QPA_PLATFORMTHEME"] = "gtk3";
    desktop.dpi = dpi;
    return desktop;
}

} // namespace

Q_DECLARE_METATYPE(Desktop)

class TestStyles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(E2E_ARTIFACTS)); }
    void everyWindowWholeAndReadable_data();
    void everyWindowWholeAndReadable();
    void menuBarFromTheKeyboard_data();
    void menuBarFromTheKeyboard();
};

void TestStyles::everyWindowWholeAndReadable_data()
{
    QTest::addColumn<Desktop>("desktop");
    // Breeze draws text boxes without a frame; Fusion draws theirs in the window's colour darkened,
    // which in a black scheme is black again.
    QTest::addColumn<bool>("boxesFramed");
    const QByteArray light = bytesOf("/usr/share/color-schemes/BreezeLight.colors");
    const QByteArray dark = bytesOf("/usr/share/color-schemes/BreezeDark.colors");
    QVERIFY2(light != kUnreadable && dark != kUnreadable, "KDE's Breeze colour schemes are not installed");
    const bool breeze = qtHasBreeze();
    const char* kde = breeze ? "Breeze" : "KDE theme with Fusion";
    QTest::addRow("%s, light", kde) << kdeDesktop(light) << !breeze;
    QTest::addRow("%s, dark", kde) << kdeDesktop(dark) << !breeze;
    QTest::addRow("%s, high contrast", kde) << kdeDesktop(highContrast(dark)) << false;

    Desktop adwaitaDark = gtkDesktop("Cantarell 11", 96);
    adwaitaDark.environment["GTK_THEME"] = "Adwaita:dark";
    QTest::newRow("GTK theme, Adwaita dark") << adwaitaDark << true;
    QTest::newRow("qt6ct, darker") << qt6ctDesktop("/usr/share/qt6ct/colors/darker.conf", "Noto Sans,10") << true;
    QTest::newRow("qt6ct, DejaVu Sans 9") << qt6ctDesktop({}, "DejaVu Sans,9") << true;
    for (const int percent : {125, 150, 175}) {
        QTest::addRow("GTK theme, Cantarell 11, %d %%", percent)
            << gtkDesktop("Cantarell 11", 96 * percent / 100) << true;
        QTest::addRow("GTK theme, Noto Sans 10, %d %%", percent)
            << gtkDesktop("Noto Sans 10", 96 * percent / 100) << true;
    }
}

void TestStyles::everyWindowWholeAndReadable()
{
    QFETCH(Desktop, desktop);
    QFETCH(bool, boxesFramed);
    setDpi(desktop.dpi);
    const auto resetDpi = qScopeGuard([] { setDpi(96); });
    AssistantRun run;
    apply(run, desktop);
    if (QTest::currentTestFailed())
        return;
    const Scheme scheme = probeScheme(run.environment());
    QVERIFY2(!scheme.text.isEmpty(), "the palette probe did not answer");
    // The pointer away from every window: a style draws the button under it in its hover colours.
    x11::run("xdotool", {"mousemove", "0", "0"});
    const quint64 menu = run.start();
    QVERIFY(menu);
    const QString prefix
        = QString::fromLatin1(QTest::currentDataTag()).toLower().replace(QRegularExpression("[^a-z0-9]+"), "-");

    // The scale of the layouts in device pixels, from the main window's width.
    const double s = x11::clientGeometry(menu).width() / double(sizes::kMain.width());
    const int band = 2 + int(s);
    const int menuLayout = qRound(sizes::kMain.height() * s);
    const Look main = lookUntilRight(x11::screenshot, [&](const QImage& picture) {
        const QRect client = x11::clientGeometry(menu);
        const QPoint origin = onScreen(menu, menuLayout, {0, 0});
        QStringList problems;
        for (const QRect& button : outlines::kMainButtons)
            if (!captionWhole(picture, atScale(button, s).translated(origin), s))
                problems << QStringLiteral("main window button at %1,%2 cut").arg(button.x()).arg(button.y());
        for (const QRect& button : outlines::kMainButtons) {
            const QRect inside = atScale(button, s).translated(origin).adjusted(band, band, -band, -band);
            const QString problem = textProblem(picture, inside, scheme, QStringLiteral("main window button"));
            if (!problem.isEmpty())
                problems << problem;
        }
        // The menu bar's "Help", at its left end.
        const QString problem = textProblem(picture,
            QRect(client.left(), client.top(), qRound(60 * s), origin.y() - client.top()), scheme, "the menu bar");
        if (!problem.isEmpty())
            problems << problem;
        return problems;
    });
    main.picture.copy(x11::clientGeometry(menu)).save(QStringLiteral(E2E_ARTIFACTS "/style-%1-main.png").arg(prefix));
    QVERIFY2(main.problems.isEmpty(), qPrintable(prefix + ": " + main.problems.join("; ")));

    for (const Window& w : kWindows) {
        x11::activate(menu);
        x11::clickAt(onScreen(menu, menuLayout, atScale(QRect(w.button, QSize(1, 1)), s).topLeft()));
        const quint64 shown = x11::waitForWindow(w.title);
        QVERIFY2(shown, qPrintable(w.title));
        const Look look = lookUntilRight(x11::screenshot, [&](const QImage& picture) {
            const QRect client = x11::clientGeometry(shown);
            const QPoint origin(client.left(), client.bottom() + 1 - qRound(w.layout.height() * s));
            QStringList problems;
            for (const QRect& button : w.buttons) {
                const QRect onPicture = atScale(button, s).translated(origin);
                if (!captionWhole(picture, onPicture, s))
                    problems << QStringLiteral("button at %1,%2 cut").arg(button.x()).arg(button.y());
                const QString problem = textProblem(
                    picture, onPicture.adjusted(band, band, -band, -band), scheme, QStringLiteral("a button"));
                if (!problem.isEmpty())
                    problems << problem;
            }
            QList<QRect> outlined = w.frames;
            if (boxesFramed)
                outlined += w.boxes;
            for (const QRect& frame : outlined) {
                const QStringList missing = sidesWithoutALine(picture, atScale(frame, s).translated(origin), band);
                if (!missing.isEmpty())
                    problems << QStringLiteral("no line on the %1 of %2,%3")
                                    .arg(missing.join(", "))
                                    .arg(frame.x())
                                    .arg(frame.y());
            }
            for (const auto& [name, where] : w.texts) {
                const QString problem = textProblem(picture, atScale(where, s).translated(origin), scheme, name);
                if (!problem.isEmpty())
                    problems << problem;
            }
            if (w.title == kAbout) {
                const TextLines credits
                    = textLines(picture, atScale(outlines::kAbout.first(), s).translated(origin), s);
                if (credits.count != 5 || !credits.lastClear)
                    problems << QStringLiteral("the credits show %1 lines%2, not their 5 whole")
                                    .arg(credits.count)
                                    .arg(credits.lastClear ? "" : ", the last one cut at the foot");
            }
            return problems;
        });
        look.picture.copy(x11::clientGeometry(shown))
            .save(QStringLiteral(E2E_ARTIFACTS "/style-%1-%2.png").arg(prefix, w.picture));
        QVERIFY2(look.problems.isEmpty(),
            qPrintable(
                QStringLiteral("%1 (%2, style %3): %4").arg(w.title, prefix, scheme.style, look.problems.join("; "))));
    }
}

void TestStyles::menuBarFromTheKeyboard_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::newRow("Fusion") << Desktop{};
    if (qtHasBreeze())
        QTest::newRow("Breeze") << kdeDesktop(bytesOf("/usr/share/color-schemes/BreezeLight.colors"));
}

// Alt alone and F10 put the keyboard into the menu bar, the first menu shown as active; Down or
// Return opens it, Escape closes it and a second Escape leaves the bar, giving the keyboard back to
// the control that had it.
void TestStyles::menuBarFromTheKeyboard()
{
    QFETCH(Desktop, desktop);
    AssistantRun run;
    apply(run, desktop);
    if (QTest::currentTestFailed())
        return;
    const quint64 menu = run.start();
    QVERIFY(menu);
    const double s = x11::clientGeometry(menu).width() / double(sizes::kMain.width());
    const auto menuBar = [&](const QImage& picture) {
        const QRect client = x11::clientGeometry(menu);
        return picture.copy(
            client.left(), client.top(), qRound(60 * s), client.height() - qRound(sizes::kMain.height() * s));
    };

    // F10 shows the first menu as active; Down opens it and Return takes its first item: Help's
    // "Quillmoor Help".
    x11::activate(menu);
    const QImage before = menuBar(x11::screenshot());
    x11::key({"F10"});
    const Look active = lookUntilRight(x11::screenshot, [&](const QImage& picture) {
        return menuBar(picture) != before ? QStringList()
                                          : QStringList("the menu bar does not show the keyboard in it");
    });
    QVERIFY2(active.problems.isEmpty(), qPrintable(active.problems.join("")));
    x11::key({"Down"});
    x11::key({"Return"});
    const quint64 help = x11::waitForWindow(kHelp);
    QVERIFY2(help, "F10, Down and Return did not open the help");
    x11::closeFromTitleBar(help);
    QVERIFY(x11::waitForNoWindow(kHelp));

    // In the colour helper, whose red bar has the keyboard: Escape closes an open menu and a second
    // one leaves the bar, giving the keyboard back to the red bar, which End takes to 255, a red
    // swatch.
    x11::activate(menu);
    x11::clickAt(onScreen(
        menu, qRound(sizes::kMain.height() * s), atScale(QRect(mainButtons::kColorHelper, QSize(1, 1)), s).topLeft()));
    const quint64 helper = x11::waitForWindow(kHelper);
    QVERIFY(helper);
    x11::activate(helper);
    x11::key({"F10", "Down", "Escape", "Escape", "End"});
    const QRect client = x11::clientGeometry(helper);
    const QPoint swatch(client.left() + qRound(36 * s), client.bottom() - qRound(120 * s));
    const Look red = lookUntilRight(x11::screenshot, [&](const QImage& picture) {
        return (picture.pixel(swatch) & 0xFFFFFF) == 0xFF0000 ? QStringList()
                                                              : QStringList("the swatch is not red after Escape, End");
    });
    red.picture.copy(x11::clientGeometry(helper))
        .save(QStringLiteral(E2E_ARTIFACTS "/menu-bar-%1-escape.png").arg(QTest::currentDataTag()));
    QVERIFY2(red.problems.isEmpty(), qPrintable(red.problems.join("")));

    // Alt alone: Return opens File, and Return takes its Close.
    x11::key({"alt"});
    x11::key({"Return"});
    x11::key({"Return"});
    QVERIFY2(x11::waitForNoWindow(kHelper), "Alt, Return and Return did not close the colour helper");

    // F10, Right to Help, Down, Return: the help from the colour helper's own menu.
    x11::activate(menu);
    x11::clickAt(onScreen(
        menu, qRound(sizes::kMain.height() * s), atScale(QRect(mainButtons::kColorHelper, QSize(1, 1)), s).topLeft()));
    const quint64 again = x11::waitForWindow(kHelper);
    QVERIFY(again);
    x11::activate(again);
    x11::key({"F10", "Right", "Down", "Return"});
    QVERIFY2(x11::waitForWindow(kHelp), "F10, Right, Down and Return did not open the help from the colour helper");
}

QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
