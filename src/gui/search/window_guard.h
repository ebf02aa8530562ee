#pragma once
// The results window's rules for the results of a run. The window holds at
// most results::kWindowCapacity characters: a result that would take it past
// that is refused, and the run fails ("Results Buffer Full"). Once it holds
// more than kOverflowThreshold the user is asked whether to go on (the run
// pauses), or, with "search to end" chosen, the window is emptied without
// asking. A line break counts as two characters (CR LF).
#include <cstdint>
#include <string_view>

#include "core/search/search_run.h"

namespace rummix {

class WindowGuard {
public:
    static constexpr std::int64_t kOverflowThreshold = 50500;

    enum class Verdict {
        Refuse,  // it does not fit: the window is left as it is
        Keep,    // it goes into the window
        Ask,     // it goes into the window, which is now past the mark: ask the user
        Empty,   // it went past the mark and the window is emptied without asking
    };

    // A result about to go into the window; search_to_end as chosen now.
    Verdict add(std::string_view text, bool search_to_end);
    // A result too long for the run to hold in memory: gathered whole when the
    // window could hold it (a character takes at most four bytes), else refused.
    search::LongResult long_result(std::uint64_t bytes) const;
    // The user's answer to the question: stop ends the run, otherwise the
    // window was emptied; search_to_end as the dialog left it. True when the
    // window is to be emptied now.
    bool answer(bool stop, bool search_to_end);

    // Characters in the window since the run began or the window was last emptied.
    std::int64_t length() const { return length_; }

private:
    std::int64_t length_ = 0;
};

}  // namespace rummix
