#pragma once
// What the parts of one search run share: its options and sink, the terms,
// the counts, the source being read and the work file being written, and how
// the run stands. The run (search_run.cpp) owns it and drives the phases;
// the record handlers of the modes (record_handler.h) and the quick passage
// (quick_passage.h) work on it.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/errors.h"
#include "core/search/long_record.h"
#include "core/search/match.h"
#include "core/search/out_file.h"
#include "core/search/results_format.h"
#include "core/search/search_run.h"
#include "core/search/source_reader.h"
#include "core/search/status_count.h"

namespace rummix::search {

class RecordHandler;

inline constexpr const char* kLayoutLocation = " Function CVS_MakeTextString ";
// The most bytes of a line that cannot be laid out that are shown to the user.
inline constexpr std::size_t kMostHardLine = 64 * 1024;

// The time one step may take. It is looked at after every unit of work (a
// line, a piece of a stretch, a record), once in 16 units, or after the
// first unit when the step is to do only one.
struct Budget {
    std::chrono::steady_clock::time_point deadline;
    bool one = false;
    unsigned units = 0;

    bool spent() { return one || (++units % 16 == 0 && std::chrono::steady_clock::now() >= deadline); }
};

class RunCore {
public:
    RunCore(Options o, Sink& s, Worker& releaser);

    Options opt;
    Sink& sink;
    LiveOptions live;
    Matcher matcher;
    StatusCount count;
    // The quick passage may serve the run: there are terms to look for.
    bool fast = false;

    State state = State::Running;
    bool stopped = false;
    // The run is to end normally before the next line: the source is read,
    // or (early) its caller ended it at a pause.
    bool done = false;
    bool early = false;
    Error error;
    std::string location;
    std::string hard_line;

    SourceReader src;
    OutFile work;

    // The handler of each mode, set by the run.
    std::array<RecordHandler*, 3> handlers{};

    // The handler of the mode at hand. Without terms every line is a result
    // as it stands, in Sentence mode too: Text mode's handler serves it.
    RecordHandler& handler() const;
    bool keeps_going() const { return state == State::Running && !stopped; }
    // A failure ends the run; the run closes its files when the step ends.
    // It carries the location of the routine at hand unless it names one.
    void fail(Error e);
    // A Comma Delimited line that cannot be laid out: the run waits for its caller.
    void hard_error(std::string_view line);
    // No required term holds a CR or an LF, so a find never spans a line end.
    bool terms_within_lines() const;

    // One counted line that ends at offset.
    void count_line(FileOffset offset) { count.line(offset); }
    // The n whole lines of [p, q), none of which holds a find.
    void count_lines(const char* p, const char* q, LineCount n) { count.lines(p, q, n, src.offset_of(p)); }

    // One whole result, to the sink and the work file (inline: the quick
    // passage of a common term gives one for every few lines).
    void emit(std::string_view text) {
        const Flow flow = sink.result(text);
        if (flow == Flow::Refuse) return fail(sink.refusal());
        if (work.is_open()) {
            if (Error e = work.write(text)) return fail(e);
        }
        count.add_found();
        if (flow == Flow::Pause) state = State::Paused;
    }
    // A record as read (or laid out), a result with CR LF after it.
    void emit_line(std::string_view record) {
        line_result(result_, record);
        emit(result_);
    }
    // A record held in a scratch file, written out when it is a result; head
    // goes before it.
    void emit_long(LongRecord& rec, std::string_view head, bool sentence);

    // The line at p of the stretch [p, r) through the plain record step of
    // the mode at hand; returns where the next begins. Its end is looked for
    // from `from` on, which may be anywhere in it.
    const char* plain_line(const char* p, const char* r, const char* from = nullptr);

    // Where a source that cannot be read twice is spooled, and where a record
    // too long to hold is kept: beside the work or results file, else in the
    // system's temporary directory.
    std::string spool_dir() const;

    // The quick passage looks at a stretch in pieces small enough to stay in
    // the processor's cache between the finder and the record scans (a
    // quarter read for small reads, so that tests meet the piece edges).
    std::size_t piece() const { return std::min<std::size_t>(64 * 1024, opt.read_buffer / 4 + 1); }

private:
    std::string result_;
};

}  // namespace rummix::search
