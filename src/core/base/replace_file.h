#pragma once
// Replacing a small file whole: the new contents are written to a temporary
// file beside it, flushed and renamed over it, so a failure (a full disk, a
// directory that cannot be written) leaves the old file as it was, never
// empty or half written.
#include <string>
#include <string_view>

#include "base/errors.h"

namespace rummix {

// Writes data as the whole contents of the file at program_path (found
// whatever the letter case of its name; created with the name as written when
// there is none). A file already there keeps its permission bits.
Error replace_file(const std::string& program_path, std::string_view data);

}  // namespace rummix
