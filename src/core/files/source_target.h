#pragma once
// Rules of the SOURCE and TARGET files that need no window: the file dialogs'
// filter, the change rule of the SOURCE box, and moving the results window's
// text to the target file with the messages of its failures.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state.h"
#include "base/errors.h"

namespace rummix::files {

// The filter of the source and target file dialogs ("Description|pattern|...").
inline constexpr const char* kFileFilter =
    "All Files (*.*)|*.*|Text (*.txt)|*.txt|Rummix (*.rmx)|*.rmx|HTM (*.htm)|*.htm|"
    "Delimited (*.csv)|*.csv|Data (*.dat)|*.dat|";

// One entry of a file dialog's list of file types: the description the user
// reads, exactly as the filter writes it, and the name patterns it shows.
// "*.*" shows every file, names without a "." too, as users of the filter
// expect; so it is given as "*".
struct FilterEntry {
    std::string description;
    std::vector<std::string> patterns;
};

// The entries of a filter "Description|pattern;pattern|Description|...",
// in order (a trailing "|" or an unpaired description adds none).
std::vector<FilterEntry> filter_entries(std::string_view filter);

// A change of the SOURCE box's text: with automatic detection on and Sentence
// mode off, a name ending in ".CSV" (any letter case) switches Comma
// Delimited mode on and any other name switches it off again. Returns the
// processing-mode panel's new text when the mode changed.
std::optional<std::string> source_change_rule(AppState& state, const std::string& text);

// The four ways of moving the results to the target file.
enum class Transfer { CopyButton, CopyMenu, AppendButton, AppendMenu };

// The location text each sets while it runs.
const char* transfer_location(Transfer how);

// The message a failure shows: the error's description, CR LF, and (except
// for the Copy to button) the location text.
std::string transfer_message(Transfer how, const Error& e);

// Copy: the target file holds window_text + CR LF afterwards, written beside
// it and renamed over it, so a failure leaves the old file whole. Append:
// window_text + CR LF added at its end (the file is made when missing); a
// failure part-way cuts it back to its former length.
Error transfer_results(Transfer how, const std::string& target_path, const std::string& window_text);

}  // namespace rummix::files
