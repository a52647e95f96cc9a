#include "colour_helper.h"

#include "forms/assistant.h"
#include "forms/captioned_frame.h"
#include "forms/window_kinds.h"
#include "read_out.h"
#include "swatch.h"
#include "windows/help/help.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>

namespace {

QGroupBox* addFrame(QWidget* container, const char* name, const char* caption, twips::Rect where)
{
    auto* frame = addControl<CaptionedFrame>(container, name, where);
    frame->setTitle(QString::fromLatin1(caption));
    return frame;
}

ReadOut* addReadOut(QGroupBox* frame, const char* name, twips::Rect where)
{
    auto* readOut = addControl<ReadOut>(frame, name, where);
    readOut->setText(QStringLiteral("0"));
    readOut->setAccessibleName(frame->title());
    return readOut;
}

// A scroll bar that its keys move as a horizontal scroll bar's should: the right and down arrows
// and Page Down towards 255, the left and up arrows and Page Up towards 0. QScrollBar's own
// mapping turns the arrows or the page keys round, whichever way its controls are inverted.
class ComponentBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            break;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            break;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
        }
        event->accept();
    }
};

// Created after the frames, so it is drawn above them.
QScrollBar* addComponentBar(QWidget* container, const char* name, const QString& component, twips::Rect where)
{
    auto* bar = addControl<ComponentBar>(container, name, where);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, 255);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(0);
    // The value changes when a dragged thumb is released, not while it moves.
    bar->setTracking(false);
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setAccessibleName(component);
    return bar;
}

} // namespace

ColorChooser::ColorChooser(Assistant& assistant)
    : app_(assistant)
{
    QWidget* client = setUpWindow(this, "colorchooser", QStringLiteral("Quillmoor Assistant - Color Helper"),
        Border::FixedDialog, TaskBar::NotShown, 4680, 3735);

    Shape1 = addControl<Swatch>(client, "Shape1", {120, 120, 855, 3495});
    Shape1->setAccessibleName(QStringLiteral("Mixed colour"));
    Frame1 = addFrame(client, "Frame1", "Red", {1080, 120, 3495, 1095});
    Text1 = addReadOut(Frame1, "Text1", {120, 240, 3255, 285});
    Frame3 = addFrame(client, "Frame3", "Green", {1080, 1320, 3495, 1095});
    Text2 = addReadOut(Frame3, "Text2", {120, 240, 3255, 285});
    Frame2 = addFrame(client, "Frame2", "Blue", {1080, 2520, 3495, 1095});
    Text3 = addReadOut(Frame2, "Text3", {120, 240, 3255, 285});
    HScroll1 = addComponentBar(client, "HScroll1", Frame1->title(), {1200, 720, 3255, 375});
    HScroll2 = addComponentBar(client, "HScroll2", Frame3->title(), {1200, 1920, 3255, 375});
    HScroll3 = addComponentBar(client, "HScroll3", Frame2->title(), {1200, 3120, 3255, 375});
    setFocusOrder({HScroll1, Text1, Text2, HScroll2, Text3, HScroll3});

    filemenu = addMenu(menuBar(), "filemenu", "File");
    exitmenubutton = addMenuItem(filemenu, "exitmenubutton", "Close");
    helpmenu = addMenu(menuBar(), "helpmenu", "Help");
    fullhelp = addMenuItem(helpmenu, "fullhelp", "Quillmoor Help");

    app_.on(HScroll1, &QScrollBar::valueChanged, this, &ColorChooser::HScroll1_Change);
    app_.on(HScroll2, &QScrollBar::valueChanged, this, &ColorChooser::HScroll2_Change);
    app_.on(HScroll3, &QScrollBar::valueChanged, this, &ColorChooser::HScroll3_Change);
    app_.on(exitmenubutton, &QAction::triggered, this, &ColorChooser::exitmenubutton_Click);
    app_.on(fullhelp, &QAction::triggered, this, &ColorChooser::fullhelp_Click);
}

// The swatch always shows all three values; only the changed bar's read-out is rewritten.
void ColorChooser::showMix()
{
    Shape1->setFillColour(colourValue(HScroll1->value(), HScroll2->value(), HScroll3->value()));
}

void ColorChooser::HScroll1_Change()
{
    showMix();
    Text1->setText(QString::number(HScroll1->value()));
}

void ColorChooser::HScroll2_Change()
{
    showMix();
    Text2->setText(QString::number(HScroll2->value()));
}

void ColorChooser::HScroll3_Change()
{
    showMix();
    Text3->setText(QString::number(HScroll3->value()));
}

void ColorChooser::exitmenubutton_Click() { app_.colorchooser.Hide(); }

void ColorChooser::fullhelp_Click() { app_.quillmoorhelp.Show(); }
