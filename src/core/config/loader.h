#pragma once
// The configuration file loader: reads RUMMIX.INI line by line over settings
// that already hold their start values; the last line that sets a setting wins.
#include <string>
#include <vector>

#include "base/errors.h"
#include "config/settings.h"

namespace rummix::config {

// A line that could not be applied: its number in the file (the first line
// is 1) and the key whose value failed.
struct LineError {
    Error error;
    long long line = 0;
    std::string key;

    // "7 (SCREEN_TOPEDGE)", for the start-up's message.
    std::string place() const { return std::to_string(line) + " (" + key + ")"; }
};

struct LoadOutcome {
    // Notes for the results window (corrected values), CR LF line ends.
    std::string notes;
    // Lines that could not be applied (a number outside the 16-bit range):
    // each is reported with the start-up's message, and loading went on.
    std::vector<LineError> errors;
    // A configured temp directory could not be written: the message to show,
    // after which the program ends. Loading stopped at that line.
    bool fatal = false;
    std::string fatal_message;
    // The file could not be read at all.
    Error read_error;
};

// Loads the file at program path config_file into s. system_temp_dir is what
// "SET TEMP = SYSTEM" stands for.
LoadOutcome load(const std::string& config_file, Settings& s, const std::string& system_temp_dir);

}  // namespace rummix::config
