#pragma once
// A scratch file without a name: it takes no room in a directory listing and
// goes with its last descriptor, however the program ends.
#include <string>

#include "base/errors.h"

namespace rummix {

// Makes such a file in dir, open for reading and writing, into fd.
Error make_unnamed_file(const std::string& dir, int& fd);

}  // namespace rummix
