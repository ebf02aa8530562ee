#include "cli/find.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/args.h"
#include "cli/show_config.h"
#include "core/base/paths.h"
#include "core/search/decode.h"
#include "core/search/processing_options.h"
#include "core/search/search_run.h"

namespace rummix::cli {

namespace {

std::atomic<bool> g_interrupt{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr const char* kProgram = "rummix-find";
// The version is the project's, given by the build.
constexpr const char* kVersion = RUMMIX_VERSION;
// Each step of the run works this long before the tool looks for an interrupt.
constexpr auto kStepBudget = std::chrono::milliseconds(200);
// Results are gathered into blocks of this size before they are written out.
constexpr std::size_t kOutBlock = 1 << 20;
// The progress line is redrawn at most this often.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

// "-" names the standard input.
std::string source_path(const FindArgs& a) { return a.source == "-" ? std::string("/dev/stdin") : a.source; }

// The tool's end of the search: results into one large output block, status
// and notes to stderr.
class CliSink : public search::Sink {
public:
    CliSink(std::ostream& out, std::ostream& err, bool print_results, bool quiet, bool progress)
        : out_(out), err_(err), print_results_(print_results), quiet_(quiet), progress_(progress) {
        if (print_results_) block_.reserve(kOutBlock);
    }

    search::Flow result(std::string_view text) override {
        if (!print_results_) return search::Flow::Go;
        if (block_.size() + text.size() > kOutBlock) flush();
        if (text.size() >= kOutBlock) {
            write(text);
            return search::Flow::Go;
        }
        block_.append(text);
        return search::Flow::Go;
    }

    void status(const search::Status& s) override {
        if (!progress_) return;
        const auto now = std::chrono::steady_clock::now();
        if (shown_ != 0 && now - last_progress_ < kProgressEvery) return;
        last_progress_ = now;
        show_progress(search::status_text(s));
    }

    void note(std::string_view text) override {
        if (quiet_) return;
        clear_progress();
        write_lines(err_, std::string(text));
    }

    void read_as(std::string_view as) override {
        if (quiet_) return;
        clear_progress();
        err_ << kProgram << ": source read as " << as << '\n';
    }

    void blank_line(std::int64_t lines_searched) override {
        if (quiet_) return;
        clear_progress();
        err_ << "Blank line at line = " << lines_searched << '\n';
    }

    void measuring(bool begins) override {
        if (!progress_) return;
        if (begins)
            show_progress("Measuring CSV records for formatting.");
        else
            clear_progress();
    }

    // Writes out what is gathered and flushes the stream; false once the
    // output cannot be written.
    bool flush() {
        if (!block_.empty()) {
            write(block_);
            block_.clear();
        }
        if (!out_.fail()) out_.flush();
        return ok();
    }
    bool ok() const { return !out_.fail(); }

    void clear_progress() {
        if (shown_ == 0) return;
        err_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
        shown_ = 0;
    }

private:
    void write(std::string_view text) {
        if (!out_.fail()) out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    void show_progress(const std::string& line) {
        err_ << '\r' << line;
        if (line.size() < shown_) err_ << std::string(shown_ - line.size(), ' ');
        err_ << std::flush;
        shown_ = line.size();
    }

    std::ostream& out_;
    std::ostream& err_;
    bool print_results_;
    bool quiet_;
    bool progress_;
    std::string block_;
    std::size_t shown_ = 0;
    std::chrono::steady_clock::time_point last_progress_{};
};

// Which file a failed run is about: the source when it cannot be read or is
// the results file itself, otherwise the results file (its work file or the
// final copy failed).
const std::string& failed_path(const FindArgs& a, const Error& e) {
    if (a.results_file.empty() || e.cause == Cause::SourceIsOutput ||
        search::is_damage_description(e.description) || !File_Exists(source_path(a)))
        return a.source;
    return a.results_file;
}

// Where the run's own work file for the results file goes: beside it, so that
// it can be renamed over it. A results file that is there and is not a
// regular file (a device, a FIFO) is written in place, so its work file goes
// to the temporary directory instead of, say, /dev.
std::string work_file_for(const std::string& results) {
    struct stat st;
    if (::stat(map_path(results).c_str(), &st) != 0 || S_ISREG(st.st_mode)) return results + ".part";
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/rummix-find-results.part";
}

int run_search(const FindArgs& a, std::ostream& out, std::ostream& err, bool stderr_is_terminal) {
    search::Options options;
    options.source = source_path(a);
    options.terms = a.terms;
    options.live.mode = a.mode;
    options.live.endings = a.endings;
    options.live.csv_spacing = csv_spacing_on_ok(a.csv_spacing);
    options.raw = a.raw;
    // For timing one reader against two (bench/run.sh): RUMMIX_READERS=1
    // reads every file with one reader, RUMMIX_READERS=2 every regular file
    // with two, however short.
    if (const char* readers = std::getenv("RUMMIX_READERS")) {
        if (std::string_view(readers) == "1") options.two_readers_min = 0;
        if (std::string_view(readers) == "2") options.two_readers_min = 1;
    }
    if (!a.results_file.empty()) {
        // The work file gets a name of its own (see work_file_for).
        options.work_file = work_file_for(a.results_file);
        options.own_work_file = true;
        options.results_file = a.results_file;
    }

    CliSink sink(out, err, !a.count, a.quiet, stderr_is_terminal && !a.quiet);
    search::SearchRun run(std::move(options), sink);

    search::State state = search::State::Running;
    bool output_failed = false;
    for (;;) {
        state = run.step(kStepBudget);
        if (state == search::State::HardError) {
            sink.clear_progress();
            err << kProgram << ": " << a.source
                << ": a line could not be laid out as columns and is set aside: " << run.hard_error_line()
                << '\n';
            run.resume_after_hard_error();
            continue;
        }
        if (state != search::State::Running) break;
        if (!sink.ok()) {
            output_failed = true;
            run.stop();
        } else if (g_interrupt.load()) {
            run.stop();
        }
    }
    sink.clear_progress();
    const bool written = sink.flush();

    // The message is run_find's, which checks the output once more at the end.
    if (output_failed || !written) return 2;
    switch (state) {
        case search::State::Finished: {
            const search::Status& s = run.status();
            if (a.count) {
                out << s.lines_found << '\n';
                out.flush();
                if (!sink.ok()) return 2;
            }
            if (!a.quiet) err << search::final_status_text(s) << '\n';
            return s.lines_found > 0 ? 0 : 1;
        }
        case search::State::Stopped:
            err << kProgram << ": interrupted\n";
            return 130;
        default:
            err << kProgram << ": " << failed_path(a, run.error()) << ": " << run.error().description << '\n';
            return 2;
    }
}

// The status of an action whose output went to out: out is flushed, and a
// write that failed (at any time, this flush included) turns the status into 2
// with one message. An interrupt keeps its own status: a write cut short by it
// is no write error.
int finish_output(std::ostream& out, std::ostream& err, int status) {
    if (status == 130) return status;
    if (!out.fail()) out.flush();
    if (!out.fail()) return status;
    err << kProgram << ": standard output: write error\n";
    return 2;
}

int run_action(const FindArgs& a, std::ostream& out, std::ostream& err, bool stderr_is_terminal) {
    switch (a.action) {
        case FindArgs::Action::Help:
            out << usage_text();
            return 0;
        case FindArgs::Action::Version:
            out << kProgram << ' ' << kVersion << '\n';
            return 0;
        case FindArgs::Action::ShowConfig:
            return show_config(a.config_file, out, err, a.quiet);
        case FindArgs::Action::Search:
            break;
    }
    return run_search(a, out, err, stderr_is_terminal);
}

}  // namespace

void request_interrupt() noexcept { g_interrupt.store(true); }

bool interrupt_requested() noexcept { return g_interrupt.load(); }

int run_find(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool stderr_is_terminal) {
    ParseOutcome parsed = parse_args(args);
    if (!parsed.args) {
        err << kProgram << ": " << parsed.error << '\n'
            << "Try '" << kProgram << " --help' for more information.\n";
        return 2;
    }
    return finish_output(out, err, run_action(*parsed.args, out, err, stderr_is_terminal));
}

}  // namespace rummix::cli
