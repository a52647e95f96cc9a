#include "assistant.h"

#include "windows/about/about.h"
#include "windows/colour_helper/colour_helper.h"
#include "windows/defaults/defaults.h"
#include "windows/help/help.h"
#include "windows/main_menu/main_menu.h"

#include <QGuiApplication>

Assistant::Assistant(Outside& outsideWorld)
    : outside(outsideWorld)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

Assistant::~Assistant() = default;

void Assistant::start()
{
    run([this] { mainmenu.Show(); });
}

void Assistant::windowLeftScreen()
{
    const WindowSlot* windows[] = {&mainmenu, &colorchooser, &quillmoorhelp, &defaults, &about};
    for (const WindowSlot* slot : windows) {
        if (slot->isVisible())
            return;
    }
    outside.end();
}
