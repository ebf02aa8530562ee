#include "core/search/text_records.h"

#include <algorithm>

#include "core/search/line_span.h"
#include "core/search/long_record.h"
#include "core/search/quick_passage.h"
#include "core/search/run_core.h"
#include "core/search/scan.h"

namespace rummix::search {

TextRecords::TextRecords(RunCore& core) : core_(core) {}
TextRecords::~TextRecords() = default;

void TextRecords::wait() {
    if (helper_) helper_->wait();
}

void TextRecords::line(std::string_view line, FileOffset end_offset) {
    core_.count_line(end_offset);
    if (core_.matcher.empty_terms() || core_.matcher.test(line)) core_.emit_line(line);
}

std::size_t TextRecords::most_held() const { return core_.opt.most_held; }

bool TextRecords::piece(std::string_view piece, bool first) {
    if (first) {
        long_line_ = std::make_unique<LongRecord>(core_.matcher);
        if (Error e = scratch_.empty(core_.spool_dir())) {
            core_.fail(e);
            return false;
        }
        long_line_->open(scratch_.fd());
    }
    if (Error e = long_line_->add_piece(piece)) {
        core_.fail(e);
        return false;
    }
    return true;
}

void TextRecords::end_pieces(FileOffset end_offset) {
    core_.count_line(end_offset);
    const std::unique_ptr<LongRecord> rec = std::move(long_line_);
    if (Error e = rec->end_line(false)) return core_.fail(e);
    core_.emit_long(*rec, {}, false);
}

// ---- the quick passage ----

void TextRecords::source_opened() {
    const scan::TermFinder* finder = core_.matcher.finder();
    if (quick() && finder && core_.live.mode == Mode::Text)
        core_.src.set_block_job(sweep_job(*finder, std::max<std::size_t>(core_.opt.read_buffer / 16, 4),
                                          core_.matcher.terms_given() > 1 ? &core_.matcher : nullptr));
}

bool TextRecords::quick() const { return core_.fast; }

const char* TextRecords::stretch(const char* b, const char* r) {
    if (!sampled_) {
        sampled_ = true;
        core_.matcher.choose_finder_by_sample(std::string_view(b, std::min<std::size_t>(r - b, 1 << 20)));
        source_opened();
    }
    return r;
}

bool TextRecords::passage_begins(const char*& p, const char* r, Budget& budget) {
    start_far_half(p, r, budget.one);
    return true;
}

// The end of the stretch, or of its half being swept.
const char* TextRecords::limit(const char* s, const char* r) const {
    return far_ ? (s < far_->mid ? far_->mid : far_->r) : r;
}

const char* TextRecords::next_candidate(const char* s, const char* lim, LineCount& ends) {
    if (far_ && s >= far_->mid) return far_candidate(s, ends);
    return search::next_candidate(core_.matcher, s, lim, ends);
}

const char* TextRecords::pass_clear(const char* p, const char* /*s*/, const char* ls, LineCount ends,
                                    LineCount& /*pending*/) {
    core_.count_lines(p, ls, ends);
    return ls;
}

// c's line, straight to this handler: the passage runs only while Text mode
// is at hand, and a line is one record.
const char* TextRecords::take_record(const char* p, const char* c, const char* r) {
    const char* le;
    const char* next = after_line(c, r, le);
    core_.src.consume_to(next);
    line(std::string_view(p, static_cast<std::size_t>(le - p)), core_.src.offset_of(next));
    p = next;
    if (far_ && p > far_->mid) far_->resume_off = core_.src.offset_of(p);
    return p;
}

// The helper reads the buffer, which the next step may refill.
void TextRecords::passage_ends(const char*& /*p*/, const char* /*s*/, const char* /*r*/) { wait(); }

// A long stretch is cut at a line start near its middle, and the helper
// thread sweeps the far half while this one works through the near half. A
// far half kept from an earlier step goes on if it still holds.
void TextRecords::start_far_half(const char* p, const char* r, bool one) {
    SourceReader& src = core_.src;
    if (far_ && !far_holds(p, r)) far_.reset();
    if (far_) {
        const FileOffset p_off = src.offset_of(p);
        far_->mid = p + (far_->mid_off - p_off);
        far_->r = p + (far_->r_off - p_off);
    }
    if (far_ || far_from_reader(p, r) || src.reads_by_two()) return;
    const scan::TermFinder* finder = core_.matcher.finder();
    const std::size_t parallel_min = core_.opt.parallel_min;
    if (!finder || one || parallel_min == 0 || static_cast<std::size_t>(r - p) < parallel_min) return;
    const char* mid = scan::line_start(p, p + (r - p) / 2);
    if (mid <= p || mid[-1] != '\n') return;  // no CR LF is cut
    // Notes for up to one line in 16 bytes of the shortest such stretch.
    if (!helper_) helper_ = std::make_unique<SweepHelper>(std::max<std::size_t>(parallel_min / 16, 4));
    if (!helper_->start(*finder, mid, r)) return;  // no second thread to be had
    const FileOffset mid_off = src.offset_of(mid);
    far_ = FarHalf{mid_off, src.offset_of(r), mid, r, mid_off, 0, 0, false, &helper_->notes(), 0};
}

// The second reader's notes over the bytes on hand, when they lie within
// [p, r) and were not taken yet: they are the far half.
bool TextRecords::far_from_reader(const char* p, const char* r) {
    const SourceReader& src = core_.src;
    const ReadAhead::Done* d = src.block_done();
    const auto* sw = d ? dynamic_cast<const SweptBlock*>(d->work) : nullptr;
    if (!sw || d->id == block_taken_ || d->from < src.offset_of(p) || d->to > src.offset_of(r)) return false;
    block_taken_ = d->id;
    const char* mid = p + (d->from - src.offset_of(p));
    far_ = FarHalf{d->from, d->to, mid, mid + (d->to - d->from), d->from, 0, 0, true, &sw->notes, d->id};
    return true;
}

// The kept far half still serves a sweep from p over whole lines up to r:
// its bytes are on hand, and the run goes on where it left it.
bool TextRecords::far_holds(const char* p, const char* r) const {
    if (far_->block != 0) {
        const ReadAhead::Done* d = core_.src.block_done();
        if (!d || d->id != far_->block) return false;
    }
    const FileOffset p_off = core_.src.offset_of(p);
    if (far_->r_off > core_.src.offset_of(r)) return false;
    if (p_off < far_->mid_off) return far_->next == 0 && far_->resume_off == far_->mid_off;
    return p_off < far_->r_off && p_off == far_->resume_off;
}

// The next candidate of the far half at or after s, from the helper's
// notes; the half's end when there is none. When the notes stop short of the
// end the half is dropped and the finder goes on from s.
const char* TextRecords::far_candidate(const char* s, LineCount& ends) {
    FarHalf& h = *far_;
    if (!h.swept) {
        helper_->wait();
        h.swept = true;
    }
    const std::vector<SweepNotes::Find>& finds = h.notes->finds;
    while (h.next < finds.size()) {
        const std::size_t i = h.next++;
        // This thread has not read these lines yet: ask for them early.
        if (i + 8 < finds.size()) {
            const char* ahead = h.mid + finds[i + 8].at;
            __builtin_prefetch(ahead - 64);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        const char* at = h.mid + finds[i].at;
        if (at < s) continue;
        ends = finds[i].ends_before - h.at_p;
        h.at_p = finds[i].ends_before + 1;  // its line is taken whole
        return at;
    }
    const char* const r = h.r;
    const LineCount at_p = h.at_p;
    const SweepNotes& notes = *h.notes;
    far_.reset();
    if (!notes.complete) return search::next_candidate(core_.matcher, s, r, ends);
    ends = notes.total_ends - at_p;
    return r;
}

}  // namespace rummix::search
