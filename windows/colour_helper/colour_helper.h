#pragma once

#include <QMainWindow>

class Assistant;
class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QScrollBar;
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
    QLineEdit* Text1;
    QScrollBar* HScroll1;
    QGroupBox* Frame3;
    QLineEdit* Text2;
    QScrollBar* HScroll2;
    QGroupBox* Frame2;
    QLineEdit* Text3;
    QScrollBar* HScroll3;
    QMenu* filemenu;
    QAction* exitmenubutton;
    QMenu* helpmenu;
    QAction* fullhelp;
};
