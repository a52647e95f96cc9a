#include "assistant.h"

#include <QGuiApplication>

Assistant::Assistant(Outside& outsideWorld)
    : outside(outsideWorld)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

Assistant::~Assistant() = default;

void Assistant::windowLeftScreen()
{
    const WindowSlot* windows[] = {&mainmenu, &colorchooser, &quillmoorhelp, &defaults, &about};
    for (const WindowSlot* slot : windows) {
        if (slot->isVisible())
            return;
    }
    outside.end();
}
