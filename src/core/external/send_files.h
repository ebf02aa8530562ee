#pragma once
// The files handed to the word processor and the spreadsheet program.
#include <string>

#include "core/base/errors.h"

namespace rummix::web {

// Makes the program's own file at program path (temp.txt, temp.csv: in the
// temp or program directory, which others may write) hold text followed by
// CR LF: write_own_file, so a link or a file of another user at that name
// stops it and a failure leaves the old file whole.
Error write_send_file(const std::string& program_path, const std::string& text);

// Makes the program's own file at program path to a copy of the file from
// (copy_own_file on the host paths); a missing source is 53.
Error copy_send_file(const std::string& from, const std::string& to);

// Whether two program paths name the same directory on the host (whatever the
// spelling and letter case). False when either is missing.
bool same_directory(const std::string& a, const std::string& b);

}  // namespace rummix::web
