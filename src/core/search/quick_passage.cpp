#include "core/search/quick_passage.h"

#include "core/search/match.h"
#include "core/search/record_handler.h"
#include "core/search/run_core.h"
#include "core/search/scan.h"

namespace rummix::search {

void quick_passage(RunCore& core, RecordHandler& handler, const char* p, const char* r, Budget& budget) {
    const Mode mode = core.live.mode;
    if (!handler.passage_begins(p, r, budget)) return;
    const char* const start = p;
    const char* s = p;      // [p, s) holds no find (p may lag behind where records stay open)
    LineCount pending = 0;  // line ends in [p, s)
    while (s < r) {
        if (handler.pass_noted(s)) {
            p = s;
        } else {
            const char* const lim = handler.limit(s, r);
            LineCount ends = 0;  // in [s, the start of c's line)
            const char* const c = handler.next_candidate(s, lim, ends);
            const char* const ls = c == lim ? lim : scan::line_start(s, c);
            p = handler.pass_clear(p, s, ls, ends, pending);
            core.src.consume_to(p);
            s = ls;
            if (c != lim) {
                s = p = handler.take_record(p, c, r);
                pending = 0;
                if (!core.keeps_going() || core.live.mode != mode) break;
            }
        }
        if (p > start && budget.spent()) break;
    }
    handler.passage_ends(p, s, r);
}

const char* next_candidate(const Matcher& matcher, const char* s, const char* lim, LineCount& ends) {
    if (const scan::TermFinder* f = matcher.finder()) return scan::find_term_counting(*f, s, lim, ends);
    const auto& cand = matcher.candidates();
    const char* c = scan::find_any(s, lim, cand.data(), static_cast<int>(cand.size()));
    // An LF candidate (a term with a line end in it) that closes a CR LF
    // belongs to the line the CR ends: it is looked at from the CR, so that
    // the CR LF is counted once.
    if (c != lim && *c == '\n' && c > s && c[-1] == '\r') --c;
    ends = scan::count_line_ends(s, c);
    return c;
}

}  // namespace rummix::search
