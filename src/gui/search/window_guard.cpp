/*
 * Keeps a running character count for the results window and turns each new result into a verdict,
 * which the caller has to carry out for count and window to agree.
 */
#include "gui/search/window_guard.h"

#include "core/results/find.h"
#include "core/search/text_case.h"

namespace rummix {

WindowGuard::Verdict WindowGuard::add(std::string_view text, bool search_to_end) {
    const std::int64_t chars = search::window_chars(text);
    if (length_ + chars > results::kWindowCapacity) return Verdict::Refuse;
    length_ += chars;
    // Exactly 50500 is still Keep; 50501 is past the mark.
    if (length_ <= kOverflowThreshold) return Verdict::Keep;
    if (!search_to_end) return Verdict::Ask;
    length_ = 0;
    return Verdict::Empty;
}

search::LongResult WindowGuard::long_result(std::uint64_t bytes) const {
    return bytes > 4 * static_cast<std::uint64_t>(results::kWindowCapacity) ? search::LongResult::Refuse
                                                                            : search::LongResult::Whole;
}

bool WindowGuard::answer(bool stop, bool search_to_end) {
    if (!stop) length_ = 0;
    // Going on has just zeroed the count, so this can hold only after a stop.
    if (length_ > kOverflowThreshold && search_to_end) {
        length_ = 0;
        return true;
    }
    return false;
}

}  // namespace rummix
