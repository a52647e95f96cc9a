#pragma once

#include <string>
#include <string_view>

// The value of one of Qt's own options on the command line, given as "-name value", "--name value"
// or "-name=value"; the last wins, and empty where none is given. Qt itself takes all three forms.
std::string qtArgument(int argc, char* argv[], std::string_view name);
