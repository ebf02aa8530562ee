#pragma once
// Rules of the SOURCE and TARGET files that need no window: the file dialogs'
// filter, the change rule of the SOURCE box, and moving the results window's
// text to the target file with the messages of its failures.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/state.h"
#include "core/base/errors.h"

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

// The location each names in its failure message.
const char* transfer_location(Transfer how);

// The message a failure shows: the error's description, CR LF, and (except
// for the Copy to button) the location text.
std::string transfer_message(Transfer how, const Error& e);

// Where a paragraph of the results window came from, kept beside the window
// for each paragraph that a search put there and whose text does not give
// its bytes back (search/result_text.h): the bytes it shows, what ended it
// in the results, and its number in the run of paragraphs the results made
// (a paragraph that followed it there has the next number).
struct ParagraphOrigin {
    std::string bytes;
    std::string after;
    std::uint64_t serial = 0;
};

// A paragraph of the results window when the results are transferred: its
// text as UTF-8, and the origin kept with it (nullptr for none).
struct WindowParagraph {
    std::string text;
    const ParagraphOrigin* origin = nullptr;
};

// The bytes of the results window: the results as they were found, and the
// window's own text (as UTF-8) where the user typed or pasted. A paragraph
// is written as the bytes of an origin when its text is exactly what those
// bytes show: its own origin, or else the one a paragraph above it carried
// without showing it (splitting a paragraph, by Enter or a stamp at its
// start, leaves the origin with the upper part). Paragraphs are joined by
// CR LF, except that two paragraphs written from consecutive origins are
// joined by what stood between them in the results.
std::string window_bytes(const std::vector<WindowParagraph>& paragraphs);

// Whether the target path names the source file: the same file under any
// name (device and inode compared), or the same path when neither exists.
bool target_is_source(const std::string& source_path, const std::string& target_path);

// Copy: the target file holds window_data + CR LF afterwards, written beside
// it and renamed over it, so a failure leaves the old file whole. Append:
// window_data + CR LF added at its end (the file is made when missing); a
// failure part-way cuts it back to its former length. A target that is the
// source file is refused before anything is written, with number 75 and
// "<target path>: input file is also the output", as a search refuses it.
Error transfer_results(Transfer how, const std::string& target_path, const std::string& source_path,
                       const std::string& window_data);

}  // namespace rummix::files
