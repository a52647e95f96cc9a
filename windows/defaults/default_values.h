#pragma once

#include <string>
#include <vector>

// What the paint program's defaults file holds, line by line, in plain C++: a line width of 1 or
// more on the first line, and 0 or 1 on the second for whether polygons are filled, as the
// Defaults Changer's labels say. Blanks around a value are allowed.

// What is wrong with the lines' first two values, a sentence a line, each naming the line and what
// it holds ("Line 1, the line width, is "0", not a whole number of 1 or more."); empty where both
// are of their kind.
std::string doubtsAbout(const std::vector<std::string>& lines);
