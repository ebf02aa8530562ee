#pragma once
// Finding a file's header line (the column titles of a data file, say) for a
// favourite file button, and the test that rejects a header line.
#include <string>

namespace rummix::files {

inline constexpr const char* kBadFile = "Bad File";
inline constexpr const char* kNoFileText = "File does not exist.";
inline constexpr const char* kBinaryText = "Rummix does not handle Binary files.";
inline constexpr const char* kControlCharsText =
    "There were control characters in the header string so it was discarded.";

// Whether the text holds more than three characters whose code is below 32
// (tab included).
bool Has_ControlChars(const std::string& text);

// What Probe_Header found and what it wrote into the Search Results Window.
struct ProbeResult {
    // The header line, empty when none is taken, or kBadFile when the file is
    // missing or refused.
    std::string header;
    // How the results window changes: when replace_window is set its whole
    // text becomes window_text; otherwise window_text is put in front of what
    // it holds. Lines end in CR LF.
    bool replace_window = false;
    std::string window_text;
};

// The header of the file at path (as the program writes paths): lines are
// read one at a time, and the first that holds more than three control
// characters (none taken, with a note), is longer than 258 characters (none
// taken), is the 21st, or is longer than 5 characters is the header; at the
// end of the file it is the last line read. A missing or unreadable file, or
// a path containing ".bin" in any letter case, is refused.
//
// The control characters are counted over the whole line, however long.
// Never holds more than one line's first 258 characters and one read buffer,
// and never waits: a pipe or device is read only as far as it has data ready
// (a line it has not ended yet is judged on what came).
ProbeResult Probe_Header(const std::string& path);

}  // namespace rummix::files
