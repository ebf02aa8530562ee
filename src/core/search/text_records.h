#pragma once
// Text mode: every line is a record. A line too long to hold is tested as it
// streams and kept in a scratch file. On the quick passage a long stretch is
// swept by two threads: the helper sweeps the far half while the run works
// through the near half. A file read by two readers needs no helper: the
// second reader notes the finds in the lines of the blocks it reads, and the
// run takes those lines from its notes the same way.
#include <memory>
#include <optional>

#include "core/base/unnamed_file.h"
#include "core/search/record_handler.h"
#include "core/search/sweep_helper.h"

namespace rummix::search {

class LongRecord;
class RunCore;

class TextRecords final : public RecordHandler {
public:
    explicit TextRecords(RunCore& core);
    ~TextRecords() override;

    // The helper no longer reads the source's bytes.
    void wait();
    // The source is open: a second reader notes the finds in its blocks
    // (again once the finder is chosen on the text).
    void source_opened();

    void line(std::string_view line, FileOffset end_offset) override;
    std::size_t most_held() const override;
    bool piece(std::string_view piece, bool first) override;
    void end_pieces(FileOffset end_offset) override;

    bool quick() const override;
    const char* stretch(const char* b, const char* r) override;
    bool passage_begins(const char*& p, const char* r, Budget& budget) override;
    const char* limit(const char* s, const char* r) const override;
    const char* next_candidate(const char* s, const char* lim, LineCount& ends) override;
    const char* pass_clear(const char* p, const char* s, const char* ls, LineCount ends,
                           LineCount& pending) override;
    const char* take_record(const char* p, const char* c, const char* r) override;
    void passage_ends(const char*& p, const char* s, const char* r) override;

private:
    // The far half of a stretch that the helper has swept: kept from step to
    // step, so that a step that runs out of time in the near half does not
    // throw the helper's sweep away. It is kept as file offsets (the notes
    // count from mid), which hold wherever the reader has moved the bytes:
    // mid and r are found again from them at the start of every passage.
    struct FarHalf {
        FileOffset mid_off = 0, r_off = 0;
        const char* mid = nullptr;
        const char* r = nullptr;
        FileOffset resume_off = 0;  // where the far half goes on
        std::size_t next = 0;       // the next note to take
        LineCount at_p = 0;         // line ends in [mid, resume)
        bool swept = false;         // the helper is done with it
        // The notes: the helper's, or (block not 0) those of the second
        // reader's block with that id, which hold while its bytes are on hand.
        const SweepNotes* notes = nullptr;
        std::uint64_t block = 0;
    };

    void start_far_half(const char* p, const char* r, bool one);
    bool far_from_reader(const char* p, const char* r);
    bool far_holds(const char* p, const char* r) const;
    const char* far_candidate(const char* s, LineCount& ends);

    RunCore& core_;
    bool sampled_ = false;  // the finder was chosen on the text
    std::unique_ptr<SweepHelper> helper_;
    std::optional<FarHalf> far_;
    std::uint64_t block_taken_ = 0;  // the last block of the second reader's taken as a far half
    // A line in pieces, and where it is kept (reused).
    std::unique_ptr<LongRecord> long_line_;
    ScratchFile scratch_;
};

}  // namespace rummix::search
