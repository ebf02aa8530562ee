#pragma once
// The files handed to the word processor and the spreadsheet program.
#include <string>

#include "base/errors.h"

namespace rummix::web {

// Makes the file at program path hold text followed by CR LF, creating it or
// replacing what it held (replace_file: a failure leaves the old file whole).
Error write_send_file(const std::string& program_path, const std::string& text);

// Copies the file from to the file to, replacing it (copy_file_replacing on
// the host paths): copying a file onto itself, under another spelling of its
// path, leaves it whole, and a missing source is 53.
Error copy_replacing(const std::string& from, const std::string& to);

// Whether two program paths name the same directory on the host (whatever the
// spelling and letter case). False when either is missing.
bool same_directory(const std::string& a, const std::string& b);

}  // namespace rummix::web
