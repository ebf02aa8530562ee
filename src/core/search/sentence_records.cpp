#include "core/search/sentence_records.h"

#include "core/search/line_span.h"
#include "core/search/long_record.h"
#include "core/search/quick_passage.h"
#include "core/search/record_scan.h"
#include "core/search/results_format.h"
#include "core/search/run_core.h"
#include "core/search/scan.h"

namespace rummix::search {

SentenceRecords::SentenceRecords(RunCore& core) : core_(core) {
    quick_ = core_.fast && core_.terms_within_lines();
}

SentenceRecords::~SentenceRecords() = default;

void SentenceRecords::line(std::string_view line, FileOffset end_offset) {
    core_.count_line(end_offset);
    if (!record_started_) {
        record_start_ = core_.count.lines();
        record_started_ = true;
    }
    if (long_record_) {
        if (Error e = long_record_->add_line(line, true)) return core_.fail(e);
    } else {
        gather_sentence_line(gathered_, line);
        if (gathered_.size() > core_.opt.most_held && !start_long_record()) return;
    }
    if (!holds_period_ending(line) || !ends_record(line, core_.live.endings)) return;
    end_record();
}

std::size_t SentenceRecords::most_held() const { return core_.opt.most_held; }

// Goes on with the record as a LongRecord; false when it failed.
bool SentenceRecords::start_long_record() {
    long_record_ = std::make_unique<LongRecord>(core_.matcher);
    Error e = scratch_.empty(core_.spool_dir());
    long_record_->open(scratch_.fd());
    if (!e) e = long_record_->add_lines(gathered_);
    gathered_.clear();
    gathered_.shrink_to_fit();
    if (e) core_.fail(e);
    return !e;
}

bool SentenceRecords::piece(std::string_view piece, bool first) {
    if (first) {
        marks_ = {};
        if (!record_started_) {
            record_start_ = core_.count.lines() + 1;  // counted at its end
            record_started_ = true;
        }
        if (!long_record_ && !start_long_record()) return false;
    }
    if (Error e = long_record_->add_piece(piece)) {
        core_.fail(e);
        return false;
    }
    marks_.add(piece);
    return true;
}

void SentenceRecords::end_pieces(FileOffset end_offset) {
    core_.count_line(end_offset);
    if (Error e = long_record_->end_line(true)) return core_.fail(e);
    marks_.finish();
    if (ends_record(marks_, core_.live.endings)) end_record();
}

void SentenceRecords::end_of_source() {
    if (record_started_) end_record();
}

// Tests the gathered lines as one record (an ending closed it, or the file
// ended after it) and empties them.
void SentenceRecords::end_record() {
    if (long_record_) {
        const std::unique_ptr<LongRecord> rec = std::move(long_record_);
        rec->test_crlf();
        record_started_ = false;
        sentence_head(result_, record_start_);
        return core_.emit_long(*rec, result_, true);
    }
    bool match = false;
    if (core_.matcher.may_match(gathered_)) {
        end_sentence_record(gathered_);
        match = core_.matcher.upper_and_test(gathered_, record_upper_);
    }
    gathered_.clear();
    record_started_ = false;
    if (!match) return;
    sentence_head(result_, record_start_);
    result_ += record_upper_;
    core_.emit(result_);
}

// ---- the quick passage ----

// About one read's worth of whole lines at a time, so that one unit stays short.
const char* SentenceRecords::stretch(const char* b, const char* r) {
    return lines_within(b, r, core_.opt.read_buffer);
}

// A record open at the start of the stretch is gathered line by line.
bool SentenceRecords::passage_begins(const char*& p, const char* r, Budget& budget) {
    const Mode mode = core_.live.mode;
    while (record_started_ && p < r) {
        p = core_.plain_line(p, r);
        if (!core_.keeps_going() || core_.live.mode != mode || budget.one) return false;
    }
    return true;
}

const char* SentenceRecords::limit(const char* s, const char* r) const {
    return lines_within(s, r, core_.piece());
}

const char* SentenceRecords::next_candidate(const char* s, const char* lim, LineCount& ends) {
    return search::next_candidate(core_.matcher, s, lim, ends);
}

// Up to the end of the last record that ends in [s, ls): those records hold
// no find and are only counted; the one still open waits for its find or its
// end.
const char* SentenceRecords::pass_clear(const char* p, const char* s, const char* ls, LineCount ends,
                                        LineCount& pending) {
    const char* z = after_last_ending(s, ls);
    if (z == s) {
        pending += ends;
        return p;
    }
    const LineCount tail = scan::count_line_ends(z, ls);
    core_.count_lines(p, z, pending + ends - tail);
    pending = tail;
    return z;
}

// The lines from p up to the end of the record that holds c.
const char* SentenceRecords::take_record(const char* p, const char* /*c*/, const char* r) {
    do {
        p = core_.plain_line(p, r);
    } while (p < r && record_started_ && core_.keeps_going());
    return p;
}

// A record still open at the end of the stretch is gathered line by line.
void SentenceRecords::passage_ends(const char*& p, const char* s, const char* r) {
    if (s == r)
        while (p < r && core_.keeps_going()) p = core_.plain_line(p, r);
}

// Just after the last line of [p, q) that ends a sentence record, or p; q is
// the start of a line.
const char* SentenceRecords::after_last_ending(const char* p, const char* q) const {
    const char* hi = q;
    for (;;) {
        const char* dot = record_scan::find_last_period_ending(p, hi);
        if (dot == hi) return p;
        const char* ls = scan::line_start(p, dot);
        const char* le;
        const char* next = after_line(dot, q, le);
        if (core_.live.endings.period ||
            ends_record(std::string_view(ls, static_cast<std::size_t>(le - ls)), core_.live.endings))
            return next;
        hi = ls;
    }
}

}  // namespace rummix::search
