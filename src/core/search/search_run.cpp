#include "core/search/search_run.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <utility>

#include "core/base/paths.h"
#include "core/base/worker.h"
#include "core/search/csv_records.h"
#include "core/search/out_file.h"
#include "core/search/quick_passage.h"
#include "core/search/record_handler.h"
#include "core/search/run_core.h"
#include "core/search/sentence_records.h"
#include "core/search/text_records.h"

namespace rummix::search {

// The run's phases: it checks its files (Start), measures the source in
// Comma Delimited mode (Measuring), opens the source and the work file
// (Open), takes the source's lines through the record handler of the mode at
// hand (Loop), and lets go of the files it released (Releasing).
//
// Threads: the releaser (the data of files the run removed), the Text mode
// helper (the far half of a long stretch), the Comma Delimited measuring
// worker, a stream's reader and the second reader of a large file (which the
// source joins when it closes). The helper and the measuring worker read the
// source's buffer: the run waits for both before it closes the source, and
// joins them (by dropping the handlers) before the source and the work file
// go; the releaser is joined last, once nothing can post to it.
struct SearchRun::Impl {
    enum class Phase { Start, Measuring, Open, Loop, Releasing };

    Impl(Options o, Sink& s) : core(std::move(o), s, releaser) {
        core.src.set_raw(core.opt.raw);
        core.src.on_read_as([this](const std::string& as) { core.sink.read_as(as); });
        text = std::make_unique<TextRecords>(core);
        sentence = std::make_unique<SentenceRecords>(core);
        csv = std::make_unique<CsvRecords>(core);
        core.handlers = {text.get(), sentence.get(), csv.get()};
    }

    ~Impl() {
        close_files();
        core.handlers = {};
        text.reset();
        sentence.reset();
        csv.reset();
    }

    Worker releaser;
    RunCore core;
    Error damage;         // the source ended in damaged data
    Error publish_error;  // set on the releaser's thread, read once it is idle
    std::unique_ptr<TextRecords> text;
    std::unique_ptr<SentenceRecords> sentence;
    std::unique_ptr<CsvRecords> csv;
    Phase phase = Phase::Start;
    // The line being read comes in pieces; the handler of the mode it began
    // in takes all of them.
    RecordHandler* pieces = nullptr;

    // ---- ends ----

    void close_files() {
        // Once the run is releasing, the releaser may still be publishing
        // the work file.
        if (phase == Phase::Releasing) releaser.wait();
        // Neither reads the source's bytes once waited for.
        text->wait();
        csv->wait();
        core.src.close();
        core.work.close();
        drop_own_work();
    }

    // The run's own work file goes when the run ends, whichever way.
    void drop_own_work() {
        if (!core.opt.own_work_file || core.work.path().empty()) return;
        ::unlink(core.work.path().c_str());
        core.work.forget_path();
    }

    void fail(Error e) {
        close_files();
        core.fail(std::move(e));
    }

    // The source is read to its end: the results are published, and the run
    // is over once the files it let go of are released. Flushing the work
    // file and publishing it wait on the disk, so they run on the releaser's
    // thread while a window's events go on; nothing else touches the work
    // file until the releaser is done.
    void finish() {
        flush_status();
        // Ended early, the percent done is that of the lines searched; a
        // source that ended in damaged data keeps the status it last showed.
        if (!damage)
            core.sink.status(core.early ? core.count.final_at(core.src.offset_of(core.src.begin()))
                                        : core.count.final());
        core.src.close();
        const Options& opt = core.opt;
        const std::string results =
            opt.work_file.empty() || opt.results_file.empty() ? "" : map_target_path(opt.results_file);
        auto publish = [this, results] {
            // A work file that is copied to the results file is not flushed
            // itself: its copy is, before it takes the results file's place,
            // and the copy reads the work file's data from memory.
            const bool copied =
                !results.empty() && !core.work.own() && !is_same_file(core.work.path(), results);
            publish_error = core.work.close(!copied);
            if (!publish_error && !results.empty())
                publish_error = publish_results(core.work, results, releaser);
        };
        phase = Phase::Releasing;
        if (!releaser.post(publish)) publish();
    }

    void released(Budget& budget) {
        if (!releaser.wait_until(budget.one ? std::chrono::steady_clock::now() : budget.deadline)) return;
        if (publish_error) return fail(std::exchange(publish_error, {}));
        drop_own_work();
        if (damage) {
            core.fail(damage);  // under the location of the routine at hand, as every failure
        } else {
            core.state = State::Finished;
        }
    }

    void flush_status() {
        if (const Status* s = core.count.due()) core.sink.status(*s);
    }

    // ---- phases ----

    void begin() {
        const Options& opt = core.opt;
        // Nothing is made or emptied when the source is one of the run's
        // own output files: the run would destroy what it reads.
        const std::string source = map_path(opt.source);
        // (The run's own work file gets a new name, which no source can have;
        // the results file is replaced only after the source is read, so it
        // may be the source where the options allow it.)
        const std::string none;
        const std::string* outs[] = {opt.own_work_file ? &none : &opt.work_file,
                                     opt.results_may_be_source ? &none : &opt.results_file};
        for (const std::string* out : outs)
            if (!out->empty() && is_same_file(source, map_target_path(*out)))
                return fail(Error{err::PathFileAccess, kSourceIsOutput, Cause::SourceIsOutput});
        if (core.live.mode == Mode::Csv) {
            if (csv->begin_measuring(source)) phase = Phase::Measuring;
            return;
        }
        phase = Phase::Open;
    }

    void open_files() {
        const Options& opt = core.opt;
        if (!opt.work_file.empty()) {
            if (Error e = core.work.open(map_target_path(opt.work_file), opt.own_work_file)) return fail(e);
        }
        phase = Phase::Loop;
        // A source that cannot be read twice was copied to a spool as it was measured.
        const int spooled = csv->take_spool();
        SourceReader& src = core.src;
        if (Error e = spooled >= 0 ? src.open_fd(spooled, opt.read_buffer)
                                   : src.open(map_path(opt.source), opt.read_buffer))
            return fail(e);
        if (src.read_by_two(opt.two_readers_min)) text->source_opened();
        csv->check_measured(spooled >= 0);
        core.count.start(src.length(), src.progress());
    }

    void loop_unit(Budget& budget) {
        if (core.done) return finish();
        if (pieces) return next_unit();
        RecordHandler& h = core.handler();
        if (h.quick()) {
            if (h.pass_unread()) return;
            const char* b = core.src.begin();
            const char* r = core.src.whole_end();
            if (r > b) return quick_passage(core, h, b, h.stretch(b, r), budget);
        }
        next_unit();
    }

    // The next line (or piece of one) through the plain record step; the end
    // of the source ends the run.
    void next_unit() {
        SourceReader& src = core.src;
        std::string_view line;
        FileOffset off;
        Error e;
        if (!src.next_line(line, off, e, (pieces ? *pieces : core.handler()).most_held())) {
            if (e && !src.damaged()) return fail(e);
            if (!e && src.waiting()) return;
            // Damaged data ends the source: what was found before it is
            // kept like that of a whole search, and then the run fails.
            damage = e;
            if (pieces) {
                end_pieces(src.bytes_read());
                if (core.state != State::Running) return;
            }
            // The note is for a regular file without a byte; a pipe that
            // gives nothing simply ends.
            if (src.is_regular() && src.bytes_read() == 0)
                core.sink.note("No data in file - zero lenth.\r\n");
            core.done = true;
            // The lines after the last ending are a record like any other.
            sentence->end_of_source();
            if (core.state != State::Running) return;
            return finish();
        }
        if (src.partial() || pieces) return take_piece(line, off, src.partial());
        core.handler().line(line, off);
    }

    // A piece of a line that runs on; more says whether another follows.
    void take_piece(std::string_view piece, FileOffset end_offset, bool more) {
        const bool first = !pieces;
        if (first) pieces = &core.handler();
        if (!pieces->piece(piece, first)) return;
        if (!more) end_pieces(end_offset);
    }

    void end_pieces(FileOffset end_offset) {
        RecordHandler* h = pieces;
        pieces = nullptr;
        h->end_pieces(end_offset);
    }

    State step(std::chrono::nanoseconds budget_time) {
        State& state = core.state;
        if (core.stopped &&
            (state == State::Running || state == State::Paused || state == State::HardError)) {
            close_files();
            state = State::Stopped;
        }
        if (state != State::Running) return state;
        Budget budget{std::chrono::steady_clock::now() + budget_time, budget_time.count() <= 0};
        // A stream source that has nothing yet is waited for until the step's
        // time is spent, and the step ends then.
        core.src.wait_until(budget.deadline);
        while (state == State::Running && !core.stopped && !core.src.waiting()) {
            switch (phase) {
                case Phase::Start:
                    begin();
                    break;
                case Phase::Measuring:
                    if (csv->measure_some() && state == State::Running) phase = Phase::Open;
                    break;
                case Phase::Open:
                    open_files();
                    break;
                case Phase::Loop:
                    loop_unit(budget);
                    break;
                case Phase::Releasing:
                    released(budget);
                    break;
            }
            if (budget.spent()) break;
        }
        // A failure in a handler leaves the files to the run.
        if (state == State::Failed) close_files();
        if (core.stopped && state == State::Running) {
            close_files();
            state = State::Stopped;
        }
        if (state != State::Failed) flush_status();
        return state;
    }
};

SearchRun::SearchRun(Options options, Sink& sink) : impl_(std::make_unique<Impl>(std::move(options), sink)) {}
SearchRun::~SearchRun() = default;

State SearchRun::step(std::chrono::nanoseconds budget) { return impl_->step(budget); }

void SearchRun::set_live(const LiveOptions& live) { impl_->core.live = live; }

void SearchRun::resume() {
    RunCore& m = impl_->core;
    if (m.state == State::Paused) m.state = State::Running;
}

void SearchRun::end_here() {
    RunCore& m = impl_->core;
    if (m.state != State::Paused) return;
    m.state = State::Running;
    m.done = true;
    m.early = true;
}

void SearchRun::resume_after_hard_error() {
    RunCore& m = impl_->core;
    if (m.state != State::HardError) return;
    m.error = {};
    m.state = State::Running;
    m.sink.blank_line(shown(m.count.lines()));
}

void SearchRun::stop() {
    RunCore& m = impl_->core;
    if (m.state == State::Finished || m.state == State::Failed || m.state == State::Stopped) return;
    // Once the results are published the run has only to let go of files.
    if (impl_->phase == Impl::Phase::Releasing) return;
    // Only a flag: a sink may call this from inside a step, while the run
    // still reads the source's bytes. The run closes its files itself.
    m.stopped = true;
}

State SearchRun::state() const { return impl_->core.state; }
const Status& SearchRun::status() const { return impl_->core.count.status(); }
const Error& SearchRun::error() const { return impl_->core.error; }
const std::string& SearchRun::location() const { return impl_->core.location; }
const std::string& SearchRun::hard_error_line() const { return impl_->core.hard_line; }
std::int64_t SearchRun::lines_searched() const { return shown(impl_->core.count.lines()); }
std::int64_t SearchRun::lines_found() const { return shown(impl_->core.count.found()); }

}  // namespace rummix::search
