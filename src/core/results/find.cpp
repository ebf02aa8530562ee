/*
 * Finds a term by folding both text and term to upper case and running one linear matcher over the
 * folded copies, so a match position needs no translation back. The caller keeps next_start
 * between finds: each find reads it as its starting point and rewrites it for the next one. The
 * capacity functions at the end share one way of counting, so window_length yields numbers that
 * fitting_prefix can take as held and replaced.
 */
#include "core/results/find.h"

#include <string>
#include <vector>

#include "core/search/text_case.h"

namespace rummix::results {

namespace {

bool high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The first place of pattern in text at or after from (npos when none), by
// Knuth-Morris-Pratt: a term of many repeats against a long text of the same
// character stays linear, so no find in a full window takes long.
std::size_t find_from(std::u16string_view text, std::u16string_view pattern, std::size_t from) {
    const std::size_t m = pattern.size();
    // Testing from against the size first keeps the unsigned subtraction from wrapping.
    if (m == 0 || from > text.size() || text.size() - from < m) return std::u16string_view::npos;
    // border[i] is the length of the longest proper prefix that also ends at i: "ABAB" gives 0, 0,
    // 1, 2. On a mismatch k falls back through it and i never moves back.
    std::vector<std::size_t> border(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
        if (pattern[i] == pattern[k]) ++k;
        border[i] = k;
    }
    for (std::size_t i = from, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != pattern[k]) k = border[k - 1];
        if (text[i] == pattern[k]) ++k;
        if (k == m) return i + 1 - m;
    }
    return std::u16string_view::npos;
}

}  // namespace

std::u16string fold_upper(std::u16string_view text) {
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t u = out[i];
        if (u < 0x80) {
            if (u >= 'a' && u <= 'z') out[i] = static_cast<char16_t>(u - 32);
        } else if (high_surrogate(u) && i + 1 < out.size() && low_surrogate(out[i + 1])) {
            // The pair D801 DC28 gives 0x10000 + 0x400 + 0x28 = 0x10428.
            const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(out[i + 1]) - 0xDC00);
            const char32_t up = search::upper_code_point(c);
            if (up >= 0x10000) {  // stays a pair, so the length holds
                out[i] = static_cast<char16_t>(0xD800 + ((up - 0x10000) >> 10));
                out[i + 1] = static_cast<char16_t>(0xDC00 + ((up - 0x10000) & 0x3FF));
            }
            ++i;
        } else if (!high_surrogate(u) && !low_surrogate(u)) {
            const char32_t up = search::upper_code_point(u);
            // An upper case outside the basic plane would need two units, so such a character
            // stays as it is.
            if (up < 0x10000 && !(up >= 0xD800 && up <= 0xDFFF)) out[i] = static_cast<char16_t>(up);
        }
    }
    return out;
}

FindOutcome find_in_results(std::u16string_view text, std::u16string_view term, std::int64_t& next_start) {
    FindOutcome out;
    if (next_start == 0) {
        next_start = 1;
        out.caret_to_top = true;
    }
    const std::u16string folded_term = fold_upper(term);
    // By now a next_start of 0 has already become 1, even for an empty term.
    if (folded_term.empty()) return out;
    const std::u16string folded = fold_upper(text);

    auto select = [&](std::size_t at) {
        out.found = true;
        out.selection_start = static_cast<std::int64_t>(at);
        out.selection_length = static_cast<std::int64_t>(folded_term.size());
        // One-based: a match at 4 of length 3 gives 8, which is index 7, so successive matches
        // never overlap.
        next_start = out.selection_start + 1 + out.selection_length;
    };

    const std::size_t from = next_start > 0 ? static_cast<std::size_t>(next_start - 1) : 0;
    std::size_t at = find_from(folded, folded_term, from);
    if (at == std::u16string_view::npos) {
        // Set before the second search, so it stays 1 if that fails too; select overwrites it on a
        // match.
        next_start = 1;
        at = find_from(folded, folded_term, 0);
    }
    if (at != std::u16string_view::npos) select(at);
    return out;
}

std::int64_t window_length(std::u16string_view text) {
    std::int64_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u == u'\n')
            n += 2;
        else if (!low_surrogate(u) || i == 0 || !high_surrogate(text[i - 1]))
            n += 1;
    }
    return n;
}

std::size_t fitting_prefix(std::int64_t held, std::int64_t replaced, std::u16string_view insert) {
    // With room 5, "ab\ncd" costs 1 + 1 + 2 + 1 and 4 units fit; a negative room yields 0.
    std::int64_t room = kWindowCapacity - (held - replaced);
    std::size_t i = 0;
    while (i < insert.size()) {
        const char16_t u = insert[i];
        const bool pair = high_surrogate(u) && i + 1 < insert.size() && low_surrogate(insert[i + 1]);
        const std::int64_t cost = u == u'\n' ? 2 : 1;
        if (cost > room) break;
        room -= cost;
        i += pair ? 2 : 1;
    }
    return i;
}

}  // namespace rummix::results
