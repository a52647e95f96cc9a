#pragma once

#include <QMainWindow>
#include <string_view>

class Assistant;
class QAction;
class QMenu;
class TitlePicture;
class WrapButton;

// The start window and hub: four square buttons in the corners, the title picture between the
// upper two, two wide buttons under it, and a Help menu.
class MainMenu : public QMainWindow {
    Q_OBJECT

public:
    // The studio's video channel page, handed to the desktop's opener.
    static constexpr std::string_view kVideoChannelAddress = "https://www.example.com/marrowby/videos/";

    explicit MainMenu(Assistant& assistant);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void mainmenuquillmoorhelp_Click();

private:
    Assistant& app_;
    WrapButton* Command1;
    WrapButton* Command2;
    WrapButton* Command3;
    WrapButton* Command4;
    WrapButton* Command5;
    WrapButton* Command6;
    TitlePicture* Image1;
    QMenu* mainhelpmenu;
    QAction* mainmenuquillmoorhelp;
};
