#pragma once
// rummix-find --show-config: the settings a configuration file puts in force.
#include <ostream>
#include <string>

namespace rummix::cli {

// Loads config_file over the start values, as the start-up does, and prints
// one "KEY = value" line per setting to out. The loader's notes go to err
// (unless quiet), one line each. Returns 0, or 2 when the file cannot be read
// or the loader reported an error (its message is printed on err as lines:
// a line too long to read, a number out of range), or 130 when interrupted.
// Whether out could be written is the caller's to check.
int show_config(const std::string& config_file, std::ostream& out, std::ostream& err, bool quiet);

// Writes a text with CR LF (or lone CR / LF) line ends to err as LF-ended lines.
void write_lines(std::ostream& err, const std::string& text);

}  // namespace rummix::cli
