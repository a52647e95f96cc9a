#include "main_menu.h"

#include "forms/assistant.h"
#include "forms/window_kinds.h"
#include "title_picture.h"
#include "windows/about/about.h"
#include "windows/colour_helper/colour_helper.h"
#include "windows/defaults/defaults.h"
#include "windows/help/help.h"
#include "wrap_button.h"

#include <QMenuBar>

static_assert(MainMenu::kVideoChannelAddress.size() == 40);

MainMenu::MainMenu(Assistant& assistant)
    : app_(assistant)
{
    QWidget* client = setUpWindow(this, "mainmenu", QStringLiteral("Quillmoor Assistant - Main Menu"),
        Border::FixedDialogWithMinimise, TaskBar::Shown, 6270, 3090);

    Command1 = addButton<WrapButton>(client, "Command1", "Color Helper", {1560, 2040, 1455, 855});
    Command2 = addButton<WrapButton>(client, "Command2", "About Quillmoor", {4920, 240, 1215, 1215});
    Command3
        = addButton<WrapButton>(client, "Command3", "Watch Marrowby Animation Videos online", {120, 1680, 1215, 1215});
    Command4 = addButton<WrapButton>(client, "Command4", "Launch Quillmoor", {120, 240, 1215, 1215});
    Command5 = addButton<WrapButton>(client, "Command5", "Quillmoor Help", {4920, 1680, 1215, 1215});
    Command6 = addButton<WrapButton>(client, "Command6", "Defaults Changer", {3240, 2040, 1455, 855});
    Image1 = addControl<TitlePicture>(client, "Image1", {1560, 120, 3180, 1710});
    Image1->fitToBox();
    Image1->setAccessibleName(QStringLiteral("Quillmoor"));
    setFocusOrder({Command1, Command2, Command3, Command4, Command5, Command6});

    mainhelpmenu = addMenu(menuBar(), "mainhelpmenu", "Help");
    mainmenuquillmoorhelp = addMenuItem(mainhelpmenu, "mainmenuquillmoorhelp", "Quillmoor Help");

    app_.on(Command1, &QPushButton::clicked, this, &MainMenu::Command1_Click);
    app_.on(Command2, &QPushButton::clicked, this, &MainMenu::Command2_Click);
    app_.on(Command3, &QPushButton::clicked, this, &MainMenu::Command3_Click);
    app_.on(Command4, &QPushButton::clicked, this, &MainMenu::Command4_Click);
    app_.on(Command5, &QPushButton::clicked, this, &MainMenu::Command5_Click);
    app_.on(Command6, &QPushButton::clicked, this, &MainMenu::Command6_Click);
    app_.on(mainmenuquillmoorhelp, &QAction::triggered, this, &MainMenu::mainmenuquillmoorhelp_Click);
}

void MainMenu::Command1_Click() { app_.colorchooser.Show(); }

void MainMenu::Command2_Click() { app_.about.Show(); }

void MainMenu::Command3_Click() { app_.outside.openWebAddress(std::string(kVideoChannelAddress)); }

// The paint program finds its own files through its working folder, so it starts in its folder.
void MainMenu::Command4_Click()
{
    const std::string folder = app_.outside.assistantFolder();
    app_.outside.startProgram(folder + "/Quillmoor V1s.exe", folder);
}

void MainMenu::Command5_Click() { app_.quillmoorhelp.Show(); }

void MainMenu::Command6_Click() { app_.defaults.Show(); }

void MainMenu::mainmenuquillmoorhelp_Click() { app_.quillmoorhelp.Show(); }
