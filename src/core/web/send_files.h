#pragma once
// The files handed to the word processor and the spreadsheet program.
#include <string>

#include "base/errors.h"

namespace rummix::web {

// Writes text followed by CR LF to the file at program path, creating it or
// emptying it first.
Error write_send_file(const std::string& program_path, const std::string& text);

// Copies the file from to the file to, replacing it. The copy is written to a
// temporary file beside the target and renamed over it, so copying a file onto
// itself (under another spelling of its path) leaves it whole. The source's
// errors come first: a missing source is 53.
Error copy_replacing(const std::string& from, const std::string& to);

// Whether two program paths name the same directory on the host (whatever the
// spelling and letter case). False when either is missing.
bool same_directory(const std::string& a, const std::string& b);

}  // namespace rummix::web
