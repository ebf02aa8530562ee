#include "core/search/csv_records.h"

#include <unistd.h>

#include <algorithm>

#include "core/search/line_span.h"
#include "core/search/quick_passage.h"
#include "core/search/record_scan.h"
#include "core/search/run_core.h"
#include "core/search/scan.h"

namespace rummix::search {

namespace {
const char* const kMeasureLocation = " Function Examine CSV_FileParameters ";
}  // namespace

CsvRecords::CsvRecords(RunCore& core) : core_(core), measuring_(core.matcher, core.piece()) {
    if (!core_.fast || !core_.terms_within_lines()) return;
    // A laid-out line holds the raw line's fields, without its commas, kept
    // apart by at least one blank when the spacing is 0 or more (and then no
    // field can fail): a find of a term without a blank lies inside one
    // field, and so in the raw line; so does a candidate byte other than a
    // blank.
    if (const scan::TermFinder* f = core_.matcher.finder()) {
        skip_lines_ = f->lower.find(' ') == std::string::npos;
    } else {
        const auto& cand = core_.matcher.candidates();
        skip_lines_ = std::find(cand.begin(), cand.end(), ' ') == cand.end();
    }
}

CsvRecords::~CsvRecords() {
    if (spool_ >= 0) ::close(spool_);
}

bool CsvRecords::skip_allowed() const { return skip_lines_ && core_.live.csv_spacing >= 0; }

// ---- the measuring pass ----

bool CsvRecords::begin_measuring(const std::string& source) {
    SourceReader& src = core_.src;
    core_.location = kMeasureLocation;
    layout_.clear();
    core_.sink.measuring(true);
    Error e = src.open(source, core_.opt.read_buffer);
    if (!e) e = src.spool_in(core_.spool_dir());
    if (e) {
        core_.sink.measuring(false);
        core_.fail(e);
        return false;
    }
    // The notes of a stream hold for its spool; those of a file for the very
    // file measured, unchanged.
    if (core_.opt.fast_path && skip_lines_ && (!src.is_regular() || src.file_stat(measured_)))
        measuring_.start_noting();
    // A large file is read by two readers, and the second measures the
    // blocks it reads.
    if (core_.opt.fast_path && src.read_by_two(core_.opt.two_readers_min))
        src.set_block_job(measuring_.block_job());
    return true;
}

bool CsvRecords::measure_some() {
    SourceReader& src = core_.src;
    std::string_view line;
    FileOffset off;
    Error e;
    if (core_.opt.fast_path && !in_pieces_) {
        const char* b = src.begin();
        const char* r = src.whole_end();
        if (r > b) {
            if (!take_measured_block(b, r)) {
                // A window's worth at a time.
                r = lines_within(b, r, 8 * core_.opt.read_buffer);
                measuring_.measure(layout_, b, r, src.offset_of(b));
            }
            src.consume_to(r);
            return false;
        }
    }
    // One line at a time on the quick path (it refills the buffer).
    for (int i = 0, n = core_.opt.fast_path ? 1 : 4096; i < n; ++i) {
        if (!src.next_line(line, off, e, CsvLayout::kMostLaidOut)) {
            if (!e && src.waiting()) return false;
            in_pieces_ = false;
            spool_ = src.take_spool();
            src.close();
            core_.sink.measuring(false);
            if (e) {
                core_.fail(e);
                return false;
            }
            return true;
        }
        // A line too long to lay out is not measured: it is set aside when
        // the search gets to it.
        const bool piece = src.partial();
        if (!piece && !in_pieces_) {
            layout_.measure(line);
            measuring_.note_line(line, src.offset_of(line.data()), off);
        }
        in_pieces_ = piece;
    }
    return false;
}

// The whole lines [b, r) on hand, when they hold a block the second reader
// measured: the lines before and after the block's are measured here, and
// the block's own taken from its measure, in file order.
bool CsvRecords::take_measured_block(const char* b, const char* r) {
    SourceReader& src = core_.src;
    const ReadAhead::Done* d = src.block_done();
    const auto* m = d ? dynamic_cast<const MeasuredBlock*>(d->work) : nullptr;
    const FileOffset b_off = src.offset_of(b);
    if (!m || d->id == block_taken_ || d->from < b_off || d->to > src.offset_of(r)) return false;
    block_taken_ = d->id;
    const char* from = b + (d->from - b_off);
    const char* to = b + (d->to - b_off);
    if (from > b) measuring_.measure(layout_, b, from, b_off);
    measuring_.take(layout_, *m);
    if (r > to) measuring_.measure(layout_, to, r, d->to);
    return true;
}

int CsvRecords::take_spool() {
    const int fd = spool_;
    spool_ = -1;
    return fd;
}

void CsvRecords::check_measured(bool spooled) {
    struct stat st;
    if (!spooled &&
        (!core_.src.file_stat(st) || st.st_dev != measured_.st_dev || st.st_ino != measured_.st_ino ||
         st.st_size != measured_.st_size || st.st_mtim.tv_sec != measured_.st_mtim.tv_sec ||
         st.st_mtim.tv_nsec != measured_.st_mtim.tv_nsec))
        measuring_.drop_notes();
}

// ---- the record step ----

void CsvRecords::line(std::string_view line, FileOffset end_offset) {
    core_.location = kLayoutLocation;
    // A line in which the finder finds nothing cannot match once laid out
    // either (see the constructor); one of 12 bytes or more is never short.
    // Such a line is only counted.
    if (skip_allowed() && line.size() >= 12 && !core_.matcher.may_match(line)) {
        core_.count_line(end_offset);
        return;
    }
    switch (layout_.lay_out(line, core_.live.csv_spacing, laid_)) {
        case CsvLayout::Result::Blank:
            core_.sink.blank_line(shown(core_.count.lines()));
            return;
        case CsvLayout::Result::Failed:
            // Shown to the user; a line of megabytes is cut to its start.
            core_.hard_error(line);
            return;
        case CsvLayout::Result::Laid:
            break;
    }
    core_.count_line(end_offset);
    if (core_.matcher.empty_terms() || core_.matcher.test(laid_)) core_.emit_line(laid_);
}

// Far too long to lay out: a line that cannot be, its start shown; the rest
// of it is passed over.
bool CsvRecords::piece(std::string_view piece, bool first) {
    if (first) core_.hard_error(piece);
    return true;
}

// ---- the quick passage ----

// A run of clean noted pieces from the first byte on hand on, when the
// first reaches past the lines on hand and the run is worth it, is counted
// unread and the source goes on after it; either way the reads that follow
// go no further than the next such run. A piece on which a status update
// falls that needs its bytes (the percent done at one of its lines) ends the
// run, and is read alone.
bool CsvRecords::pass_unread() {
    SourceReader& src = core_.src;
    const std::vector<CsvMeasure::Note>& notes = measuring_.notes();
    if (notes.empty() || !src.can_pass()) return false;
    const FileOffset o = src.offset_of(src.begin());
    while (note_at_ < notes.size() && notes[note_at_].end <= o) ++note_at_;
    std::size_t i = note_at_;
    if (i == notes.size() || notes[i].start != o || notes[i].end <= src.offset_of(src.whole_end()))
        return false;
    FileOffset to = o;
    FileOffset until = 0;
    if (worth_passing(i))
        for (; i < notes.size() && notes[i].start == to && notes[i].clean; ++i) {
            if (!core_.count.lines_unread(notes[i].lines, notes[i].start, notes[i].end)) {
                until = notes[i].end;
                break;
            }
            to = notes[i].end;
        }
    if (!until) {
        const std::size_t j = next_worth(i);
        if (j < notes.size()) until = notes[j].start;
    }
    note_at_ = i;
    src.pass_to(to, until);
    return to > o;
}

// About one read's worth of whole lines at a time, so that one unit stays
// short; when the source may pass over lines unread, the stretch ends where
// a run worth passing begins whose first piece reaches past the lines on
// hand.
const char* CsvRecords::stretch(const char* b, const char* r) {
    const char* lim = lines_within(b, r, core_.opt.read_buffer);
    const std::vector<CsvMeasure::Note>& notes = measuring_.notes();
    if (notes.empty() || !core_.src.can_pass()) return lim;
    const FileOffset o = core_.src.offset_of(b);
    const FileOffset r_off = core_.src.offset_of(r);
    std::size_t i = note_at_;
    while (i < notes.size() && notes[i].end <= r_off) ++i;
    if (i < notes.size() && notes[i].start > o && notes[i].start < core_.src.offset_of(lim) &&
        worth_passing(i))
        lim = b + (notes[i].start - o);
    return lim;
}

// The first note from i on that begins a run worth passing (the count of
// notes for none). The run asks with an i that never goes back, so each
// note is looked at about once: [worth_from_, worth_at_) holds none.
std::size_t CsvRecords::next_worth(std::size_t i) {
    if (i < worth_from_ || i > worth_at_) {
        const std::size_t n = measuring_.notes().size();
        worth_from_ = worth_at_ = i;
        while (worth_at_ < n && !worth_passing(worth_at_)) ++worth_at_;
    }
    return worth_at_;
}

// notes[i] begins a run of clean notes long enough that passing over it
// unread saves more than the read that goes on after it costs: a piece's
// worth.
bool CsvRecords::worth_passing(std::size_t i) const {
    const std::vector<CsvMeasure::Note>& notes = measuring_.notes();
    const FileOffset start = notes[i].start;
    for (FileOffset at = start; i < notes.size() && notes[i].clean && notes[i].start == at; ++i) {
        at = notes[i].end;
        if (at - start >= measuring_.note_bytes()) return true;
    }
    return false;
}

bool CsvRecords::passage_begins(const char*& /*p*/, const char* /*r*/, Budget& /*budget*/) {
    whole_off_ = core_.src.offset_of(core_.src.whole_end());
    return true;
}

// A clean piece noted by the measuring pass that begins at p is only
// counted, its bytes left untouched (it may reach past the stretch as long as
// its lines are on hand); p moves past it.
bool CsvRecords::pass_noted(const char*& p) {
    SourceReader& src = core_.src;
    const FileOffset o = src.offset_of(p);
    const std::vector<CsvMeasure::Note>& notes = measuring_.notes();
    while (note_at_ < notes.size() && notes[note_at_].end <= o) ++note_at_;
    if (note_at_ == notes.size()) return false;
    const CsvMeasure::Note& n = notes[note_at_];
    if (n.start != o || !n.clean || n.end > whole_off_) return false;
    const char* q = p + (n.end - o);
    core_.count_lines(p, q, n.lines);
    src.consume_to(q);
    p = q;
    return true;
}

// The end of a piece, no later than the next noted piece's edge.
const char* CsvRecords::limit(const char* s, const char* r) const {
    const char* lim = lines_within(s, r, core_.piece());
    if (note_at_ < measuring_.notes().size()) {
        const FileOffset o = core_.src.offset_of(s);
        const CsvMeasure::Note& n = measuring_.notes()[note_at_];
        const FileOffset edge = n.start > o ? n.start : n.end;
        if (edge < core_.src.offset_of(r)) lim = std::min(lim, s + (edge - o));
    }
    return lim;
}

const char* CsvRecords::next_candidate(const char* s, const char* lim, LineCount& ends) {
    return search::next_candidate(core_.matcher, s, lim, ends);
}

// Lines too short to lay out are set aside as blank, the rest counted.
const char* CsvRecords::pass_clear(const char* p, const char* /*s*/, const char* ls, LineCount ends,
                                   LineCount& /*pending*/) {
    if (!record_scan::may_hold_short_line(p, ls)) {
        core_.count_lines(p, ls, ends);
        p = ls;
    }
    while (p < ls) {
        const char* le;
        const char* next = after_line(p, ls, le);
        if (CsvLayout::is_short(std::string_view(p, static_cast<std::size_t>(le - p))))
            core_.sink.blank_line(shown(core_.count.lines()));
        else
            core_.count_line(core_.src.offset_of(next));
        p = next;
    }
    return p;
}

const char* CsvRecords::take_record(const char* p, const char* c, const char* r) {
    return core_.plain_line(p, r, c);
}

}  // namespace rummix::search
