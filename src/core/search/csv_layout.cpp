#include "core/search/csv_layout.h"

#include <algorithm>
#include <cstring>

#include "core/search/scan.h"
#include "core/search/simd.h"
#include "core/search/text_case.h"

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

// One event of the byte-by-byte walk: a comma (kk counts on) or a line end
// (kk back to 0); see simd::CsvWalk.
inline void walk_event(simd::CsvWalk& s, const char* at, bool comma) {
    const std::int64_t width = at - s.prev;
    s.kk = comma ? s.kk + 1 : 0;
    s.w[s.kk] = std::max(s.w[s.kk], width);
    s.prev = at;
}

}  // namespace

void CsvLayout::measure(std::string_view line) {
    const bool utf8 = counts_code_points(line);
    const char* s = line.data();
    const std::size_t n = line.size();
    std::size_t k = 0, start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] != ',') continue;
        std::int64_t width =
            (utf8 ? chars(s + start, i - start, true) : static_cast<std::int64_t>(i - start)) + 1;
        if (k == widths_.size()) widths_.push_back(0);
        if (width > widths_[k]) widths_[k] = width;
        ++k;
        start = i + 1;
    }
}

void CsvLayout::measure_lines(const char* p, const char* e, bool* short_line) {
    load_acc(0);
    // The vector layer walks whole blocks of plain bytes; what it leaves (a
    // block with a byte above 0x7F, the last few bytes, a line wider than the
    // room for columns) is taken here. The short-line watch rides along.
    simd::MarkWatch watch{p - 1};
    simd::CsvWalk s{acc_.data(), acc_.size() - 1, 0, p - 1, short_line ? &watch : nullptr};
    for (const char* x = p; x < e;) {
        x = simd::csv_walk_blocks(s, x, e);
        if (x >= e) break;
        if (s.kk + 64 > s.room) {
            store_widths();
            load_acc(s.kk + 64);
            s.w = acc_.data();
            s.room = acc_.size() - 1;
            continue;
        }
        // One block (or the last few bytes) byte by byte.
        const auto n = static_cast<std::size_t>(std::min<std::ptrdiff_t>(64, e - x));
        const simd::Masks m = simd::masks_of(x, n);
        std::uint64_t ev = m.comma | m.cr | m.lf;
        if (m.high) ev &= (std::uint64_t(1) << __builtin_ctzll(m.high)) - 1;
        for (std::uint64_t left = ev; left; left &= left - 1) {
            const int j = __builtin_ctzll(left);
            walk_event(s, x + j, (m.comma >> j) & 1);
        }
        if (short_line) watch.block(x, m.cr & ev, m.lf & ev);
        if (!m.high) {
            x += n;
            continue;
        }
        // Up to its first byte above 0x7F a line counts bytes as characters;
        // the line that holds one is measured again whole by measure() (its
        // fields before that byte come out the same).
        const char* at = x + __builtin_ctzll(m.high);
        const char* ls = scan::line_start(p, at);
        const char* le = scan::find_line_end(at, e);
        if (short_line) watch.mark(le);
        store_widths();
        measure(std::string_view(ls, static_cast<std::size_t>(le - ls)));
        load_acc(0);
        s.w = acc_.data();
        s.room = acc_.size() - 1;
        s.kk = 0;
        s.prev = le;
        x = le + 1;
    }
    store_widths();
    if (short_line) *short_line = watch.near;
}

void CsvLayout::load_acc(std::size_t columns) {
    // Room for at least 64 more columns than asked.
    const std::size_t want = std::max(widths_.size(), columns) + 65;
    if (acc_.size() < want) acc_.resize(want);
    std::fill(acc_.begin(), acc_.end(), 0);
    std::copy(widths_.begin(), widths_.end(), acc_.begin() + 1);
}

void CsvLayout::store_widths() {
    std::size_t cols = acc_.size() - 1;
    while (cols > 0 && acc_[cols] == 0) --cols;  // every measured width is 1 or more
    widths_.assign(acc_.begin() + 1, acc_.begin() + 1 + static_cast<std::ptrdiff_t>(cols));
}

void CsvLayout::widen(const std::vector<std::int64_t>& widths) {
    if (widths_.size() < widths.size()) widths_.resize(widths.size(), 0);
    for (std::size_t i = 0; i < widths.size(); ++i) widths_[i] = std::max(widths_[i], widths[i]);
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
        if (blanks < 0 || out.size() + n + static_cast<std::uint64_t>(blanks) > kMostLaidOut)
            return Result::Failed;
        out.append(p, n);
        out.append(static_cast<std::size_t>(blanks), ' ');
        ++k;
        p = comma + 1;
    }
    if (out.size() + static_cast<std::size_t>(e - p) > kMostLaidOut) return Result::Failed;
    out.append(p, static_cast<std::size_t>(e - p));
    return Result::Laid;
}

}  // namespace rummix::search
