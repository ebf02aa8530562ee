#pragma once
// One search run over a source file: reads it as a stream, makes records of
// its lines (Text, Sentence or Comma Delimited mode), tests each record
// against the terms and pushes every result into a sink. The run advances in
// slices (step) so that a window can stay responsive between them; the
// command-line tool simply steps until the run ends.
//
// Files: the run makes the work file afresh, writes every result to it as it
// goes and, when it ends normally, puts the work file's data in place of the
// results file at once (a hard link renamed over it; a copy where no link can
// be made). A run that is stopped or fails leaves the results file as it was.
//
// Threads: the run's work on other threads (the far half of a long stretch,
// the second reader of a large file, a stream's reading, the freeing of a file whose last name the run
// removed) runs on Workers that the run owns; a normal run is Finished only once the files it let go of are
// freed, and no thread outlives the run.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/errors.h"
#include "core/search/match.h"
#include "core/search/sentence.h"
#include "core/search/status_count.h"

namespace rummix::search {

enum class Mode { Text, Sentence, Csv };

// What may change while a run goes on; the run applies a change from the
// next line after it is made (set_live).
struct LiveOptions {
    Mode mode = Mode::Text;
    SentenceEndings endings;
    int csv_spacing = 5;
    int status_interval = 50;  // 0 or less: no status update during the run
};

struct Options {
    std::string source;  // program path of the source file
    Terms terms;
    LiveOptions live;
    std::string work_file;     // "" for none (results go only to the sink)
    std::string results_file;  // "" for none; needs a work file
    // The work file is the run's own: made with a unique name that begins
    // with work_file, and removed when the run ends, whichever way. Without
    // it the work file is made under work_file itself and kept.
    bool own_work_file = false;
    // The source may be the results file (searching the last results): the
    // results are published only once the source has been read to its end.
    bool results_may_be_source = false;
    std::size_t read_buffer = 1 << 20;  // tests make it tiny
    // The most bytes of one record held in memory in Text and Sentence
    // modes: a line that runs on is read in pieces, and a longer record is
    // tested as it streams and kept in a scratch file. Tests make it tiny.
    std::size_t most_held = std::size_t{4} << 20;
    std::function<double()> clock;  // seconds; default: a steady clock
    // Text mode passes over stretches without a candidate byte of the terms
    // unread; off, every line goes through the plain line-by-line test (the
    // results are the same byte for byte).
    bool fast_path = true;
    // Text mode: a stretch of whole lines at least this long is swept by two
    // threads, half each (0: never). Tests make it small.
    std::size_t parallel_min = 1 << 20;
    // A regular file at least this long (not decoded) is read by two readers,
    // a read's worth each in turn, in every mode; the results are the same
    // byte for byte (0: one reader always). Below about 16 MiB starting the
    // second reader costs more than it saves. Tests make it small.
    std::uint64_t two_readers_min = std::uint64_t{16} << 20;
    // The source is searched as the bytes it is: a compressed or UTF-16
    // source is not decoded, a byte-order mark is part of the first line.
    bool raw = false;
};

// What the sink tells the run after it was given a result.
enum class Flow {
    Go,      // the run goes on
    Pause,   // the step ends with State::Paused once the result is written; resume() or end_here()
    Refuse,  // the sink cannot take the result: the run fails with refusal(), the result unwritten
};

// How the sink takes a result too long for the run to hold in memory (a
// record of megabytes).
enum class LongResult {
    Pieces,  // in several result calls, one after another
    Whole,   // gathered into one result call
    Refuse,  // not at all: the run fails with refusal()
};

class Sink {
public:
    virtual ~Sink() = default;
    // One whole result, with its CR LF line ends (results_format.h), or a
    // piece of a long one (see long_result). The sink decides whether the run
    // goes on; after the pieces of one result the run pauses if any of them
    // said Pause.
    virtual Flow result(std::string_view text) = 0;
    virtual LongResult long_result(std::uint64_t /*bytes*/) { return LongResult::Pieces; }
    // The failure of a run whose result the sink refused: no room for it.
    virtual Error refusal() const { return Error::of(err::OutOfMemory); }
    // A status update (every status-interval lines, and the final one).
    virtual void status(const Status&) {}
    // A note that the run puts into the results window ("No data in file - zero lenth.\r\n").
    virtual void note(std::string_view) {}
    // Once in a run: the source was decoded, read as `as` ("gzip", "UTF-16LE",
    // "gzip, UTF-16LE").
    virtual void read_as(std::string_view /*as*/) {}
    // Comma Delimited mode: a line set aside as blank; n is the lines searched so far.
    virtual void blank_line(std::int64_t) {}
    // Comma Delimited mode: the measuring pass begins / ends.
    virtual void measuring(bool /*begins*/) {}
};

// The description of the failure of a run whose source is its own work or
// results file (number err::PathFileAccess, Cause::SourceIsOutput); nothing
// was written.
inline constexpr const char* kSourceIsOutput = "input file is also the output";

enum class State {
    Running,    // call step again
    Paused,     // the sink asked for a pause: resume() or end_here()
    HardError,  // a Comma Delimited line cannot be laid out: hard_error_line(), then resume
    Finished,   // ended normally; the results file was refreshed
    Stopped,    // ended by stop()
    Failed,     // ended by a failure: error()
};

class SearchRun {
public:
    SearchRun(Options options, Sink& sink);
    ~SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // Works until the budget is spent or the run needs its caller.
    State step(std::chrono::nanoseconds budget);

    void set_live(const LiveOptions& live);
    // After a pause: the run goes on from the result it paused on.
    void resume();
    // After a pause: the run ends normally after the result it paused on (the
    // results file is refreshed); the final status shows how far it got.
    void end_here();
    // After a hard error: the line is set aside as blank and the run goes on.
    void resume_after_hard_error();
    // STOP: the run stops at its next check (a sink may call this from
    // inside a step), closes its files itself, and the step returns Stopped.
    void stop();

    State state() const;
    const Status& status() const;
    // The failure (Failed), with the location of the routine that failed.
    const Error& error() const;
    // Location text of the routine that ran last (for the error message).
    const std::string& location() const;
    // The line that could not be laid out (HardError), its first 64 KiB at most.
    const std::string& hard_error_line() const;
    // Counts as they stand now (status() holds them as of the last update).
    std::int64_t lines_searched() const;
    std::int64_t lines_found() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rummix::search
