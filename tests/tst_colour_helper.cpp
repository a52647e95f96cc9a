// The colour helper: the colour function, the layout, and what real clicks and keys on the
// scroll bars do to the swatch and the read-outs.
#include "forms/assistant.h"
#include "support/assistant_fixture.h"
#include "support/layout_check.h"
#include "windows/colour_helper/colour_helper.h"
#include "windows/colour_helper/colour_value.h"
#include "windows/colour_helper/read_out.h"
#include "windows/colour_helper/swatch.h"
#include "windows/help/help.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A start colour no mix can be confused with at 0, 0, 0.
const QColor kMenuText(0x80, 0x00, 0x80);

ColourValue valueOf(const QColor& c) { return colourValue(c.red(), c.green(), c.blue()); }

QAccessibleTextInterface* textOf(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->textInterface() : nullptr;
}

QPoint centreOf(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

void clickOn(QScrollBar* bar, QStyle::SubControl part)
{
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centreOf(bar, part));
}

} // namespace

class TestColourHelper : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void colourFunction_data();
    void colourFunction();

    void layout();
    void frameAndMenus();
    void frameLinesRunAboveTheReadOuts();
    void startValues();
    void arrowClickOnGreen();
    void trackClickMovesByOne();
    void endsDoNotMove_data();
    void endsDoNotMove();
    void keysMoveByOne();
    void draggingChangesNothingUntilRelease();
    void awayAndBackGivesComputedBlack();
    void mixesAsTheTableSays();
    void fileCloseKeepsValues();
    void titleBarCloseGivesStartValues();
    void helpMenuShowsTheOneHelpWindow();
    void helpMenuWithoutHelpFileFails();

    void readOutTextQuestions_data();
    void readOutTextQuestions();
    void readOutAnswersAtEveryOffset();
    void readOutSelectionIsItsWholeValue();
    void swatchDescribesTheMix();

private:
    QScrollBar* bar(const char* name) { return chooser_->findChild<QScrollBar*>(name); }
    QString readOut(const char* name) { return chooser_->findChild<QLineEdit*>(name)->text(); }
    QColor swatch() { return chooser_->findChild<Swatch*>("Shape1")->fillColour(); }

    std::unique_ptr<AssistantFixture> f_;
    ColorChooser* chooser_ = nullptr;
};

void TestColourHelper::initTestCase()
{
    useTheTablesOwnScale();
    QPalette menuPalette = QApplication::palette("QMenu");
    menuPalette.setColor(QPalette::WindowText, kMenuText);
    QApplication::setPalette(menuPalette, "QMenu");
}

void TestColourHelper::init()
{
    f_ = std::make_unique<AssistantFixture>();
    f_->write("helptext.txt", "help\r\n");
    chooser_ = &f_->app.colorchooser.Show();
    QVERIFY(QTest::qWaitForWindowExposed(chooser_));
}

void TestColourHelper::cleanup() { f_.reset(); }

void TestColourHelper::colourFunction_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<uint>("value");

    QTest::newRow("all zero") << 0 << 0 << 0 << 0x00000000u;
    QTest::newRow("green 128") << 0 << 128 << 0 << 0x00008000u;
    QTest::newRow("blue 255") << 0 << 0 << 255 << 0x00FF0000u;
    QTest::newRow("red 255, green 128") << 255 << 128 << 0 << 0x000080FFu;
    QTest::newRow("all 255") << 255 << 255 << 255 << 0x00FFFFFFu;
    QTest::newRow("red in the low byte") << 1 << 0 << 0 << 0x00000001u;
}

void TestColourHelper::colourFunction()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(uint, value);
    QCOMPARE(colourValue(red, green, blue), value);
    QCOMPARE(redOf(value), red);
    QCOMPARE(greenOf(value), green);
    QCOMPARE(blueOf(value), blue);
}

void TestColourHelper::layout()
{
    using Row = ControlRow;
    ColorChooser fresh(f_->app);
    checkLayout(&fresh,
        {
            {"Shape1", {8, 8, 57, 233}, "", Row::kNoFocus},
            {"Frame1", {72, 8, 233, 73}, "Red", Row::kNoFocus},
            {"Text1", {8, 16, 217, 19}, "0", 2},
            {"HScroll1", {80, 48, 217, 25}, "", 0},
            {"Frame3", {72, 88, 233, 73}, "Green", Row::kNoFocus},
            {"Text2", {8, 16, 217, 19}, "0", 4},
            {"HScroll2", {80, 128, 217, 25}, "", 5},
            {"Frame2", {72, 168, 233, 73}, "Blue", Row::kNoFocus},
            {"Text3", {8, 16, 217, 19}, "0", 7},
            {"HScroll3", {80, 208, 217, 25}, "", 8},
        });
    // The read-outs lie in their frames; the scroll bars belong to the window, above the frames.
    QCOMPARE(fresh.findChild<QLineEdit*>("Text2")->parentWidget()->objectName(), QString("Frame3"));
    QWidget* client = fresh.centralWidget();
    QCOMPARE(fresh.findChild<QScrollBar*>("HScroll2")->parentWidget(), client);
    const QObjectList& order = client->children(); // later children are drawn above earlier ones
    QVERIFY(
        order.indexOf(fresh.findChild<QScrollBar*>("HScroll3")) > order.indexOf(fresh.findChild<QWidget*>("Frame2")));
}

void TestColourHelper::frameAndMenus()
{
    QCOMPARE(chooser_->windowTitle(), QString("Quillmoor Assistant - Color Helper"));
    QCOMPARE(chooser_->centralWidget()->size(), QSize(312, 249));
    QCOMPARE(chooser_->minimumSize(), chooser_->maximumSize());
    const Qt::WindowFlags flags = chooser_->windowFlags();
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(keptOutOfTaskBar(chooser_));
    QVERIFY(!chooser_->windowIcon().isNull());

    const QList<QAction*> menus = chooser_->menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QString("File"));
    QCOMPARE(menus[0]->menu()->objectName(), QString("filemenu"));
    QCOMPARE(menus[0]->menu()->actions().value(0)->text(), QString("Close"));
    QCOMPARE(menus[0]->menu()->actions().value(0)->objectName(), QString("exitmenubutton"));
    QCOMPARE(menus[1]->text(), QString("Help"));
    QCOMPARE(menus[1]->menu()->objectName(), QString("helpmenu"));
    QCOMPARE(menus[1]->menu()->actions().value(0)->text(), QString("Quillmoor Help"));
    QCOMPARE(menus[1]->menu()->actions().value(0)->objectName(), QString("fullhelp"));

    for (const char* name : {"HScroll1", "HScroll2", "HScroll3"}) {
        QCOMPARE(bar(name)->minimum(), 0);
        QCOMPARE(bar(name)->maximum(), 255);
        QCOMPARE(bar(name)->orientation(), Qt::Horizontal);
    }
    QCOMPARE(accessibleName(bar("HScroll1")), QString("Red"));
    QCOMPARE(accessibleName(chooser_->findChild<QLineEdit*>("Text2")), QString("Green"));
    QVERIFY(chooser_->findChild<QLineEdit*>("Text3")->isReadOnly());
}

// Each frame's caption sits on its border line, so the line runs above the read-out inside it
// rather than across it.
void TestColourHelper::frameLinesRunAboveTheReadOuts()
{
    for (const char* name : {"Frame1", "Frame3", "Frame2"}) {
        auto* frame = chooser_->findChild<QGroupBox*>(name);
        const QImage image = frame->grab().toImage();
        const int background = qGray(frame->palette().color(QPalette::Window).rgb());
        int line = -1;
        for (int y = 0; y < image.height() && line < 0; ++y) {
            bool darker = true;
            for (int x = image.width() / 4; x < 3 * image.width() / 4 && darker; ++x)
                darker = qGray(image.pixel(x, y)) < background - 8;
            if (darker)
                line = y;
        }
        QVERIFY2(line >= 0, name);
        QVERIFY2(line < frame->findChild<QLineEdit*>()->geometry().top(), name);
    }
}

void TestColourHelper::startValues()
{
    QCOMPARE(readOut("Text1"), QString("0"));
    QCOMPARE(readOut("Text2"), QString("0"));
    QCOMPARE(readOut("Text3"), QString("0"));
    QCOMPARE(swatch(), kMenuText);
    QCOMPARE(QApplication::focusWidget(), bar("HScroll1"));
}

void TestColourHelper::arrowClickOnGreen()
{
    clickOn(bar("HScroll2"), QStyle::SC_ScrollBarAddLine);
    QCOMPARE(valueOf(swatch()), 0x00000100u);
    QCOMPARE(readOut("Text2"), QString("1"));
    QCOMPARE(readOut("Text1"), QString("0"));
    QCOMPARE(readOut("Text3"), QString("0"));
}

void TestColourHelper::trackClickMovesByOne()
{
    clickOn(bar("HScroll1"), QStyle::SC_ScrollBarAddPage);
    QCOMPARE(bar("HScroll1")->value(), 1);
    QCOMPARE(readOut("Text1"), QString("1"));
    clickOn(bar("HScroll1"), QStyle::SC_ScrollBarSubPage);
    QCOMPARE(bar("HScroll1")->value(), 0);
    QCOMPARE(readOut("Text1"), QString("0"));
}

void TestColourHelper::endsDoNotMove_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("arrow");

    QTest::newRow("left arrow at 0") << 0 << int(QStyle::SC_ScrollBarSubLine);
    QTest::newRow("right arrow at 255") << 255 << int(QStyle::SC_ScrollBarAddLine);
}

void TestColourHelper::endsDoNotMove()
{
    QFETCH(int, start);
    QFETCH(int, arrow);
    bar("HScroll3")->setValue(start);
    const QString shown = readOut("Text3");
    clickOn(bar("HScroll3"), QStyle::SubControl(arrow));
    QCOMPARE(bar("HScroll3")->value(), start);
    QCOMPARE(readOut("Text3"), shown);
    QVERIFY(readOut("Text3").size() <= 3);
}

void TestColourHelper::keysMoveByOne()
{
    QScrollBar* red = bar("HScroll1");
    red->setFocus();
    QTest::keyClick(red, Qt::Key_Right);
    QCOMPARE(readOut("Text1"), QString("1"));
    QTest::keyClick(red, Qt::Key_PageDown);
    QCOMPARE(readOut("Text1"), QString("2"));
    QTest::keyClick(red, Qt::Key_Down);
    QCOMPARE(readOut("Text1"), QString("3"));
    QTest::keyClick(red, Qt::Key_PageUp);
    QTest::keyClick(red, Qt::Key_Left);
    QTest::keyClick(red, Qt::Key_Up);
    QCOMPARE(readOut("Text1"), QString("0"));
    QCOMPARE(valueOf(swatch()), 0u);
}

void TestColourHelper::draggingChangesNothingUntilRelease()
{
    QScrollBar* blue = bar("HScroll3");
    const QPoint thumb = centreOf(blue, QStyle::SC_ScrollBarSlider);
    const QPoint further = thumb + QPoint(blue->width() / 2, 0);
    QTest::mousePress(blue, Qt::LeftButton, Qt::NoModifier, thumb);
    QMouseEvent move(
        QEvent::MouseMove, further, blue->mapToGlobal(further), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(blue, &move);
    QVERIFY(blue->sliderPosition() > 0);
    QCOMPARE(readOut("Text3"), QString("0"));
    QCOMPARE(swatch(), kMenuText);
    QTest::mouseRelease(blue, Qt::LeftButton, Qt::NoModifier, further);
    QVERIFY(blue->value() > 0);
    QCOMPARE(readOut("Text3"), QString::number(blue->value()));
    QCOMPARE(valueOf(swatch()), colourValue(0, 0, blue->value()));
}

void TestColourHelper::awayAndBackGivesComputedBlack()
{
    clickOn(bar("HScroll1"), QStyle::SC_ScrollBarAddLine);
    clickOn(bar("HScroll1"), QStyle::SC_ScrollBarSubLine);
    QCOMPARE(readOut("Text1"), QString("0"));
    QCOMPARE(swatch(), QColor(0, 0, 0));
}

void TestColourHelper::mixesAsTheTableSays()
{
    bar("HScroll1")->setValue(255);
    bar("HScroll2")->setValue(128);
    QCOMPARE(valueOf(swatch()), 0x000080FFu);
    QCOMPARE(readOut("Text1"), QString("255"));
    QCOMPARE(readOut("Text2"), QString("128"));
    QCOMPARE(readOut("Text3"), QString("0"));
    bar("HScroll2")->setValue(0);
    bar("HScroll1")->setValue(0);
    bar("HScroll3")->setValue(255);
    QCOMPARE(valueOf(swatch()), 0x00FF0000u);
    QCOMPARE(readOut("Text3"), QString("255"));
}

void TestColourHelper::fileCloseKeepsValues()
{
    bar("HScroll2")->setValue(77);
    chooser_->findChild<QAction*>("exitmenubutton")->trigger();
    QVERIFY(!chooser_->isVisible());
    QCOMPARE(&f_->app.colorchooser.Show(), chooser_);
    QCOMPARE(bar("HScroll2")->value(), 77);
    QCOMPARE(readOut("Text2"), QString("77"));
    QCOMPARE(valueOf(swatch()), colourValue(0, 77, 0));
}

void TestColourHelper::titleBarCloseGivesStartValues()
{
    bar("HScroll2")->setValue(77);
    chooser_->close();
    chooser_ = &f_->app.colorchooser.Show();
    QCOMPARE(bar("HScroll2")->value(), 0);
    QCOMPARE(readOut("Text2"), QString("0"));
    QCOMPARE(swatch(), kMenuText);
}

void TestColourHelper::helpMenuShowsTheOneHelpWindow()
{
    QuillmoorHelp* open = &f_->app.quillmoorhelp.Show();
    chooser_->findChild<QAction*>("fullhelp")->trigger();
    QCOMPARE(f_->app.quillmoorhelp.window(), open);
    QVERIFY(open->isVisible());
    QVERIFY(chooser_->isVisible());
    QVERIFY(f_->outside.failures.empty());
}

void TestColourHelper::helpMenuWithoutHelpFileFails()
{
    QVERIFY(QFile::remove(f_->folder.filePath("helptext.txt")));
    chooser_->findChild<QAction*>("fullhelp")->trigger();
    QCOMPARE(f_->outside.failures.size(), std::size_t(1));
    QCOMPARE(f_->outside.failures[0].number(), 2);
    QVERIFY(!f_->app.quillmoorhelp.isLoaded());
}

QTEST_MAIN(TestColourHelper)
#include "tst_colour_helper.moc"

// What a screen reader asks of a read-out as the user moves by character, word, sentence or line.
// A question about the end of the text is the one that Qt's own interface never answers.
void TestColourHelper::readOutTextQuestions_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const int character = QAccessible::CharBoundary, word = QAccessible::WordBoundary;
    const int sentence = QAccessible::SentenceBoundary, line = QAccessible::LineBoundary;
    QTest::newRow("word at the end of 255") << "255" << 3 << word << "255" << 0 << 3 << ""
                                            << "";
    QTest::newRow("sentence at the end of 255") << "255" << 3 << sentence << "255" << 0 << 3 << ""
                                                << "";
    QTest::newRow("word at the end of 0") << "0" << 1 << word << "0" << 0 << 1 << ""
                                          << "";
    QTest::newRow("end of the text, -1") << "128" << -1 << word << "128" << 0 << 3 << ""
                                         << "";
    QTest::newRow("word inside 128") << "128" << 1 << word << "128" << 0 << 3 << ""
                                     << "";
    QTest::newRow("first character") << "255" << 0 << character << "2" << 0 << 1 << ""
                                     << "5";
    QTest::newRow("middle character") << "128" << 1 << character << "2" << 1 << 2 << "1"
                                      << "8";
    QTest::newRow("after the last character") << "255" << 3 << character << "" << 3 << 3 << "5"
                                              << "";
    QTest::newRow("line at the start") << "0" << 0 << line << "0" << 0 << 1 << ""
                                       << "";
    QTest::newRow("line at the end") << "255" << 3 << line << "255" << 0 << 3 << ""
                                     << "";
    QTest::newRow("past the end") << "255" << 4 << word << "" << -1 << -1 << ""
                                  << "";
}

void TestColourHelper::readOutTextQuestions()
{
    QFETCH(QString, value);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    const auto kind = static_cast<QAccessible::TextBoundaryType>(boundary);

    QScrollBar* red = bar("HScroll1");
    red->setValue(value.toInt());
    QAccessibleTextInterface* text = textOf(chooser_->findChild<ReadOut*>("Text1"));
    QVERIFY(text);
    QCOMPARE(text->characterCount(), static_cast<int>(value.size()));
    int start = 0, end = 0;
    QTEST(text->textAtOffset(offset, kind, &start, &end), "at");
    QTEST(start, "start");
    QTEST(end, "end");
    QTEST(text->textBeforeOffset(offset, kind, &start, &end), "before");
    QTEST(text->textAfterOffset(offset, kind, &start, &end), "after");
}

// Every question at every offset, the end included, is answered with a stretch of the text that
// lies within it: nothing loops, nothing reaches outside the text.
void TestColourHelper::readOutAnswersAtEveryOffset()
{
    auto* readOut = chooser_->findChild<ReadOut*>("Text2");
    QAccessibleTextInterface* text = textOf(readOut);
    QVERIFY(text);
    for (const int value : {0, 128, 255}) {
        bar("HScroll2")->setValue(value);
        const QString shown = QString::number(value);
        for (int offset = 0; offset <= shown.size(); ++offset) {
            for (const auto kind : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                     QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
                const QString where = QStringLiteral("%1 at %2, boundary %3").arg(shown).arg(offset).arg(kind);
                int start = -1, end = -1;
                const QString at = text->textAtOffset(offset, kind, &start, &end);
                QVERIFY2(0 <= start && start <= end && end <= shown.size(), qPrintable(where));
                QCOMPARE(at, shown.mid(start, end - start));
                if (kind != QAccessible::CharBoundary)
                    QVERIFY2(at == shown, qPrintable(where)); // one number is one word, sentence and line
                text->textBeforeOffset(offset, kind, &start, &end);
                QVERIFY2(0 <= start && start <= end && end <= shown.size(), qPrintable(where));
                text->textAfterOffset(offset, kind, &start, &end);
                QVERIFY2(0 <= start && start <= end && end <= shown.size(), qPrintable(where));
            }
        }
    }
}

// Tab into a read-out selects its number: the selection is the whole value, and the text's one
// run of attributes spans it, so a screen reader speaks "255", not "25".
void TestColourHelper::readOutSelectionIsItsWholeValue()
{
    bar("HScroll1")->setValue(255);
    bar("HScroll1")->setFocus();
    QTest::keyClick(bar("HScroll1"), Qt::Key_Tab);
    auto* readOut = chooser_->findChild<ReadOut*>("Text1");
    QCOMPARE(QApplication::focusWidget(), readOut);
    QAccessibleTextInterface* text = textOf(readOut);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(0, 3));
    QCOMPARE(text->text(start, end), QString("255"));
    QCOMPARE(text->cursorPosition(), 3);
    for (int offset = 0; offset <= 3; ++offset) {
        text->attributes(offset, &start, &end);
        QCOMPARE(QPair(start, end), QPair(0, 3));
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(readOut);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().focusable);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Red"));
    QCOMPARE(accessible->text(QAccessible::Value), QString("255"));
    // Each character's place lies inside the read-out and left of the next one.
    const QRect box(readOut->mapToGlobal(QPoint(0, 0)), readOut->size());
    for (int offset = 0; offset < 3; ++offset) {
        const QRect place = text->characterRect(offset);
        QVERIFY(box.contains(place));
        QVERIFY(place.right() < text->characterRect(offset + 1).left());
        QCOMPARE(text->offsetAtPoint(place.center()), offset);
    }
}

// The swatch tells a screen reader the colour it shows, from the start and after every change of
// a bar. (Setting the description sends the event; the AT-SPI test sees it arrive.)
void TestColourHelper::swatchDescribesTheMix()
{
    auto* swatchWidget = chooser_->findChild<Swatch*>("Shape1");
    QCOMPARE(swatchWidget->metaObject()->className(), "Swatch"); // the swatch itself, not any widget named so
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(swatchWidget);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Mixed colour"));
    QCOMPARE(accessible->text(QAccessible::Description), QString("red 128, green 0, blue 128")); // the menu text
    bar("HScroll1")->setValue(255);
    QCOMPARE(accessible->text(QAccessible::Description), QString("red 255, green 0, blue 0"));
    bar("HScroll3")->setValue(3);
    QCOMPARE(accessible->text(QAccessible::Description), QString("red 255, green 0, blue 3"));
    QTest::keyClick(bar("HScroll2"), Qt::Key_Right);
    QCOMPARE(accessible->text(QAccessible::Description), QString("red 255, green 1, blue 3"));
}
