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

// What a change of an option box's text does: the setting it gives (nullopt:
// the text is refused and the setting keeps its value) and whether the box's
// Save Setting button is then enabled (nullopt: it stays as it was).
struct OptionBoxChange {
    std::optional<int> value;
    std::optional<bool> save_enabled;
};
// CSV record spacing: a spacing of 0 cannot be saved, one above 0 can; a
// negative one leaves the button as it was.
OptionBoxChange csv_spacing_change(std::string_view text);
// Status interval: every accepted value can be saved.
OptionBoxChange status_interval_change(std::string_view text);

// The values in force when the dialog closes. OK: a CSV spacing of 0 becomes
// 5 and a status interval of 0 becomes 50. Cancel keeps the changes made, but
// still turns an interval of 0 into 50, as 0 would leave a search without
// status updates.
int csv_spacing_on_ok(int spacing);
int status_interval_on_close(int interval);

}  // namespace rummix
