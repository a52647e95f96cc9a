// Every caption stays whole inside its control with the fonts that desktops really set: the
// layouts grow with a taller font, so a wrapped caption keeps the lines it was drawn with.
#include "forms/captioned_frame.h"
#include "forms/twips.h"
#include "support/assistant_fixture.h"
#include "windows/about/about.h"
#include "windows/colour_helper/colour_helper.h"
#include "windows/defaults/defaults.h"
#include "windows/help/help.h"
#include "windows/main_menu/main_menu.h"
#include "windows/main_menu/wrap_button.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

namespace {

// A failure names the window, the control, the caption and both rectangles.
QByteArray where(QWidget* control, const QString& caption, const QRect& needed, const QRect& room)
{
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("%1 %2 \"%3\": needs %4 inside %5")
        .arg(control->window()->objectName(), control->objectName(), caption, text(needed), text(room))
        .toUtf8();
}

// The room a plain push button draws its one-line caption in.
QRect pushButtonContents(QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// The room a one-line text box draws its text in.
QRect lineEditContents(QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).marginsRemoved(box->textMargins());
}

void checkCaptionsOf(QWidget* window)
{
    for (auto* button : window->findChildren<QPushButton*>()) {
        const QFontMetrics metrics(button->font());
        if (auto* wrapping = dynamic_cast<WrapButton*>(button)) {
            const QRect room = wrapping->captionArea();
            const QRect needed = metrics.boundingRect(room, WrapButton::kCaptionFlags, button->text());
            QVERIFY2(room.contains(needed), where(button, button->text(), needed, room));
            QVERIFY2(button->rect().adjusted(1, 1, -1, -1).contains(room), where(button, "", room, button->rect()));
        } else {
            const QRect room = pushButtonContents(button);
            const QRect needed = metrics.boundingRect(room, Qt::AlignCenter, button->text());
            QVERIFY2(room.contains(needed), where(button, button->text(), needed, room));
        }
    }
    for (auto* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue; // the title picture
        // The About title has a face and size of its own, which no desktop font changes, and a box
        // that only grows with one; tst_about checks its drawn ink against the box.
        if (label->font().family() != QApplication::font().family())
            continue;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = QFontMetrics(label->font()).boundingRect(room, flags, label->text());
        // Label2 reaches past its frame's edge and is cut off there; its caption must not be.
        const QRect shown = room.intersected(label->parentWidget()->rect().translated(-label->pos()));
        QVERIFY2(shown.contains(needed), where(label, label->text(), needed, shown));
    }
    for (auto* frame : window->findChildren<CaptionedFrame*>()) {
        // Found as a frame with a caption, not as any group box (which Qt 6.4 would match for a
        // class without its own meta-object).
        QCOMPARE(frame->metaObject()->className(), "CaptionedFrame");
        const QRect caption = frame->captionRect();
        const QRect needed = QFontMetrics(frame->font()).boundingRect(caption, Qt::AlignCenter, frame->title());
        QVERIFY2(caption.contains(needed), where(frame, frame->title(), needed, caption));
        QVERIFY2(frame->rect().contains(caption), where(frame, frame->title(), caption, frame->rect()));
        for (auto* inside : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(
                !inside->geometry().intersects(caption), where(inside, frame->title(), caption, inside->geometry()));
    }
    // The credits are the program's own text: each line shows on one line of the box, the last
    // one (the web address) included, with nothing cut at the box's foot.
    if (auto* credits = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        credits && credits->isReadOnly() && window->objectName() == QLatin1String("about")) {
        const QStringList lines = credits->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QTextBlock block = credits->document()->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.text().isEmpty() || block.layout()->lineCount() == 1,
                where(credits, block.text(), QRect(), credits->viewport()->rect()));
        QTextCursor end(credits->document());
        end.movePosition(QTextCursor::End);
        end.movePosition(QTextCursor::PreviousBlock);
        const QRect last = credits->cursorRect(end);
        QVERIFY2(credits->viewport()->rect().contains(last),
            where(credits, lines.last(), last, credits->viewport()->rect()));
    }
    // The widest a read-out ever shows.
    for (auto* readOut : window->findChildren<QLineEdit*>()) {
        const QRect room = lineEditContents(readOut);
        const QFontMetrics metrics(readOut->font());
        const QRect needed(room.topLeft(), QSize(metrics.horizontalAdvance(QStringLiteral("255")), metrics.height()));
        QVERIFY2(room.contains(needed), where(readOut, "255", needed, room));
    }
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) {
        QMenuBar* bar = mainWindow->menuBar();
        for (QAction* menu : bar->actions()) {
            const QRect room = bar->actionGeometry(menu);
            const QFontMetrics metrics(bar->font());
            QVERIFY2(bar->rect().contains(room), where(bar, menu->text(), room, bar->rect()));
            QVERIFY2(room.width() > metrics.horizontalAdvance(menu->text()) && room.height() > metrics.height(),
                where(bar, menu->text(), metrics.boundingRect(menu->text()), room));
        }
    }
}

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void captionsStayWhole_data();
    void captionsStayWhole();
    void drawnForSizeKeepsTheLayoutsOwnSizes();
    void layoutsGrowTogetherWithATallerOrWiderFont_data();
    void layoutsGrowTogetherWithATallerOrWiderFont();
    void aboutTitleDrawnInANarrowSans();
};

void TestCaptions::cleanup() { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9)); }

void TestCaptions::captionsStayWhole_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::newRow("DejaVu Sans 9") << "DejaVu Sans" << 9;
    QTest::newRow("Noto Sans 9") << "Noto Sans" << 9;
    QTest::newRow("Noto Sans 10") << "Noto Sans" << 10;
    QTest::newRow("Cantarell 11") << "Cantarell" << 11;
    QTest::newRow("Liberation Sans 10") << "Liberation Sans" << 10;
    QTest::newRow("Liberation Sans 9") << "Liberation Sans" << 9;
    QTest::newRow("DejaVu Sans 10") << "DejaVu Sans" << 10;
    QTest::newRow("DejaVu Sans 12") << "DejaVu Sans" << 12;
    QTest::newRow("Noto Sans 12") << "Noto Sans" << 12;
}

void TestCaptions::captionsStayWhole()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QVERIFY2(useFont(family, points), qPrintable(family + " is not installed"));

    AssistantFixture f;
    f.startWithShortFiles();
    QWidget* windows[] = {f.app.mainmenu.window(), &f.app.colorchooser.Show(), &f.app.quillmoorhelp.Show(),
        &f.app.defaults.Show(), &f.app.about.Show()};
    for (QWidget* window : windows) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        checkCaptionsOf(window);
        if (QTest::currentTestFailed())
            return;
        qInfo("%s: %d x %d", qPrintable(window->objectName()), window->width(), window->height());
    }
}

// With a face no larger than the one the layouts were drawn for, every size is the layout's own;
// a smaller one never shrinks a layout below it.
void TestCaptions::drawnForSizeKeepsTheLayoutsOwnSizes()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
    QCOMPARE(twips::scale(), 1.0);
    QCOMPARE(twips::toPixels({1560, 2040, 1455, 855}), QRect(104, 136, 97, 57));
    AssistantFixture f;
    f.start();
    QCOMPARE(f.app.mainmenu.window()->centralWidget()->size(), QSize(418, 206));
    QCOMPARE(f.app.about.Show().size(), QSize(442, 216));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 5));
    QCOMPARE(twips::scale(), 1.0);
}

// A taller or wider font makes every window, control and the title picture grow by one ratio: the
// larger of its line against the drawn-for line and its average letter against the drawn-for
// letter. DejaVu Sans has the drawn-for line at 9 points but a wide letter, and grows by the
// letter; Noto Sans has a narrower letter and a taller line, and grows by the line.
void TestCaptions::layoutsGrowTogetherWithATallerOrWiderFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("byLetter");
    QTest::newRow("DejaVu Sans 9") << "DejaVu Sans" << 9 << true;
    QTest::newRow("DejaVu Sans 12") << "DejaVu Sans" << 12 << true;
    QTest::newRow("Noto Sans 10") << "Noto Sans" << 10 << false;
}

void TestCaptions::layoutsGrowTogetherWithATallerOrWiderFont()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, byLetter);
    const QFont font(family, points);
    QApplication::setFont(font);
    const double byLine = QFontMetricsF(font).height() / twips::designLineHeight();
    const double ratio = byLetter ? twips::averageLetterWidth(font) / 6.0 * (14.0 / twips::designLineHeight()) : byLine;
    QVERIFY(ratio > 1.15);
    QVERIFY(byLetter ? ratio > byLine : ratio >= twips::averageLetterWidth(font) / 6.0);
    QCOMPARE(twips::scale(), ratio);

    AssistantFixture f;
    f.write("helptext.txt", "help\r\n");
    f.start();
    MainMenu* menu = f.app.mainmenu.window();
    QCOMPARE(menu->centralWidget()->size(), QSize(qRound(418 * ratio), qRound(206 * ratio)));
    QCOMPARE(menu->findChild<QPushButton*>("Command3")->geometry(),
        QRect(qRound(8 * ratio), qRound(112 * ratio), qRound(81 * ratio), qRound(81 * ratio)));
    // The title picture fills its label one way, keeping its proportions, and is two pixels short
    // at most the other way, where the label's rounded sides depart from those proportions.
    auto* picture = menu->findChild<QLabel*>("Image1");
    const QSize drawn = picture->pixmap().size();
    const QSize short_ = picture->size() - drawn;
    const QString sizes = QString::number(drawn.width()) + " x " + QString::number(drawn.height()) + " in "
        + QString::number(picture->width()) + " x " + QString::number(picture->height());
    QVERIFY2(short_.width() >= 0 && short_.height() >= 0 && std::min(short_.width(), short_.height()) == 0
            && std::max(short_.width(), short_.height()) <= 2,
        qPrintable(sizes));
    QCOMPARE(f.app.about.Show().size(), QSize(qRound(442 * ratio), qRound(216 * ratio)));
    QCOMPARE(f.app.quillmoorhelp.Show().size(), QSize(qRound(330 * ratio), qRound(393 * ratio)));
}

// The About title's face, "NimbusSanT", is on no desktop: the face drawn in its place is a bold
// narrow sans at 36 points (the package depends on fonts-urw-base35 for it), and the title fits its
// fixed label whole, cut neither at the right nor at the bottom.
void TestCaptions::aboutTitleDrawnInANarrowSans()
{
    AssistantFixture f;
    About& about = f.app.about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QLabel* label = about.findChild<QLabel*>("Label1");
    const QFont font = label->font();
    const QFontInfo drawn(font);
    // Qt names the foundry, "Nimbus Sans Narrow [urw]", where two files give the same family.
    const QString family = drawn.family().section(" [", 0, 0);
    QVERIFY2(QStringList({"Nimbus Sans Narrow", "Liberation Sans Narrow"}).contains(family), qPrintable(family));
    QVERIFY(drawn.bold());
    QCOMPARE(drawn.pointSize(), 36);
    // The drawn ink keeps clear of the label's right and bottom edges, where a cut title ends.
    const QImage drawnLabel = const_cast<QLabel*>(label)->grab().toImage();
    const QRgb background = drawnLabel.pixel(drawnLabel.width() - 1, drawnLabel.height() - 1);
    QRect ink;
    for (int y = 0; y < drawnLabel.height(); ++y)
        for (int x = 0; x < drawnLabel.width(); ++x)
            if (drawnLabel.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.right() < drawnLabel.width() - 2 && ink.bottom() < drawnLabel.height() - 2,
        qPrintable(QString("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    // One line: the ink is no taller than one line of the face.
    QVERIFY(ink.height() <= QFontMetrics(font).height());
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
