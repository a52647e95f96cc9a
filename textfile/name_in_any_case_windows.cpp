#include "name_in_any_case.h"

namespace textfile {

// Windows finds a file whatever the letter case of its name.
std::string nameInAnyCase(const std::string& path) { return path; }

} // namespace textfile
