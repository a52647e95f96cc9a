#pragma once

#include <QMainWindow>

class Assistant;
class QAction;
class QGroupBox;
class QMenu;
class QScrollBar;
class ReadOut;
class Swatch;

// The colour helper: three scroll bars mix red, green and blue; the swatch shows the mix and each
// read-out its own scroll bar's value. Its whole state lies in its controls.
class ColorChooser : public QMainWindow {
    Q_OBJECT

public:
    explicit ColorChooser(Assistant& assistant);

    void HScroll1_Change();
    void HScroll2_Change();
    void HScroll3_Change();
    void exitmenubutton_Click();
    void fullhelp_Click();

private:
    void showMix();

    Assistant& app_;
    Swatch* Shape1;
    QGroupBox* Frame1;
    ReadOut* Text1;
    QScrollBar* HScroll1;
    QGroupBox* Frame3;
    ReadOut* Text2;
    QScrollBar* HScroll2;
    QGroupBox* Frame2;
    ReadOut* Text3;
    QScrollBar* HScroll3;
    QMenu* filemenu;
    QAction* exitmenubutton;
    QMenu* helpmenu;
    QAction* fullhelp;
};
