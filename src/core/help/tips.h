#pragma once
// Tips of the day: which tip the tips window shows, read from the tips file
// (one tip a line, the list ended by a line holding "ENDOFTIPS") at the
// position the counter file keeps, and the counter written back.
#include <string>

#include "core/base/errors.h"

namespace rummix::help {

inline constexpr const char* kTipsFileName = "tips.txt";
inline constexpr const char* kTipCounterFileName = "tipcnt.txt";
inline constexpr const char* kNoTipText = "xxxx";

// The locations of the tips window's steps, under which their failures are
// reported.
inline constexpr const char* kTipsCounterLocation = " in Tips of the Day/(10)";
inline constexpr const char* kTipsOpenLocation = "Tips of the Day/(11)";
inline constexpr const char* kTipsReadLocation = "Tips of the Day/(12)";
inline constexpr const char* kNextTipLocation = "next_tip_Click in Tips of the Day";
inline constexpr const char* kDoneTipLocation = "Done with Tip of the Day";
inline constexpr const char* kCheckTipsLocation = "Check Show Tips";
inline constexpr const char* kEnableTipsLocation = "OptionShowTips_Click";

std::string tips_file_path(const std::string& program_dir);
std::string tip_counter_path(const std::string& program_dir);

// The tip to show.
struct TipChoice {
    // The tip's number from 1, as far as it was settled when a failure ended
    // the choice (the counter's number, or 1 before it was read).
    int number = 1;
    // Whether a tip was found; when not, text is "xxxx" (a list with no tip
    // at the place asked for and no "ENDOFTIPS" to go round at).
    bool found = false;
    std::string text;
    // A failure ends the choice: the file that could not be opened or read,
    // or a counter beyond the 16-bit range (6, "Overflow"); its location is
    // that of the step it happened in.
    Error error;
};

// Reads the counter file (empty: tip 1; otherwise the number its first line
// begins with, 0 when it begins with none) and then the tips file up to that
// tip. At an "ENDOFTIPS" line (any letter case) the list goes round to tip 1;
// a list that holds no tip before its "ENDOFTIPS" goes round only once and
// gives "xxxx", so it cannot read for ever. Only the chosen tip's line is kept,
// and of it at most its first 8192 bytes (cut at a character boundary).
TipChoice choose_tip(const std::string& program_dir);

// The number the counter file gets after tip number was shown: the next one
// (tip 1 again past the 16-bit range).
int next_tip_number(int number);

// Writes number as the only line of the counter file, the program's own file
// (write_own_file: written beside it and renamed over it, so a failed write
// leaves the old counter as it was, and never through a link).
Error write_tip_counter(const std::string& program_dir, int number);

}  // namespace rummix::help
