#include "core/search/sweep_helper.h"

#include <memory>

namespace rummix::search {

void sweep_lines(const scan::TermFinder& finder, const char* from, const char* to, std::size_t max_finds,
                 SweepNotes& notes, Matcher* only) {
    notes.finds.clear();
    notes.complete = false;
    notes.total_ends = 0;
    const char* p = from;
    std::uint64_t ends = 0;
    for (;;) {
        const char* c = scan::find_term_counting(finder, p, to, ends);
        if (c == to) {
            notes.complete = true;
            notes.total_ends = ends;
            return;
        }
        if (notes.finds.size() >= max_finds) return;
        // On to the next line: a second find in this one adds nothing.
        const char* le = scan::find_line_end(c, to);
        if (le == to) return;  // cannot happen with whole lines; leave the rest to the caller
        const char* ls = only ? scan::line_start(p, c) : p;
        if (!only || only->test(std::string_view(ls, static_cast<std::size_t>(le - ls))))
            notes.finds.push_back({static_cast<std::size_t>(c - from), ends});
        p = le + 1;
        if (*le == '\r' && p < to && *p == '\n') ++p;
        ++ends;
    }
}

BlockJob sweep_job(const scan::TermFinder& finder, std::size_t max_finds, const Matcher* only) {
    // Copies: the run may choose another finder while the helper sweeps, and
    // a matcher tests with a scratch buffer of its own.
    auto f = std::make_shared<const scan::TermFinder>(finder);
    auto m = only ? std::make_shared<Matcher>(*only) : nullptr;
    return [f, m, max_finds](const char* from, const char* to, std::uint64_t /*from_off*/,
                             std::unique_ptr<BlockWork>& result) {
        auto* swept = dynamic_cast<SweptBlock*>(result.get());
        if (!swept) {
            result = std::make_unique<SweptBlock>();
            swept = static_cast<SweptBlock*>(result.get());
        }
        sweep_lines(*f, from, to, max_finds, swept->notes, m.get());
    };
}

bool SweepHelper::start(const scan::TermFinder& finder, const char* from, const char* to) {
    wait();
    return worker_.post([this, &finder, from, to] { sweep_lines(finder, from, to, max_finds_, notes_); });
}

}  // namespace rummix::search
