/*
 * Counts lines as a search passes over them and prepares a status when the interval is reached.
 * Lines come one at a time or in stretches; a stretch that crosses the interval makes one update,
 * for the last line it falls on, and last_due carries the remainder into the next stretch. An
 * update fills the shared Status and raises a flag that due() lowers, so updates nobody collects
 * merge into the latest. start comes before the first count, since percent and time are measured
 * from what it sets.
 */
#include "core/search/status_count.h"

#include <algorithm>
#include <cmath>

#include "core/search/scan.h"

namespace rummix::search {

void StatusCount::start(FileOffset length, std::function<FileOffset()> source_at) {
    length_ = length;
    source_at_ = std::move(source_at);
    start_time_ = clock_();
}

// Percent done at a read position, counted in 128-byte units.
std::uint64_t StatusCount::percent_at(FileOffset offset) const {
    if (length_ == 0) return 0;
    if (source_at_) offset = std::min(source_at_(), length_);
    // The product is taken in 128 bits because an offset times 100 can overflow 64. With length
    // 1000, offset 500 rounds down to 384 and gives 38; offset 1000 gives only 89, so final() sets
    // 100 itself.
    __extension__ typedef unsigned __int128 u128;
    return static_cast<std::uint64_t>(static_cast<u128>(offset / 128 * 128) * 100 / length_);
}

void StatusCount::update(LineCount at_line, FileOffset offset) {
    status_.lines_searched = shown(at_line);
    status_.lines_found = shown(found_);
    status_.percent = std::to_string(percent_at(offset));
    status_.elapsed = elapsed_text(clock_() - start_time_);
    due_ = true;
}

LineCount StatusCount::last_due(LineCount n) {
    const auto iv = static_cast<LineCount>(interval_);
    // Updates fall on lines first, first + iv, ... of the stretch; the last counts.
    const LineCount first = since_update_ >= iv ? 1 : iv - since_update_;
    const LineCount last = first + (n - first) / iv * iv;
    since_update_ = n - last;
    return last;
}

bool StatusCount::lines_unread(LineCount n, FileOffset p_off, FileOffset q_off) {
    if (n == 0 || interval_ <= 0 || since_update_ + n < static_cast<LineCount>(interval_)) {
        lines_ += n;
        since_update_ += n;
        return true;
    }
    // Tested before any count changes, so that after false the same lines can still be counted
    // through lines().
    if (percent_at(p_off) != percent_at(q_off)) return false;
    const LineCount before = lines_;
    lines_ += n;
    update(before + last_due(n), q_off);
    return true;
}

void StatusCount::lines_due(const char* p, const char* q, LineCount n, FileOffset p_off) {
    const LineCount last = last_due(n);
    // Just after the end of line `last`; only its percent done is shown, so
    // when the percent is the same all over the stretch there is no need
    // to look for the line.
    const char* at = q;
    const FileOffset q_off = p_off + static_cast<FileOffset>(q - p);
    const bool same_percent = percent_at(p_off) == percent_at(q_off);
    for (LineCount k = same_percent ? 0 : n - last; k > 0; --k) {
        // Steps back over the line's end, CR LF as one, so the search for the line's start begins
        // within that line.
        const char* t = at - 1;
        if (*t == '\n' && t > p && t[-1] == '\r') --t;
        at = scan::line_start(p, t);
    }
    const LineCount before = lines_;
    lines_ += n;
    update(before + last, p_off + static_cast<FileOffset>(at - p));
}

const Status* StatusCount::due() {
    if (!due_) return nullptr;
    due_ = false;
    return &status_;
}

const Status& StatusCount::final() {
    due_ = false;
    status_.lines_searched = shown(lines_);
    status_.lines_found = shown(found_);
    status_.percent = "100";
    return status_;
}

const Status& StatusCount::final_at(FileOffset offset) {
    final();
    status_.percent = std::to_string(percent_at(offset));
    return status_;
}

std::string elapsed_text(double seconds) {
    // Written as a negation so that NaN becomes 0 as well as negative times.
    if (!(seconds > 0)) seconds = 0;
    // A hair added so that 0.29 s is 29 hundredths, not 28.999...
    auto h = static_cast<std::int64_t>(std::floor(seconds * 100 + 1e-7));
    std::string s = std::to_string(h / 100);
    int frac = static_cast<int>(h % 100);
    // 3.4 s is 340 hundredths, so frac is 40 and its last 0 is dropped; 0.05 s keeps the 0 before
    // the 5.
    if (frac != 0) {
        s += '.';
        s += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0) s += static_cast<char>('0' + frac % 10);
    }
    return s;
}

std::string status_text(const Status& s) {
    return "SEARCH STATUS:     Lines Searched:  " + std::to_string(s.lines_searched) +
           "     %Done: " + s.percent + "    Time: " + s.elapsed;
}

std::string final_status_text(const Status& s) {
    return status_text(s) + "    Lines Found:   " + std::to_string(s.lines_found);
}

std::string failure_status_text(const Status& s) {
    return "STATUS:     Lines Searched:  " + std::to_string(s.lines_searched) + "     %Done: " + s.percent +
           "    Time: " + s.elapsed + "    Lines Found: " + std::to_string(s.lines_found);
}

}  // namespace rummix::search
