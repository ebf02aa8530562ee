#pragma once
// Rules of the file processing options that need no window: the mode text
// shown in the status bar, and the value of a whole-number option box.
#include <optional>
#include <string>
#include <string_view>

namespace rummix {

// The mode text for panel 5 of the status bar after the options are
// confirmed. Starting from "Mode: Text Normal", each of these that holds
// replaces it, the last one winning: CSV with auto-detect -> "Mode: CSV/Auto";
// neither CSV nor Sentence, with auto-detect -> "Mode: Text/Auto"; CSV without
// auto-detect -> "Mode: CSV"; Sentence -> "Mode: Sentence".
std::string processing_mode_text(bool sentence_mode, bool csv_mode, bool auto_detect);

// The value a whole-number option box (status interval, CSV record spacing)
// gives: the number its text begins with, rounded halves to even; 0 when the
// text does not begin with a number. nullopt when that value does not fit the
// 16-bit setting it feeds (-32768 .. 32767); the caller refuses such text.
std::optional<int> option_box_value(std::string_view text);

}  // namespace rummix
