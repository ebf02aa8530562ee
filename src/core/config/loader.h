#pragma once
// The configuration file loader: reads RUMMIX.INI line by line over settings
// that already hold their start values; the last line that sets a setting wins.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/config/settings.h"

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
    // The number of a line longer than kMaxLineBytes (0: none). Loading
    // stopped there; the settings of the lines before it stay.
    long long long_line = 0;
    // Loading was asked to stop before the end of the file.
    bool interrupted = false;
};

// The longest line the loader reads. Every line the program writes is far
// shorter; a longer one is damage (or a file that is no configuration, a
// device say), and reading it would cost memory without limit.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

// The note for the results window about a line longer than kMaxLineBytes
// (CR LF line ends).
std::string long_line_note(long long line);

// Loads the file at program path config_file into s. system_temp_dir is what
// "SET TEMP = SYSTEM" stands for. stop, when given, is asked before each
// read; when it answers true loading ends with interrupted set (a file that
// never ends, a device or a pipe, can thus be given up).
LoadOutcome load(const std::string& config_file, Settings& s, const std::string& system_temp_dir,
                 const std::function<bool()>& stop = {});

}  // namespace rummix::config
