#pragma once
// Finding a term inside the results window's text, and the window's size rule
// for text put into it. Texts are the window's own characters (UTF-16 code
// units, one per line break), so every position here is a position in the
// window: a selection start, a caret, a length.
#include <cstdint>
#include <string_view>

namespace rummix::results {

// The results window holds at most this many characters, each line break
// counted as two (CR LF), as the search counts what it puts there.
inline constexpr std::int64_t kWindowCapacity = 65535;

// The text with every letter in its upper case by the Unicode simple mapping,
// which maps one character to one character: the folded text has the same
// length as the text, so a place found in it is the same place in the text
// (ß stays ß rather than growing into SS). Unpaired surrogates stay as they are.
std::u16string fold_upper(std::u16string_view text);

// What one find decided.
struct FindOutcome {
    bool caret_to_top = false;  // the find began afresh: the caret goes to the very start first
    bool found = false;
    std::int64_t selection_start = 0;  // from 0
    std::int64_t selection_length = 0;
};

// One find of term in text, letter case ignored. next_start is the program's
// next search start: 0 means "from the top" (it becomes 1 and the caret goes
// to the top), otherwise the one-based position where the find begins. A find
// that reaches the end without a match looks once more from the first
// character. On a match next_start becomes the position just behind it; when
// there is none it stays 1. An empty term finds nothing. Linear in the sizes
// of text and term whatever they hold.
FindOutcome find_in_results(std::u16string_view text, std::u16string_view term, std::int64_t& next_start);

// The characters text takes in the window, each line break counted as two and
// each character outside the basic plane (a surrogate pair) as one.
std::int64_t window_length(std::u16string_view text);

// How many code units from the start of insert fit into a window that holds
// `held` characters once `replaced` of them (the selection) are gone: the
// longest prefix that keeps the window within its capacity and does not split
// a surrogate pair.
std::size_t fitting_prefix(std::int64_t held, std::int64_t replaced, std::u16string_view insert);

}  // namespace rummix::results
