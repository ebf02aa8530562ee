#pragma once
// Comma Delimited mode: every line is laid out in columns (csv_layout.h) and
// the laid-out line is the record. The columns' widths come from a measuring
// pass over the whole source before the search; a source that cannot be read
// twice is copied to a spool as it is measured. A line that cannot be laid
// out stops the run for its caller (State::HardError); a short line is set
// aside as blank. On the quick passage, lines without a candidate and pieces
// the measuring pass noted as clean are only counted.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "core/search/csv_layout.h"
#include "core/search/csv_measure.h"
#include "core/search/record_handler.h"

namespace rummix::search {

class RunCore;

class CsvRecords final : public RecordHandler {
public:
    explicit CsvRecords(RunCore& core);
    ~CsvRecords() override;

    // ---- the measuring pass ----

    // Opens the source and begins to measure it; false when that failed.
    bool begin_measuring(const std::string& source);
    // Measures some more; true once the whole source is measured (or the run failed).
    bool measure_some();
    // The spool of a source that cannot be read twice (-1 for none); the caller owns it.
    int take_spool();
    // The notes hold only for the file as it was measured: the one now open
    // (not merely one by the same name), unchanged. spooled: it is the spool.
    void check_measured(bool spooled);
    // The measuring worker no longer reads the source's bytes.
    void wait() { measuring_.wait(); }

    void line(std::string_view line, FileOffset end_offset) override;
    std::size_t most_held() const override { return CsvLayout::kMostLaidOut; }
    bool piece(std::string_view piece, bool first) override;
    void end_pieces(FileOffset /*end_offset*/) override {}  // set aside, not counted

    bool quick() const override { return skip_allowed(); }
    bool pass_unread() override;
    const char* stretch(const char* b, const char* r) override;
    bool passage_begins(const char*& p, const char* r, Budget& budget) override;
    bool pass_noted(const char*& s) override;
    const char* limit(const char* s, const char* r) const override;
    const char* next_candidate(const char* s, const char* lim, LineCount& ends) override;
    const char* pass_clear(const char* p, const char* s, const char* ls, LineCount ends,
                           LineCount& pending) override;
    const char* take_record(const char* p, const char* c, const char* r) override;
    void passage_ends(const char*& /*p*/, const char* /*s*/, const char* /*r*/) override {}

private:
    bool skip_allowed() const;
    bool take_measured_block(const char* b, const char* r);
    bool worth_passing(std::size_t note) const;
    std::size_t next_worth(std::size_t note);

    RunCore& core_;
    // Lines in which the finder (or the candidate bytes) finds nothing are
    // only counted: see the constructor.
    bool skip_lines_ = false;
    CsvLayout layout_;
    CsvMeasure measuring_;
    bool in_pieces_ = false;  // measuring: a line too long to lay out goes on
    std::uint64_t block_taken_ = 0;
    std::size_t worth_from_ = SIZE_MAX, worth_at_ = 0;  // see next_worth; none known yet  // the last block
                                                        // measured by the second reader that was taken
    int spool_ = -1;  // the measured copy of a source that cannot be read twice
    // The file as measured: notes hold only for it.
    struct stat measured_ {};
    std::size_t note_at_ = 0;   // the first measuring note not yet passed
    FileOffset whole_off_ = 0;  // the end of the lines on hand, for the passage at hand
    std::string laid_;
};

}  // namespace rummix::search
