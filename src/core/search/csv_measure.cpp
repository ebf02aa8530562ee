#include "core/search/csv_measure.h"

#include <algorithm>

#include "core/search/line_span.h"
#include "core/search/match.h"
#include "core/search/scan.h"

namespace rummix::search {

void CsvMeasure::measure(CsvLayout& layout, const char* b, const char* e, FileOffset base) {
    if (noting_ && notes_.size() >= kMostNotes) noting_ = false;
    const char* mid =
        split_ && e - b >= static_cast<std::ptrdiff_t>(2 * piece_) ? lines_within(b, e, (e - b) / 2) : e;
    if (mid < e) {
        const FileOffset mid_off = base + static_cast<FileOffset>(mid - b);
        far_notes_.clear();
        far_layout_.clear();
        const bool started = worker_.post([this, mid, e, mid_off] {
            measure_part(far_layout_, mid, e, mid_off, noting_ ? &far_notes_ : nullptr);
        });
        if (!started) mid = e;  // no second thread to be had
    }
    measure_part(layout, b, mid, base, noting_ ? &notes_ : nullptr);
    if (mid < e) {
        worker_.wait();
        layout.widen(far_layout_.widths());
        notes_.insert(notes_.end(), far_notes_.begin(), far_notes_.end());
    }
}

BlockJob CsvMeasure::block_job() const {
    const bool noting = noting_;
    return [this, noting](const char* from, const char* to, std::uint64_t from_off,
                          std::unique_ptr<BlockWork>& result) {
        auto* m = dynamic_cast<MeasuredBlock*>(result.get());
        if (!m) {
            result = std::make_unique<MeasuredBlock>();
            m = static_cast<MeasuredBlock*>(result.get());
        }
        m->layout.clear();
        m->notes.clear();
        measure_part(m->layout, from, to, from_off, noting ? &m->notes : nullptr);
    };
}

void CsvMeasure::take(CsvLayout& layout, const MeasuredBlock& block) {
    split_ = false;
    layout.widen(block.layout.widths());
    if (noting_ && notes_.size() >= kMostNotes) noting_ = false;
    if (noting_) notes_.insert(notes_.end(), block.notes.begin(), block.notes.end());
}

void CsvMeasure::note_line(std::string_view line, FileOffset start, FileOffset end) {
    // A last line without an end is not noted: notes hold line ends.
    if (!noting_ || notes_.size() >= kMostNotes || end == start + line.size()) return;
    const char* b = line.data();
    const char* e = b + line.size();
    const scan::TermFinder* f = matcher_.finder();
    const auto& cand = matcher_.candidates();
    LineCount ends = 0;
    const bool found = (f ? scan::find_term_counting(*f, b, e, ends)
                          : scan::find_any(b, e, cand.data(), static_cast<int>(cand.size()))) != e;
    notes_.push_back({start, end, 1, !found && !CsvLayout::is_short(line) && !too_long(line.size())});
}

// Measures the whole lines of [b, e) into layout, and with notes notes each
// piece.
void CsvMeasure::measure_part(CsvLayout& layout, const char* b, const char* e, FileOffset base,
                              std::vector<Note>* notes) const {
    if (!notes) return layout.measure_lines(b, e);
    for (const char* p = b; p < e;) {
        const char* q = lines_within(p, e, note_bytes());
        bool short_line = true;  // the walk looks out for short lines on its way
        layout.measure_lines(p, q, &short_line);
        note_piece(p, q, base + static_cast<FileOffset>(p - b), short_line, *notes);
        p = q;
    }
}

// Notes the whole lines [p, q), which stand at offset off: clean when they
// hold no find and no short line. A piece without a short line but with a
// few lines that hold a find is noted in parts, those lines apart from the
// clean lines around them, so that the search reads only them.
void CsvMeasure::note_piece(const char* p, const char* q, FileOffset off, bool short_line,
                            std::vector<Note>& notes) const {
    const scan::TermFinder* f = matcher_.finder();
    const auto& cand = matcher_.candidates();
    // A piece that may hold a line too long to hold whole is never clean
    // either: the search reads it, and takes such a line as the plain path.
    const bool unclean = short_line || too_long(static_cast<std::size_t>(q - p));
    auto note = [&](const char* s, const char* t, LineCount ends, bool clean) {
        notes.push_back({off + static_cast<FileOffset>(s - p), off + static_cast<FileOffset>(t - p),
                         static_cast<std::uint32_t>(ends), clean && ends <= UINT32_MAX});
    };
    const std::size_t first = notes.size();
    const char* s = p;
    for (int found = 0; s < q; ++found) {
        LineCount ends = 0;  // in [s, the start of c's line)
        const char* c = f ? scan::find_term_counting(*f, s, q, ends)
                          : scan::find_any(s, q, cand.data(), static_cast<int>(cand.size()));
        const char* ls = c == q ? q : scan::line_start(s, c);
        if (!f) ends = scan::count_line_ends(s, ls);
        if (c != q && (unclean || found == kMostFindsApart)) {
            notes.resize(first);  // the piece is noted whole
            return note(p, q, 0, false);
        }
        if (ls > s) note(s, ls, ends, !unclean);
        if (c == q) return;
        const char* le;
        s = after_line(c, q, le);
        note(ls, s, 1, false);
    }
}

}  // namespace rummix::search
