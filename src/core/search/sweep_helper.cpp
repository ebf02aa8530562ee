#include "core/search/sweep_helper.h"

namespace rummix::search {

bool SweepHelper::start(const scan::TermFinder& finder, const char* from, const char* to) {
    wait();
    finder_ = &finder;
    from_ = from;
    to_ = to;
    return worker_.post([this] { sweep(); });
}

void SweepHelper::sweep() {
    finds_.clear();
    complete_ = false;
    total_ends_ = 0;
    const char* p = from_;
    const char* const e = to_;
    std::uint64_t ends = 0;
    for (;;) {
        const char* c = scan::find_term_counting(*finder_, p, e, ends);
        if (c == e) {
            complete_ = true;
            total_ends_ = ends;
            return;
        }
        if (finds_.size() >= max_finds_) return;
        finds_.push_back({static_cast<std::size_t>(c - from_), ends});
        // On to the next line: a second find in this one adds nothing.
        const char* le = scan::find_line_end(c, e);
        if (le == e) {  // cannot happen with whole lines; leave the rest to the caller
            finds_.pop_back();
            return;
        }
        p = le + 1;
        if (*le == '\r' && p < e && *p == '\n') ++p;
        ++ends;
    }
}

}  // namespace rummix::search
