#pragma once

// What the windows need of the whole application, set once before the first of them is built:
// the colour helper's read-outs' interface for screen readers, and the About title's font
// substitutes.
void setUpWindows();
