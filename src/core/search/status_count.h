#pragma once
// The run's progress: lines searched, lines found, percent done and time, and
// when the status is due to be shown again (every so many lines).
#include <cstdint>
#include <functional>
#include <string>

namespace rummix::search {

// A count of lines. Lines are counted as they end, so a line's number is the
// count of lines up to and including it.
using LineCount = std::uint64_t;
// A byte position in the source, counted from its start.
using FileOffset = std::uint64_t;

// Progress as the status texts show it.
struct Status {
    std::int64_t lines_searched = 0;
    std::int64_t lines_found = 0;
    std::string percent;  // "" until the first update; digits after it
    std::string elapsed;  // "" until the first update; "12", "3.4", "0.05"
};

// A count as the status and the sink show it.
inline std::int64_t shown(LineCount n) { return static_cast<std::int64_t>(n); }

class StatusCount {
public:
    // interval is read at every count (it may change while the run goes on):
    // an update falls due every interval lines; 0 or less, never.
    StatusCount(std::function<double()> clock, const int& interval)
        : clock_(std::move(clock)), interval_(interval) {}

    // The source's length (0 when unknown) and the start of the time shown.
    // source_at, when given, says how far into the source's own bytes the
    // run is (a compressed source), and the percent done follows it rather
    // than the offsets of the lines.
    void start(FileOffset length, std::function<FileOffset()> source_at = {});

    LineCount lines() const { return lines_; }
    LineCount found() const { return found_; }
    void add_found() { ++found_; }

    // One line that ends at offset end.
    void line(FileOffset end) {
        ++lines_;
        ++since_update_;
        if (interval_ > 0 && since_update_ >= static_cast<LineCount>(interval_)) {
            since_update_ = 0;
            update(lines_, end);
        }
    }
    // The n whole lines of [p, q), whose bytes stand at p_off on in the
    // source; an update that falls due among them shows the percent done at
    // the end of the last line of them that it falls on.
    void lines(const char* p, const char* q, LineCount n, FileOffset p_off) {
        if (n > 0 && interval_ > 0 && since_update_ + n >= static_cast<LineCount>(interval_))
            return lines_due(p, q, n, p_off);
        lines_ += n;
        since_update_ += n;
    }

    // The same n lines, from p_off to q_off, counted without their bytes:
    // false, and nothing counted, when an update falls due among them and
    // the percent done it shows would need the place of a line among them.
    bool lines_unread(LineCount n, FileOffset p_off, FileOffset q_off);

    // The status when an update is due (and then no longer due), else null.
    const Status* due();
    // The status at the end of the run: every line searched, 100 %.
    const Status& final();
    // The status of a run that ended early, its last line searched ending at offset.
    const Status& final_at(FileOffset offset);
    const Status& status() const { return status_; }

private:
    std::uint64_t percent_at(FileOffset offset) const;
    void update(LineCount at_line, FileOffset offset);
    void lines_due(const char* p, const char* q, LineCount n, FileOffset p_off);
    // Of n lines counted on now, the last on which an update falls (they
    // are due); the count since the update moves past all n.
    LineCount last_due(LineCount n);

    std::function<double()> clock_;
    const int& interval_;
    FileOffset length_ = 0;
    std::function<FileOffset()> source_at_;
    double start_time_ = 0;
    LineCount lines_ = 0, found_ = 0;
    LineCount since_update_ = 0;
    Status status_;
    bool due_ = false;
};

// Status texts.
std::string status_text(const Status& s);          // "SEARCH STATUS:     Lines Searched:  ..." (no found)
std::string final_status_text(const Status& s);    // ... + "    Lines Found:   " + found
std::string failure_status_text(const Status& s);  // "STATUS:     Lines Searched:  ..." for a full window

// Elapsed seconds as the status shows them: cut to hundredths, no trailing
// zeros ("12", "3.4", "0.05").
std::string elapsed_text(double seconds);

}  // namespace rummix::search
