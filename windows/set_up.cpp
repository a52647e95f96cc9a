#include "set_up.h"

#include "windows/about/about.h"
#include "windows/colour_helper/read_out.h"

void setUpWindows()
{
    ReadOut::setUpScreenReaders();
    About::setUpTitleFont();
}
