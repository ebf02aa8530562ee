#pragma once
// The measuring pass of Comma Delimited mode over stretches of whole lines:
// the columns' widths go into the layout and, while asked for, notes of
// where the search may pass over lines unread: a clean piece holds no find
// and no short line. A long stretch is measured in two halves at once, the
// far half on a worker; or, when a second reader reads the source, the
// blocks it reads are measured on its thread. The widest wins in every
// column, so the widths are those of measuring the whole in one go.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/worker.h"
#include "core/search/block_work.h"
#include "core/search/csv_layout.h"
#include "core/search/status_count.h"

namespace rummix::search {

class Matcher;
class MeasuredBlock;

class CsvMeasure {
public:
    struct Note {
        FileOffset start, end;  // both at line starts
        std::uint32_t lines;    // line ends in it
        bool clean;
    };

    // piece: about the most bytes of a stretch looked at in one go.
    CsvMeasure(const Matcher& matcher, std::size_t piece) : matcher_(matcher), piece_(piece) {}

    // Notes are kept from now on (up to a bound, past which none are).
    void start_noting() { noting_ = true; }
    // Measures the whole lines of [b, e), which stand at file offset base,
    // into layout.
    void measure(CsvLayout& layout, const char* b, const char* e, FileOffset base);
    // Notes one whole line, from start to end (after its line end), when
    // notes are kept: the notes of the stretches stay one unbroken run.
    void note_line(std::string_view line, FileOffset start, FileOffset end);
    // The worker no longer reads any bytes.
    void wait() { worker_.wait(); }

    // The second reader's job: it measures each block it reads (into a
    // MeasuredBlock), with notes if they are kept now. The job uses this
    // measure: the reader must end first.
    BlockJob block_job() const;
    // Takes the widths and notes of the next stretch in file order from a
    // block the second reader measured. From now on a stretch is measured
    // here in one go: the second reader keeps the other core busy.
    void take(CsvLayout& layout, const MeasuredBlock& block);

    // The most bytes a note covers (the lines of one piece looked at in one
    // go); a run of clean notes that long is worth passing over unread.
    std::size_t note_bytes() const { return std::min<std::size_t>(16 * 1024, piece_); }

    // The notes, in file order, of the stretches measured.
    const std::vector<Note>& notes() const { return notes_; }
    void drop_notes() { notes_.clear(); }

private:
    void measure_part(CsvLayout& layout, const char* b, const char* e, FileOffset base,
                      std::vector<Note>* notes) const;
    void note_piece(const char* p, const char* q, FileOffset off, bool short_line,
                    std::vector<Note>& notes) const;

    // A line this long may come to the search in pieces, depending on where
    // its reads fall: it is never counted unread.
    static bool too_long(std::size_t bytes) { return bytes >= CsvLayout::kMostLaidOut; }
    static constexpr std::size_t kMostNotes = 160 * 1024;
    // A piece with more lines that hold a find is noted whole.
    static constexpr int kMostFindsApart = 3;
    const Matcher& matcher_;
    const std::size_t piece_;
    bool noting_ = false;
    bool split_ = true;  // a long stretch is measured in two halves
    std::vector<Note> notes_, far_notes_;
    CsvLayout far_layout_;  // the far half's widths
    Worker worker_;         // last: joined before what it uses goes
};

// The measuring of one block by the second reader.
class MeasuredBlock final : public BlockWork {
public:
    CsvLayout layout;
    std::vector<CsvMeasure::Note> notes;
};

}  // namespace rummix::search
