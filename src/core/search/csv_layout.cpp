#include "search/csv_layout.h"

#include <algorithm>
#include <cstring>

#include "search/record_scan.h"
#include "search/scan.h"
#include "search/text_case.h"

namespace rummix::search {

namespace {

// Characters in [p, p + n): bytes, or code points when the line is UTF-8.
inline std::int64_t chars(const char* p, std::size_t n, bool utf8) {
    if (!utf8) return static_cast<std::int64_t>(n);
    std::int64_t c = 0;
    for (std::size_t i = 0; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) ++c;
    return c;
}

inline bool counts_code_points(std::string_view line) { return !is_ascii(line) && is_valid_utf8(line); }

}  // namespace

void CsvLayout::measure(std::string_view line) {
    const bool utf8 = counts_code_points(line);
    const char* s = line.data();
    const std::size_t n = line.size();
    std::size_t k = 0, start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] != ',') continue;
        std::int64_t width = (utf8 ? chars(s + start, i - start, true) : static_cast<std::int64_t>(i - start)) + 1;
        if (k == widths_.size()) widths_.push_back(0);
        if (width > widths_[k]) widths_[k] = width;
        ++k;
        start = i + 1;
    }
}

void CsvLayout::measure_lines(const char* p, const char* e) {
    // Walks the commas and line ends of each 64-byte block. Up to the first
    // byte above 0x7F a line counts bytes as characters; a line that holds
    // one is measured again whole by measure() (the fields before that byte
    // come out the same).
    std::size_t k = 0;
    const char* field = p;  // start of the current field
    const char* line = p;   // start of the current line
    const char* x = p;
    while (x < e) {
        const auto n = static_cast<std::size_t>(std::min<std::ptrdiff_t>(64, e - x));
        std::uint64_t m = record_scan::csv_event_mask(x, n);
        const char* next = x + n;
        for (; m; m &= m - 1) {
            const char* at = x + __builtin_ctzll(m);
            const char c = *at;
            if (c == ',') {
                const auto width = static_cast<std::int64_t>(at - field) + 1;
                if (k == widths_.size()) widths_.push_back(0);
                if (width > widths_[k]) widths_[k] = width;
                ++k;
                field = at + 1;
            } else if (c == '\r' || c == '\n') {
                k = 0;
                field = line = at + 1;
            } else {
                const char* end = scan::find_line_end(at, e);
                measure(std::string_view(line, static_cast<std::size_t>(end - line)));
                k = 0;
                field = line = next = end + 1;
                break;
            }
        }
        x = next;
    }
}

bool CsvLayout::is_short(std::string_view line) {
    if (line.size() > 8) return false;  // 2 characters take at most 8 bytes
    return chars(line.data(), line.size(), counts_code_points(line)) < 3;
}

CsvLayout::Result CsvLayout::lay_out(std::string_view line, int spacing, std::string& out) const {
    const bool utf8 = counts_code_points(line);
    if (is_short(line)) return Result::Blank;
    out.clear();
    const char* p = line.data();
    const char* e = p + line.size();
    std::size_t k = 0;
    while (p < e) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(e - p)));
        if (!comma) break;
        const auto n = static_cast<std::size_t>(comma - p);
        const std::int64_t len = chars(p, n, utf8);
        std::int64_t width = k < widths_.size() ? widths_[k] : 0;
        width = std::max(width, len + 1);
        const std::int64_t blanks = width + spacing - len;
        if (blanks < 0) return Result::Failed;
        out.append(p, n);
        out.append(static_cast<std::size_t>(blanks), ' ');
        ++k;
        p = comma + 1;
    }
    out.append(p, static_cast<std::size_t>(e - p));
    return Result::Laid;
}

}  // namespace rummix::search
