#include "core/results/marks.h"

#include <algorithm>

#include "core/results/find.h"

namespace rummix::results {

namespace {

bool breaks_line(char16_t u) { return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029; }

}  // namespace

TermMarks::TermMarks(const std::vector<std::u16string>& terms) {
    for (const std::u16string& typed : terms) {
        if (typed.empty() || std::any_of(typed.begin(), typed.end(), breaks_line)) continue;
        Term t;
        t.folded = fold_upper(typed);
        const std::u16string& p = t.folded;
        t.border.assign(p.size(), 0);
        for (std::size_t i = 1, k = 0; i < p.size(); ++i) {
            while (k > 0 && p[i] != p[k]) k = t.border[k - 1];
            if (p[i] == p[k]) ++k;
            t.border[i] = k;
        }
        terms_.push_back(std::move(t));
    }
}

void TermMarks::find(std::u16string_view line, std::vector<MarkRange>& out) {
    out.clear();
    if (terms_.empty() || line.empty()) return;
    // fold_upper keeps every character in its place, so a place in the
    // folded line is the same place in the line.
    folded_line_ = fold_upper(line);
    const std::u16string& text = folded_line_;
    found_.clear();
    for (const Term& t : terms_) {
        const std::u16string& p = t.folded;
        const std::size_t m = p.size();
        if (m > text.size()) continue;
        for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
            while (k > 0 && text[i] != p[k]) k = t.border[k - 1];
            if (text[i] == p[k]) ++k;
            if (k == m) {
                found_.push_back({i + 1 - m, m});
                k = t.border[m - 1];  // the next occurrence may overlap this one
            }
        }
    }
    if (found_.empty()) return;
    // Each term's occurrences come in order already; with several terms the
    // lists are interleaved.
    if (terms_.size() > 1)
        std::sort(found_.begin(), found_.end(),
                  [](const MarkRange& a, const MarkRange& b) { return a.start < b.start; });
    MarkRange cur = found_.front();
    for (std::size_t i = 1; i < found_.size(); ++i) {
        const MarkRange& r = found_[i];
        if (r.start <= cur.start + cur.length) {
            cur.length = std::max(cur.start + cur.length, r.start + r.length) - cur.start;
        } else {
            out.push_back(cur);
            cur = r;
        }
    }
    out.push_back(cur);
}

}  // namespace rummix::results
