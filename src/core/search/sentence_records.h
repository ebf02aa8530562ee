#pragma once
// Sentence mode: lines are gathered into a record up to a line that ends a
// sentence (see sentence.h); a result is "Line = " and the number of the
// record's first line, then the record in upper case. A record too long to
// hold is tested as it streams and kept in a scratch file. On the quick
// passage, records without a candidate are only counted.
#include <memory>
#include <string>

#include "core/base/unnamed_file.h"
#include "core/search/record_handler.h"
#include "core/search/sentence.h"

namespace rummix::search {

class LongRecord;
class RunCore;

class SentenceRecords final : public RecordHandler {
public:
    explicit SentenceRecords(RunCore& core);
    ~SentenceRecords() override;

    void line(std::string_view line, FileOffset end_offset) override;
    std::size_t most_held() const override;
    bool piece(std::string_view piece, bool first) override;
    void end_pieces(FileOffset end_offset) override;
    void end_of_source() override;

    bool quick() const override { return quick_; }
    const char* stretch(const char* b, const char* r) override;
    bool passage_begins(const char*& p, const char* r, Budget& budget) override;
    const char* limit(const char* s, const char* r) const override;
    const char* next_candidate(const char* s, const char* lim, LineCount& ends) override;
    const char* pass_clear(const char* p, const char* s, const char* ls, LineCount ends,
                           LineCount& pending) override;
    const char* take_record(const char* p, const char* c, const char* r) override;
    void passage_ends(const char*& p, const char* s, const char* r) override;

private:
    bool start_long_record();
    void end_record();
    const char* after_last_ending(const char* p, const char* q) const;

    RunCore& core_;
    // Records in which the finder (or the candidate bytes) finds nothing are
    // only counted: a find never spans a line end when no required term holds
    // a CR or an LF, so the raw lines of a record tell what the record
    // gathered with CR LF ends would.
    bool quick_ = false;
    std::string gathered_;
    std::string record_upper_;
    std::string result_;
    LineCount record_start_ = 0;
    bool record_started_ = false;
    // A record too long to hold, tested as it streams (gathered_ then stays
    // empty), and where it is kept (reused).
    std::unique_ptr<LongRecord> long_record_;
    ScratchFile scratch_;
    // The sentence endings of a line that comes in pieces.
    EndingMarks marks_;
};

}  // namespace rummix::search
