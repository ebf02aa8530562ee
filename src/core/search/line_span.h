#pragma once
// Spans of whole lines in a buffer.
#include <algorithm>
#include <cstddef>

#include "core/search/scan.h"

namespace rummix::search {

// The end of the whole lines from b that fit in about `most` bytes of [b, r),
// a stretch of whole lines (a longer first line is taken whole); a CR LF is
// never cut.
inline const char* lines_within(const char* b, const char* r, std::size_t most) {
    const auto n = static_cast<std::ptrdiff_t>(std::max<std::size_t>(most, 1));
    if (r - b <= n) return r;
    const char* x = scan::line_start(b, b + n);
    if (x == b) return r;
    if (x[-1] == '\r' && *x == '\n') ++x;
    return x;
}

// The line that begins at p in a stretch of whole lines ending at r: le is
// its end, the result where the next line begins.
inline const char* after_line(const char* p, const char* r, const char*& le) {
    le = scan::find_line_end(p, r);
    const char* next = le + 1;
    if (*le == '\r' && next < r && *next == '\n') ++next;
    return next;
}

}  // namespace rummix::search
