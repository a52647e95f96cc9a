#include "application.h"

#include "forms/window_kinds.h"
#include "windows/pictures.h"
#include "windows/set_up.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

void setUpApplication()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setUpWindowKinds();
    setUpWindows();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(pictures::icon())));
}
