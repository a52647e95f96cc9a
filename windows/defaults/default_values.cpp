#include "default_values.h"

#include <algorithm>

namespace {

std::string trimmed(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool isWholeNumberFromOne(const std::string& value)
{
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })
        && value.find_first_not_of('0') != std::string::npos;
}

} // namespace

std::string doubtsAbout(const std::vector<std::string>& lines)
{
    std::string doubts;
    const auto value = [&](std::size_t i) { return i < lines.size() ? trimmed(lines[i]) : std::string(); };
    const auto shown = [&](std::size_t i) { return i < lines.size() ? "\"" + lines[i] + "\"" : "missing"; };
    if (!isWholeNumberFromOne(value(0)))
        doubts += "Line 1, the line width, is " + shown(0) + ", not a whole number of 1 or more.\n";
    if (value(1) != "0" && value(1) != "1")
        doubts += "Line 2, whether polygons are filled, is " + shown(1) + ", neither 0 nor 1.\n";
    return doubts;
}
