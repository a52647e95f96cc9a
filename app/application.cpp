#include "application.h"

#include "forms/window_kinds.h"
#include "windows/about/about.h"
#include "windows/colour_helper/read_out.h"
#include "windows/pictures.h"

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
    ReadOut::setUpScreenReaders();
    About::setUpTitleFont();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(pictures::icon())));
}
