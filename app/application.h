#pragma once

// Everything the assistant sets for the whole application, in one place, once, after the
// application object exists and before the first window: the style and the screen readers'
// interfaces every window relies on, the About title's font substitutes and the windows' icon.
// main() calls it, and so does every test that builds windows.
void setUpApplication();
