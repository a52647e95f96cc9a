#include "qt_arguments.h"

std::string qtArgument(int argc, char* argv[], std::string_view name)
{
    std::string value;
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        if (word.starts_with("--"))
            word.remove_prefix(1);
        if (!word.starts_with('-') || word.substr(1, name.size()) != name)
            continue;
        const std::string_view rest = word.substr(1 + name.size());
        if (rest.empty() && i + 1 < argc)
            value = argv[++i];
        else if (rest.starts_with('='))
            value = std::string(rest.substr(1));
    }
    return value;
}
