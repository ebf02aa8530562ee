#include "search/search_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "search/csv_layout.h"
#include "search/long_record.h"
#include "search/match.h"
#include "search/record_scan.h"
#include "search/scan.h"
#include "search/sentence.h"
#include "search/source_reader.h"
#include "search/sweep_helper.h"
#include "search/text_case.h"

namespace rummix::search {

namespace {

constexpr std::int64_t kWindowCapacity = 65535;
constexpr std::int64_t kOverflowThreshold = 50500;
constexpr std::size_t kMostHardLine = 64 * 1024;
const char* const kRunLocation = "Open_File_ForSearch";
const char* const kMeasureLocation = " Function Examine CSV_FileParameters ";
const char* const kLayoutLocation = " Function CVS_MakeTextString ";

// Removing the last name of a large file frees its cached pages and its
// blocks there and then, which takes a good while for hundreds of megabytes.
// The file is held before its name goes (-1 when there is none; a path-only
// hold, so that nothing is opened for reading and no special file reacts);
// the last close, and with it the freeing, then happens on a thread of its own.
int open_to_release(const std::string& host_path) {
    return ::open(host_path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

void release_later(int fd) {
    if (fd < 0) return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

// A file written through a buffer; every failure carries the program's number.
class OutFile {
public:
    ~OutFile() { close(); }

    // The file is made afresh, never emptied in place: an earlier run's work
    // file may share its data with the results file (see publish_results).
    // It is created exclusively and never through a link, so that a name
    // planted in a shared directory cannot redirect the writes. With unique,
    // host_path is only the beginning of the name: the file gets a name of
    // its own beside it, and nothing that is already there is removed.
    Error open(const std::string& host_path, bool unique) {
        close();
        if (unique) {
            path_ = host_path + ".XXXXXX";
            fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
            if (fd_ < 0) return error_from_errno_creating(errno);
            ::fchmod(fd_, 0644);
        } else {
            path_ = host_path;
            const int old = open_to_release(host_path);
            ::unlink(host_path.c_str());
            release_later(old);
            fd_ = ::open(host_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ < 0) return error_from_errno_creating(errno);
        }
        buf_.resize(256 * 1024);
        used_ = 0;
        return {};
    }
    // The host path of the file as made ("" before it is made).
    const std::string& path() const { return path_; }
    void forget_path() { path_.clear(); }
    bool is_open() const { return fd_ >= 0; }

    Error write(std::string_view s) {
        if (used_ + s.size() > buf_.size()) {
            if (Error e = flush()) return e;
            if (s.size() > buf_.size()) return write_all(s.data(), s.size());
        }
        std::memcpy(buf_.data() + used_, s.data(), s.size());
        used_ += s.size();
        return {};
    }

    Error flush() {
        Error e = write_all(buf_.data(), used_);
        used_ = 0;
        return e;
    }

    // Flushes and closes; the first failure is returned. With sync the data
    // is on the disk before the file is closed, so that a crash soon after
    // never leaves a published results file empty.
    Error close(bool sync = false) {
        if (fd_ < 0) return {};
        Error e = flush();
        if (sync && !e && ::fsync(fd_) != 0) e = error_from_errno(errno);
        if (::close(fd_) != 0 && !e) e = error_from_errno(errno);
        fd_ = -1;
        return e;
    }

private:
    Error write_all(const char* p, std::size_t n) {
        while (n > 0) {
            ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return error_from_errno(errno);
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return {};
    }

    int fd_ = -1;
    std::string path_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
};

// Copies from over to, through a temporary file beside to that is renamed
// over it, so that a failed copy leaves to as it was.
Error replace_with_copy(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return error_from_errno(errno);
    std::string tmp = to + ".XXXXXX";
    int out = ::mkstemp(tmp.data());
    if (out < 0) {
        int e = errno;
        ::close(in);
        return error_from_errno(e);
    }
    ::fchmod(out, 0644);
    Error err;
    std::vector<char> buf(256 * 1024);
    for (;;) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = error_from_errno(errno);
            break;
        }
        if (n == 0) break;
        const char* p = buf.data();
        while (n > 0) {
            ssize_t w = ::write(out, p, static_cast<std::size_t>(n));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) break;
            p += w;
            n -= w;
        }
        if (n > 0) {
            err = error_from_errno(errno);
            break;
        }
    }
    ::close(in);
    if (!err && ::fsync(out) != 0) err = error_from_errno(errno);
    if (::close(out) != 0 && !err) err = error_from_errno(errno);
    if (!err && ::rename(tmp.c_str(), to.c_str()) != 0) err = error_from_errno(errno);
    if (err) ::unlink(tmp.c_str());
    return err;
}

// Makes the results file hold what the work file holds: a second name for the
// work file's data beside the results file, renamed over it (no copy, and the
// results file is replaced at once or not at all). Where no second name can
// be made (another file system, a file system without links) the data is
// copied instead. The work file is never written again once published: the
// next run removes it and makes a new one.
Error publish_results(const std::string& work, const std::string& results) {
    struct stat a, b;
    if (::stat(work.c_str(), &a) == 0 && ::stat(results.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return {};  // one file under both names
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string tmp =
            results + ".link" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        if (::link(work.c_str(), tmp.c_str()) != 0) {
            if (errno == EEXIST) continue;
            break;
        }
        const int old = open_to_release(results);
        const bool renamed = ::rename(tmp.c_str(), results.c_str()) == 0;
        const int e = errno;
        release_later(old);
        if (renamed) return {};
        ::unlink(tmp.c_str());
        return error_from_errno(e);
    }
    return replace_with_copy(work, results);
}

// Whether the source and an output file are one file: the same host path,
// or the same device and inode (a link, another spelling of the path, the
// standard input redirected from it).
bool is_same_file(const std::string& source_host, const std::string& out_host) {
    if (source_host == out_host) return true;
    struct stat a, b;
    return ::stat(source_host.c_str(), &a) == 0 && ::stat(out_host.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string digits(std::int64_t n) { return std::to_string(n); }

}  // namespace

std::string elapsed_text(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    // A hair added so that 0.29 s is 29 hundredths, not 28.999...
    auto h = static_cast<std::int64_t>(std::floor(seconds * 100 + 1e-7));
    std::string s = std::to_string(h / 100);
    int frac = static_cast<int>(h % 100);
    if (frac != 0) {
        s += '.';
        s += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0) s += static_cast<char>('0' + frac % 10);
    }
    return s;
}

std::string status_text(const Status& s) {
    return "SEARCH STATUS:     Lines Searched:  " + digits(s.lines_searched) + "     %Done: " + s.percent +
           "    Time: " + s.elapsed;
}

std::string final_status_text(const Status& s) {
    return status_text(s) + "    Lines Found:   " + digits(s.lines_found);
}

std::string failure_status_text(const Status& s) {
    return "STATUS:     Lines Searched:  " + digits(s.lines_searched) + "     %Done: " + s.percent +
           "    Time: " + s.elapsed + "    Lines Found: " + digits(s.lines_found);
}

struct SearchRun::Impl {
    enum class Phase { Start, Measuring, Open, Loop };

    ~Impl() {
        close_files();
        if (spool >= 0) ::close(spool);
    }

    Impl(Options o, Sink& s) : opt(std::move(o)), sink(s), live(opt.live), matcher(opt.terms) {
        if (!opt.clock) opt.clock = steady_seconds;
        fast = opt.fast_path && !matcher.empty_terms() && (matcher.finder() || !matcher.candidates().empty());
        choose_record_skips();
    }

    Options opt;
    Sink& sink;
    LiveOptions live;
    Matcher matcher;
    bool fast = false;
    bool sampled = false;  // the finder was chosen on the text
    // Sentence records and Comma Delimited lines in which the finder (or the
    // candidate bytes) finds nothing are only counted: see choose_record_skips.
    bool skip_records = false;
    bool skip_csv_lines = false;

    State state = State::Running;
    Phase phase = Phase::Start;
    bool stopped = false;
    bool done = false;
    Error error;
    std::string location = kRunLocation;
    std::string hard_line;

    SourceReader src;
    int spool = -1;  // the measured copy of a source that cannot be read twice
    // Declared after src: it is gone (its thread joined) before src's buffer.
    std::unique_ptr<SweepHelper> helper;
    // The far half of a stretch that the helper has swept: kept from step to
    // step, so that a step that runs out of time in the near half does not
    // throw the helper's sweep away. The notes point into the reader's
    // buffer; they hold while those addresses still show the same file
    // offsets (bytes moved within the buffer, or other bytes read into the
    // same place, are told apart by their offsets) and the run has gone on
    // from where they left it.
    struct FarHalf {
        const char* mid = nullptr;
        const char* r = nullptr;
        std::uint64_t mid_off = 0, r_off = 0;
        std::uint64_t resume_off = 0;  // where the far half goes on
        std::size_t next = 0;          // the next note to take
        std::uint64_t at_p = 0;        // line ends in [mid, resume)
    };
    std::optional<FarHalf> far;
    OutFile work;
    std::uint64_t file_length = 0;
    double start_time = 0;

    std::int64_t lines = 0;
    std::int64_t found = 0;
    std::int64_t status_counter = 0;
    std::int64_t results_length = 0;
    Status status;
    bool status_pending = false;

    CsvLayout csv;
    // The measuring pass also notes, piece by piece, where the search may
    // pass over lines unread: a clean piece holds no find and no short line.
    struct CsvNote {
        std::uint64_t start, end;  // file offsets, both at line starts
        std::uint32_t lines;       // line ends in it
        bool clean;
    };
    static constexpr std::size_t kMostNotes = 160 * 1024;
    std::vector<CsvNote> csv_notes, far_notes;
    std::size_t csv_note_at = 0;
    bool noting = false;
    struct stat measured {};
    CsvLayout csv_part;  // the far half's widths
    // Measures the far half of each stretch (declared after src, whose bytes it reads).
    std::unique_ptr<CsvMeasureHelper> csv_helper;
    std::string csv_line;
    std::string gathered;
    std::string record_upper;
    std::int64_t record_start = 0;
    bool record_started = false;
    // A Sentence record too long to hold, tested as it streams (gathered
    // then stays empty), and a Text mode line in pieces: apart, since the
    // mode may change while a record is open.
    std::unique_ptr<LongRecord> long_record, long_line;
    // The line being read comes in pieces; the mode it began in holds for
    // all of them, and marks gathers its sentence endings.
    bool in_pieces = false;
    Mode pieces_mode = Mode::Text;
    EndingMarks marks;
    std::string result;

    // ---- ends ----

    void close_files() {
        if (helper) helper->wait();  // it may be reading the source's bytes
        src.close();
        work.close();
        drop_own_work();
    }

    // The run's own work file goes when the run ends, whichever way.
    void drop_own_work() {
        if (!opt.own_work_file || work.path().empty()) return;
        ::unlink(work.path().c_str());
        work.forget_path();
    }

    void fail(Error e) {
        close_files();
        error = std::move(e);
        state = State::Failed;
    }

    void finish() {
        flush_status();
        status.lines_searched = lines;
        status.lines_found = found;
        status.percent = "100";
        sink.status(status);
        src.close();
        if (Error e = work.close(true)) return fail(e);
        if (!opt.work_file.empty() && !opt.results_file.empty()) {
            if (Error e = publish_results(work.path(), map_path(opt.results_file))) return fail(e);
        }
        drop_own_work();
        state = State::Finished;
    }

    // ---- status ----

    // Percent done at a read position, counted in 128-byte units.
    std::uint64_t percent_at(std::uint64_t offset) const {
        if (file_length == 0) return 0;
        __extension__ typedef unsigned __int128 u128;
        return static_cast<std::uint64_t>(static_cast<u128>(offset / 128 * 128) * 100 / file_length);
    }

    void status_update(std::int64_t at_line, std::uint64_t offset) {
        status.lines_searched = at_line;
        status.lines_found = found;
        status.percent = std::to_string(percent_at(offset));
        status.elapsed = elapsed_text(opt.clock() - start_time);
        status_pending = true;
    }

    void flush_status() {
        if (!status_pending) return;
        status_pending = false;
        sink.status(status);
    }

    // One counted line that ends at offset.
    void count_line(std::uint64_t offset) {
        ++lines;
        ++status_counter;
        if (live.status_interval > 0 && status_counter >= live.status_interval) {
            status_counter = 0;
            status_update(lines, offset);
        }
    }

    // The n whole lines of [p, q), none of which holds a candidate byte.
    void count_lines(const char* p, const char* q) {
        count_lines(p, q, static_cast<std::int64_t>(scan::count_line_ends(p, q)));
    }

    // The same, with n = scan::count_line_ends(p, q) already known.
    void count_lines(const char* p, const char* q, std::int64_t n) {
        if (n == 0) return;
        const std::int64_t iv = live.status_interval;
        if (iv <= 0 || status_counter + n < iv) {
            lines += n;
            status_counter += n;
            return;
        }
        // Updates fall on lines first, first + iv, ... of the stretch; the last counts.
        const std::int64_t first = std::max<std::int64_t>(1, iv - status_counter);
        const std::int64_t last = first + (n - first) / iv * iv;
        status_counter = n - last;
        // Just after the end of line `last`; only its percent done is shown, so
        // when the percent is the same all over the stretch there is no need
        // to look for the line.
        const char* at = q;
        const bool same_percent = percent_at(src.offset_of(p)) == percent_at(src.offset_of(q));
        for (std::int64_t k = same_percent ? 0 : n - last; k > 0; --k) {
            const char* t = at - 1;
            if (*t == '\n' && t > p && t[-1] == '\r') --t;
            at = scan::line_start(p, t);
        }
        const std::int64_t before = lines;
        lines += n;
        status_update(before + last, src.offset_of(at));
    }

    // ---- results ----

    void emit(std::string_view text) {
        std::int64_t chars = 0;
        if (opt.window_guard) {
            chars = window_chars(text);
            if (results_length + chars > kWindowCapacity) return fail(Error::of(err::OutOfMemory));
        }
        sink.result(text);
        if (work.is_open()) {
            if (Error e = work.write(text)) return fail(e);
        }
        ++found;
        if (!opt.window_guard) return;
        results_length += chars;
        if (results_length > kOverflowThreshold && !live.search_to_end) {
            state = State::Overflow;
            return;
        }
        overflow_clear();
    }

    void overflow_clear() {
        if (results_length > kOverflowThreshold && live.search_to_end) {
            sink.clear_window();
            results_length = 0;
        }
    }

    void emit_line(std::string_view record) {
        result.assign(record);
        result += CRLF;
        emit(result);
    }

    // ---- records ----

    void sentence_step(std::string_view line) {
        if (!record_started) {
            record_start = lines;
            record_started = true;
        }
        if (long_record) {
            if (Error e = long_record->add_line(line, true)) return fail(e);
        } else {
            gathered.append(line);
            gathered += CRLF;
            if (gathered.size() > opt.most_held && !start_long_record()) return;
        }
        if (!holds_period_ending(line) || !ends_record(line, live.endings)) return;
        end_record();
    }

    // Goes on with the record as a LongRecord; false when it failed.
    bool start_long_record() {
        long_record = std::make_unique<LongRecord>(matcher);
        Error e = long_record->open(spool_dir());
        if (!e) e = long_record->add_lines(gathered);
        gathered.clear();
        gathered.shrink_to_fit();
        if (e) fail(e);
        return !e;
    }

    // A long record ended: written out when it is a result, in pieces to
    // the sink and the work file. Where the results window is guarded, the
    // record is gathered as one result when the window could hold it (it
    // holds a character for at most four bytes); a longer one overfills it.
    void end_long_record(LongRecord& rec, bool sentence) {
        if (!rec.matches()) return;
        const std::string head = sentence ? "Line = " + digits(record_start) + std::string(CRLF) : std::string();
        if (opt.window_guard) {
            if (rec.size() > 4 * static_cast<std::uint64_t>(kWindowCapacity)) return fail(Error::of(err::OutOfMemory));
            result = head;
            Error e = rec.write(sentence, [this](std::string_view text) {
                result += text;
                return Error{};
            });
            if (e) return fail(e);
            result += CRLF;
            return emit(result);
        }
        auto out = [this](std::string_view text) -> Error {
            sink.result(text);
            return work.is_open() ? work.write(text) : Error{};
        };
        Error e = out(head);
        if (!e) e = rec.write(sentence, out);
        if (!e) e = out(CRLF);
        if (e) return fail(e);
        ++found;
    }

    // A piece of a line that runs on; more says whether another follows.
    void take_piece(std::string_view piece, std::uint64_t end_offset, bool more) {
        if (!in_pieces) {
            in_pieces = true;
            // Without terms every line is a result as it stands, in Sentence mode too.
            pieces_mode = live.mode == Mode::Sentence && matcher.empty_terms() ? Mode::Text : live.mode;
            marks = {};
            if (pieces_mode == Mode::Csv) {
                // Far too long to lay out: a line that cannot be, its start shown;
                // the rest of it is passed over.
                location = kLayoutLocation;
                hard_line.assign(piece.substr(0, kMostHardLine));
                error = Error::of(5);
                state = State::HardError;
            } else if (pieces_mode == Mode::Text) {
                long_line = std::make_unique<LongRecord>(matcher);
                if (Error e = long_line->open(spool_dir())) return fail(e);
            } else {
                if (!record_started) {
                    record_start = lines + 1;  // counted at its end
                    record_started = true;
                }
                if (!long_record && !start_long_record()) return;
            }
        }
        if (pieces_mode != Mode::Csv) {
            LongRecord& rec = pieces_mode == Mode::Text ? *long_line : *long_record;
            if (Error e = rec.add_piece(piece)) return fail(e);
            marks.add(piece);
        }
        if (!more) end_pieces(end_offset);
    }

    // The end of a line that came in pieces.
    void end_pieces(std::uint64_t end_offset) {
        in_pieces = false;
        if (pieces_mode == Mode::Csv) return;  // set aside, not counted
        count_line(end_offset);
        if (pieces_mode == Mode::Text) {
            const std::unique_ptr<LongRecord> rec = std::move(long_line);
            if (Error e = rec->end_line(false)) return fail(e);
            return end_long_record(*rec, false);
        }
        if (Error e = long_record->end_line(true)) return fail(e);
        marks.finish();
        if (ends_record(marks, live.endings)) end_record();
    }

    // Tests the gathered lines as one record (an ending closed it, or the
    // file ended after it) and empties them.
    void end_record() {
        if (long_record) {
            const std::unique_ptr<LongRecord> rec = std::move(long_record);
            rec->test_crlf();
            record_started = false;
            return end_long_record(*rec, true);
        }
        bool match = false;
        if (matcher.may_match(gathered)) {
            gathered += CRLF;
            match = matcher.upper_and_test(gathered, record_upper);
        }
        gathered.clear();
        record_started = false;
        if (!match) return;
        result = "Line = ";
        result += digits(record_start);
        result += CRLF;
        result += record_upper;
        emit(result);
    }

    // One line as read, through the mode's record step, the test and the result.
    void process_line(std::string_view line, std::uint64_t end_offset) {
        const Mode mode = live.mode;
        std::string_view record = line;
        if (mode == Mode::Csv) {
            location = kLayoutLocation;
            // A line in which the finder finds nothing cannot match once laid
            // out either (see choose_record_skips); one of 12 bytes or more is
            // never short. Such a line is only counted.
            if (csv_skip_allowed() && line.size() >= 12 && !matcher.may_match(line)) {
                count_line(end_offset);
                return;
            }
            switch (csv.lay_out(line, live.csv_spacing, csv_line)) {
            case CsvLayout::Result::Blank: sink.blank_line(lines); return;
            case CsvLayout::Result::Failed:
                // Shown to the user; a line of megabytes is cut to its start.
                hard_line.assign(line.substr(0, kMostHardLine));
                error = Error::of(5);
                state = State::HardError;
                return;
            case CsvLayout::Result::Laid: record = csv_line; break;
            }
        }
        count_line(end_offset);
        if (matcher.empty_terms()) return emit_line(record);
        if (mode == Mode::Sentence) return sentence_step(record);
        if (matcher.test(record)) emit_line(record);
    }

    // ---- quick passage in Sentence and Comma Delimited modes ----

    void choose_record_skips() {
        if (!fast) return;
        // A find never spans a line end when no required term holds a CR or
        // an LF, so the raw lines of a record tell what the record gathered
        // with CR LF ends would.
        for (const std::string* t : {&opt.terms.find, &opt.terms.and1, &opt.terms.and2})
            if (t->find_first_of("\r\n") != std::string::npos) return;
        skip_records = true;
        // A laid-out line holds the raw line's fields, without its commas,
        // kept apart by at least one blank when the spacing is 0 or more (and
        // then no field can fail): a find of a term without a blank lies
        // inside one field, and so in the raw line; so does a candidate byte
        // other than a blank.
        if (const scan::TermFinder* f = matcher.finder()) {
            skip_csv_lines = f->lower.find(' ') == std::string::npos;
        } else {
            const auto& cand = matcher.candidates();
            skip_csv_lines = std::find(cand.begin(), cand.end(), ' ') == cand.end();
        }
    }

    bool csv_skip_allowed() const { return skip_csv_lines && live.csv_spacing >= 0; }

    bool keeps_going() const { return state == State::Running && !stopped; }

    // The first find of the finder (or candidate byte) in [p, r), or r.
    const char* next_find(const char* p, const char* r) const {
        if (const scan::TermFinder* f = matcher.finder()) return scan::find_term(*f, p, r);
        const auto& cand = matcher.candidates();
        return scan::find_any(p, r, cand.data(), static_cast<int>(cand.size()));
    }

    // Whole lines from b up to about `most` bytes (a longer single line is
    // taken whole), never cutting a CR LF.
    static const char* lines_within(const char* b, const char* r, std::size_t most) {
        const auto n = static_cast<std::ptrdiff_t>(std::max<std::size_t>(most, 1));
        if (r - b <= n) return r;
        const char* x = scan::line_start(b, b + n);
        if (x == b) return r;
        if (x[-1] == '\r' && *x == '\n') ++x;
        return x;
    }

    // About one read's worth of whole lines from b, so that one unit of work
    // stays short.
    const char* capped(const char* b, const char* r) const { return lines_within(b, r, opt.read_buffer); }

    // The quick passage looks at a stretch in pieces small enough to stay in
    // the processor's cache between the finder and the record scans (a
    // quarter read for small reads, so that tests meet the piece edges).
    std::size_t piece() const { return std::min<std::size_t>(64 * 1024, opt.read_buffer / 4 + 1); }

    // The line that begins at p in a stretch of whole lines ending at r: le
    // is its end, the result where the next line begins.
    static const char* after_line(const char* p, const char* r, const char*& le) {
        le = scan::find_line_end(p, r);
        const char* next = le + 1;
        if (*le == '\r' && next < r && *next == '\n') ++next;
        return next;
    }

    // The line at p through the plain record step; returns where the next begins.
    const char* plain_line(const char* p, const char* r) {
        const char* le;
        const char* next = after_line(p, r, le);
        src.consume_to(next);
        process_line(std::string_view(p, static_cast<std::size_t>(le - p)), src.offset_of(next));
        return next;
    }

    // Just after the last line of [p, q) that ends a sentence record, or p;
    // q is the start of a line.
    const char* after_last_ending(const char* p, const char* q) const {
        const char* hi = q;
        for (;;) {
            const char* dot = record_scan::find_last_period_ending(p, hi);
            if (dot == hi) return p;
            const char* ls = scan::line_start(p, dot);
            const char* le;
            const char* next = after_line(dot, q, le);
            if (live.endings.period || ends_record(std::string_view(ls, static_cast<std::size_t>(le - ls)), live.endings))
                return next;
            hi = ls;
        }
    }

    // Sentence mode over the whole lines of [p, r): records in which the
    // finder finds nothing are only counted; a record that holds a find, and
    // the lines of a record still open at either edge of the stretch, go
    // through the plain record step line by line.
    void sentence_stretch(const char* p, const char* r, std::chrono::steady_clock::time_point deadline,
                          bool one) {
        while (record_started && p < r) {
            p = plain_line(p, r);
            if (!keeps_going() || live.mode != Mode::Sentence || one) return;
        }
        // [p, s) holds no find; p is the start of the record that is open at s.
        const char* const start = p;
        const char* s = p;
        // The finder counts the line ends it passes in the same sweep; then
        // pending holds those of [p, s).
        const scan::TermFinder* f = matcher.finder();
        std::uint64_t pending = 0;
        for (int pieces = 1; s < r; ++pieces) {
            const char* lim = lines_within(s, r, piece());
            std::uint64_t ends = 0;  // in [s, ls)
            const char* c = f ? scan::find_term_counting(*f, s, lim, ends) : next_find(s, lim);
            const char* ls = c == lim ? lim : scan::line_start(s, c);
            const char* z = after_last_ending(s, ls);
            if (z > s) {
                if (f) {
                    const std::uint64_t tail = scan::count_line_ends(z, ls);
                    count_lines(p, z, static_cast<std::int64_t>(pending + ends - tail));
                    pending = tail;
                } else {
                    count_lines(p, z);
                }
                src.consume_to(z);
                p = z;
            } else {
                pending += ends;
            }
            if (c == lim) {
                s = lim;
            } else {
                // The record that holds the find.
                while (p < r) {
                    p = plain_line(p, r);
                    if (!record_started || !keeps_going()) break;
                }
                s = p;
                pending = 0;
                if (!keeps_going() || live.mode != Mode::Sentence || one) return;
            }
            // Out of time: stop once something was consumed (the next unit
            // begins again at p).
            if (pieces % 16 == 0 && p > start && std::chrono::steady_clock::now() >= deadline) return;
        }
        // The record still open at the end of the stretch.
        while (p < r && keeps_going()) p = plain_line(p, r);
    }

    // Measures the whole lines of [b, e) (file offset base at b) into layout,
    // and with notes notes each piece: its line ends and whether it is clean.
    void measure_and_note(CsvLayout& layout, const char* b, const char* e, std::uint64_t base,
                          std::vector<CsvNote>* notes) const {
        if (!notes) return layout.measure_lines(b, e);
        const std::size_t most = std::min<std::size_t>(16 * 1024, opt.read_buffer / 4 + 1);
        const scan::TermFinder* f = matcher.finder();
        for (const char* p = b; p < e;) {
            const char* q = lines_within(p, e, most);
            bool short_line = true;  // the walk looks out for short lines on its way
            layout.measure_lines(p, q, &short_line);
            std::uint64_t ends = 0;
            const char* c = f ? scan::find_term_counting(*f, p, q, ends) : next_find(p, q);
            const bool clean = c == q && !short_line;
            if (clean && !f) ends = scan::count_line_ends(p, q);
            notes->push_back({base + static_cast<std::uint64_t>(p - b), base + static_cast<std::uint64_t>(q - b),
                              static_cast<std::uint32_t>(ends), clean && ends <= UINT32_MAX});
            p = q;
        }
    }

    // Comma Delimited mode over the whole lines of [p, r): lines in which the
    // finder finds nothing are counted, or set aside when short, without
    // being laid out.
    void csv_stretch(const char* p, const char* r, std::chrono::steady_clock::time_point deadline, bool one) {
        // A clean piece may reach past r as long as its lines are on hand.
        const std::uint64_t r_off = src.offset_of(r), whole_off = src.offset_of(src.whole_end());
        for (int pieces = 1; p < r; ++pieces) {
            // A clean piece noted by the measuring pass is only counted, its
            // bytes left untouched; else the look ends at the next noted
            // piece's edge.
            const std::uint64_t o = src.offset_of(p);
            while (csv_note_at < csv_notes.size() && csv_notes[csv_note_at].end <= o) ++csv_note_at;
            const char* lim = nullptr;
            if (csv_note_at < csv_notes.size()) {
                const CsvNote& n = csv_notes[csv_note_at];
                if (n.start == o && n.clean && n.end <= whole_off) {
                    const char* q = p + (n.end - o);
                    count_lines(p, q, n.lines);
                    src.consume_to(q);
                    p = q;
                    if (pieces % 64 == 0 && std::chrono::steady_clock::now() >= deadline) return;
                    continue;
                }
                lim = lines_within(p, r, piece());
                const std::uint64_t edge = n.start > o ? n.start : n.end;
                if (edge < r_off) lim = std::min(lim, p + (edge - o));
            } else {
                lim = lines_within(p, r, piece());
            }
            // The finder counts the line ends before its find in the same sweep.
            const scan::TermFinder* f = matcher.finder();
            std::uint64_t ends = 0;
            const char* c = f ? scan::find_term_counting(*f, p, lim, ends) : next_find(p, lim);
            const char* ls = c == lim ? lim : scan::line_start(p, c);
            if (!record_scan::may_hold_short_line(p, ls)) {
                if (f) count_lines(p, ls, static_cast<std::int64_t>(ends));
                else count_lines(p, ls);
                p = ls;
            }
            while (p < ls) {
                const char* le;
                const char* next = after_line(p, ls, le);
                if (CsvLayout::is_short(std::string_view(p, static_cast<std::size_t>(le - p))))
                    sink.blank_line(lines);
                else
                    count_line(src.offset_of(next));
                p = next;
            }
            src.consume_to(ls);
            if (c != lim) {
                p = plain_line(p, r);
                if (!keeps_going() || live.mode != Mode::Csv || one) return;
            }
            if (pieces % 16 == 0 && std::chrono::steady_clock::now() >= deadline) return;
        }
    }

    // ---- phases ----

    void begin() {
        location = kRunLocation;
        // Nothing is made or emptied when the source is one of the run's
        // own output files: the run would destroy what it reads.
        const std::string source = map_path(opt.source);
        // (The run's own work file gets a new name, which no source can have.)
        const std::string* outs[] = {opt.own_work_file ? &opt.results_file : &opt.work_file, &opt.results_file};
        for (const std::string* out : outs)
            if (!out->empty() && is_same_file(source, map_path(*out)))
                return fail(Error{err::PathFileAccess, kSourceIsOutput});
        if (live.mode == Mode::Csv) {
            location = kMeasureLocation;
            csv.clear();
            sink.measuring(true);
            Error e = src.open(map_path(opt.source), opt.read_buffer);
            if (!e) e = src.spool_in(spool_dir());
            if (e) {
                sink.measuring(false);
                return fail(e);
            }
            // The notes of a stream hold for its spool; those of a file for
            // the very file measured, unchanged.
            noting = opt.fast_path && skip_csv_lines && (!src.is_regular() || src.file_stat(measured));
            phase = Phase::Measuring;
            return;
        }
        phase = Phase::Open;
    }

    void measure_some() {
        std::string_view line;
        std::uint64_t off;
        Error e;
        if (opt.fast_path && !in_pieces) {
            const char* b = src.begin();
            const char* r = src.whole_end();
            if (r > b) {
                // A window's worth: a long stretch is measured in two halves at once.
                r = lines_within(b, r, 8 * opt.read_buffer);
                const char* mid = r - b >= static_cast<std::ptrdiff_t>(2 * piece()) ? lines_within(b, r, (r - b) / 2) : r;
                if (noting && csv_notes.size() >= kMostNotes) noting = false;
                if (mid < r) {
                    if (!csv_helper) csv_helper = std::make_unique<CsvMeasureHelper>();
                    const std::uint64_t base = src.offset_of(mid);
                    far_notes.clear();
                    csv_part.clear();
                    const bool started = csv_helper->start(
                        [this, mid, r, base] { measure_and_note(csv_part, mid, r, base, noting ? &far_notes : nullptr); });
                    if (!started) mid = r;  // no second thread to be had
                }
                measure_and_note(csv, b, mid, src.offset_of(b), noting ? &csv_notes : nullptr);
                if (mid < r) {
                    csv_helper->wait();
                    csv.widen(csv_part.widths());
                    csv_notes.insert(csv_notes.end(), far_notes.begin(), far_notes.end());
                }
                src.consume_to(r);
                return;
            }
        }
        // One line at a time on the quick path (it refills the buffer).
        for (int i = 0, n = opt.fast_path ? 1 : 4096; i < n; ++i) {
            if (!src.next_line(line, off, e, CsvLayout::kMostLaidOut)) {
                if (!e && src.waiting()) return;
                in_pieces = false;
                spool = src.take_spool();
                src.close();
                sink.measuring(false);
                if (e) return fail(e);
                phase = Phase::Open;
                return;
            }
            // A line too long to lay out is not measured: it is set aside
            // when the search gets to it.
            const bool piece = src.partial();
            if (!piece && !in_pieces) csv.measure(line);
            in_pieces = piece;
        }
    }

    void open_files() {
        if (!opt.work_file.empty()) {
            if (Error e = work.open(map_path(opt.work_file), opt.own_work_file)) return fail(e);
        }
        phase = Phase::Loop;
        // A source that cannot be read twice was copied to a spool as it was measured.
        const int spooled = spool;
        spool = -1;
        if (Error e = spooled >= 0 ? src.open_fd(spooled, opt.read_buffer) : src.open(map_path(opt.source), opt.read_buffer))
            return fail(e);
        // The notes hold only for the file as it was measured: the one now
        // open (not merely one by the same name), unchanged.
        struct stat st;
        if (spooled < 0 &&
            (!src.file_stat(st) || st.st_dev != measured.st_dev || st.st_ino != measured.st_ino ||
             st.st_size != measured.st_size || st.st_mtim.tv_sec != measured.st_mtim.tv_sec ||
             st.st_mtim.tv_nsec != measured.st_mtim.tv_nsec))
            csv_notes.clear();
        file_length = src.length();
        start_time = opt.clock();
    }

    // Text mode over the whole lines [p, r): stretches without a candidate
    // byte are only counted. A long stretch is cut at a line start near its
    // middle, and the helper thread sweeps the far half while this one works
    // through the near half.
    void fast_stretch(const char* p, const char* r, std::chrono::steady_clock::time_point deadline,
                      bool one) {
        const scan::TermFinder* finder = matcher.finder();
        if (far && !far_holds(p, r)) far.reset();
        if (!far && finder && !one && opt.parallel_min > 0 && static_cast<std::size_t>(r - p) >= opt.parallel_min) {
            const char* mid = scan::line_start(p, p + (r - p) / 2);
            if (mid > p && mid[-1] == '\n') {  // no CR LF is cut
                // Notes for up to one line in 16 bytes of the shortest such stretch.
                if (!helper) helper = std::make_unique<SweepHelper>(std::max<std::size_t>(opt.parallel_min / 16, 4));
                if (!helper->start(*finder, mid, r)) {  // no second thread to be had
                    sweep_lines(p, r, deadline, one);
                    return;
                }
                const std::uint64_t mid_off = src.offset_of(mid);
                far = FarHalf{mid, r, mid_off, src.offset_of(r), mid_off, 0, 0};
            }
        }
        if (!far) {
            sweep_lines(p, r, deadline, one);
            return;
        }
        if (p < far->mid) {
            const bool near_done = sweep_lines(p, far->mid, deadline, one);
            helper->wait();
            if (!near_done || state != State::Running || stopped || live.mode != Mode::Text || one) return;
            p = far->mid;
        }
        helper->wait();
        take_far_half(p, deadline, one);
    }

    // One find a line: the line goes through the test, the lines before it
    // are counted; p is where the next line begins.
    void take_find(const char*& p, const char* c, const char* r, std::int64_t ends_before) {
        const char* ls = scan::line_start(p, c);
        count_lines(p, ls, ends_before);
        const char* le = scan::find_line_end(c, r);
        const char* next = le + 1;
        if (*le == '\r' && next < r && *next == '\n') ++next;
        src.consume_to(next);
        process_line(std::string_view(ls, static_cast<std::size_t>(le - ls)), src.offset_of(next));
        p = next;
    }

    // Sweeps [p, r); true when it got to r, false when it stopped early.
    bool sweep_lines(const char* p, const char* r, std::chrono::steady_clock::time_point deadline, bool one) {
        const auto& cand = matcher.candidates();
        const int nc = static_cast<int>(cand.size());
        const scan::TermFinder* finder = matcher.finder();
        int tested = 0;
        while (p < r) {
            // The finder counts the lines it passes in the same sweep; the line
            // ends before a find are those before the start of its line.
            std::uint64_t ends = 0;
            const char* c = finder ? scan::find_term_counting(*finder, p, r, ends)
                                   : scan::find_any(p, r, cand.data(), nc);
            // An LF candidate (a term with a line end in it) that closes a
            // CR LF belongs to the line the CR ends: it is looked at from the
            // CR, so that the CR LF is counted once.
            if (!finder && c != r && *c == '\n' && c > p && c[-1] == '\r') --c;
            if (!finder) ends = scan::count_line_ends(p, c);
            if (c == r) {
                count_lines(p, r, static_cast<std::int64_t>(ends));
                src.consume_to(r);
                return true;
            }
            take_find(p, c, r, static_cast<std::int64_t>(ends));
            if (state != State::Running || stopped || live.mode != Mode::Text || one) return false;
            if (++tested % 64 == 0 && std::chrono::steady_clock::now() >= deadline) return false;
        }
        return true;
    }

    // The kept far half still serves a sweep from p over whole lines up to r.
    bool far_holds(const char* p, const char* r) const {
        if (far->r > r || src.offset_of(far->r) != far->r_off) return false;
        if (p < far->mid) return far->next == 0 && far->resume_off == far->mid_off;
        return p < far->r && src.offset_of(p) == far->resume_off;
    }

    // The kept far half from p on, from the helper's notes; the near half is
    // done. The half is dropped once it is done with.
    void take_far_half(const char* p, std::chrono::steady_clock::time_point deadline, bool one) {
        FarHalf& h = *far;
        const char* const r = h.r;
        int tested = 0;
        const std::vector<SweepHelper::Find>& finds = helper->finds();
        for (std::size_t i = h.next; i < finds.size(); ++i) {
            const SweepHelper::Find& f = finds[i];
            h.next = i + 1;
            // This thread has not read these lines yet: ask for them early.
            if (i + 8 < finds.size()) {
                const char* ahead = finds[i + 8].at;
                __builtin_prefetch(ahead - 64);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            if (f.at < p) continue;
            take_find(p, f.at, r, static_cast<std::int64_t>(f.ends_before - h.at_p));
            h.at_p = f.ends_before + 1;
            h.resume_off = src.offset_of(p);
            if (state != State::Running || stopped || live.mode != Mode::Text || one) return;
            if (++tested % 64 == 0 && std::chrono::steady_clock::now() >= deadline) return;
        }
        const std::uint64_t at_p = h.at_p;
        far.reset();
        if (!helper->complete()) {
            sweep_lines(p, r, deadline, one);
            return;
        }
        count_lines(p, r, static_cast<std::int64_t>(helper->total_ends() - at_p));
        src.consume_to(r);
    }

    void loop_unit(std::chrono::steady_clock::time_point deadline, bool one) {
        if (done) return finish();
        if (in_pieces) return next_unit();
        if (fast && live.mode == Mode::Text) {
            const char* b = src.begin();
            const char* r = src.whole_end();
            if (r > b && !sampled) {
                sampled = true;
                matcher.choose_finder_by_sample(std::string_view(b, std::min<std::size_t>(r - b, 1 << 20)));
            }
            if (r > b) return fast_stretch(b, r, deadline, one);
        }
        if ((live.mode == Mode::Sentence && skip_records) || (live.mode == Mode::Csv && csv_skip_allowed())) {
            const char* b = src.begin();
            const char* r = src.whole_end();
            if (r > b) {
                r = capped(b, r);
                if (live.mode == Mode::Sentence) return sentence_stretch(b, r, deadline, one);
                return csv_stretch(b, r, deadline, one);
            }
        }
        next_unit();
    }

    // The most bytes of a line held at once in the mode at hand.
    std::size_t longest_held() const {
        return (in_pieces ? pieces_mode : live.mode) == Mode::Csv ? CsvLayout::kMostLaidOut : opt.most_held;
    }

    // The next line (or piece of one) through the plain record step; the end
    // of the source ends the run.
    void next_unit() {
        std::string_view line;
        std::uint64_t off;
        Error e;
        if (!src.next_line(line, off, e, longest_held())) {
            if (e) return fail(e);
            if (src.waiting()) return;
            if (in_pieces) {
                end_pieces(src.bytes_read());
                if (state != State::Running) return;
            }
            // The note is for a regular file without a byte; a pipe that
            // gives nothing simply ends.
            if (src.is_regular() && src.bytes_read() == 0) sink.note("No data in file - zero lenth.\r\n");
            done = true;
            // The lines after the last ending are a record like any other.
            if (record_started) {
                end_record();
                if (state != State::Running) return;
            }
            return finish();
        }
        if (src.partial() || in_pieces) return take_piece(line, off, src.partial());
        process_line(line, off);
    }

    // Where a source that cannot be read twice is spooled: beside the work
    // or results file, else in the system's temporary directory.
    std::string spool_dir() const {
        const std::string& beside = !opt.work_file.empty() ? opt.work_file : opt.results_file;
        if (!beside.empty()) {
            const std::string host = map_path(beside);
            const auto slash = host.rfind('/');
            if (slash != std::string::npos) return slash == 0 ? "/" : host.substr(0, slash);
            return ".";
        }
        const char* tmp = std::getenv("TMPDIR");
        return tmp && *tmp ? tmp : "/tmp";
    }

    State step(std::chrono::nanoseconds budget) {
        if (stopped && (state == State::Running || state == State::Overflow || state == State::HardError)) {
            close_files();
            state = State::Stopped;
        }
        if (state != State::Running) return state;
        const auto deadline = std::chrono::steady_clock::now() + budget;
        const bool one = budget.count() <= 0;
        // A stream source that has nothing yet is waited for until the step's
        // time is spent, and the step ends then.
        src.wait_until(deadline);
        for (unsigned units = 1; state == State::Running && !stopped && !src.waiting(); ++units) {
            switch (phase) {
            case Phase::Start: begin(); break;
            case Phase::Measuring: measure_some(); break;
            case Phase::Open: open_files(); break;
            case Phase::Loop: loop_unit(deadline, one); break;
            }
            if (one) break;
            if (units % 16 == 0 && std::chrono::steady_clock::now() >= deadline) break;
        }
        if (stopped && state == State::Running) {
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

void SearchRun::set_live(const LiveOptions& live) { impl_->live = live; }

void SearchRun::answer_overflow(bool stop, bool search_to_end) {
    Impl& m = *impl_;
    if (m.state != State::Overflow) return;
    m.live.search_to_end = search_to_end;
    if (!stop) m.results_length = 0;
    m.state = State::Running;
    m.overflow_clear();
    if (stop) m.done = true;
}

void SearchRun::resume_after_hard_error() {
    Impl& m = *impl_;
    if (m.state != State::HardError) return;
    m.error = {};
    m.state = State::Running;
    m.sink.blank_line(m.lines);
}

void SearchRun::stop() {
    Impl& m = *impl_;
    if (m.state == State::Finished || m.state == State::Failed || m.state == State::Stopped) return;
    // Only a flag: a sink may call this from inside a step, while the run
    // still reads the source's bytes. The run closes its files itself.
    m.stopped = true;
}

State SearchRun::state() const { return impl_->state; }
const Status& SearchRun::status() const { return impl_->status; }
const Error& SearchRun::error() const { return impl_->error; }
const std::string& SearchRun::location() const { return impl_->location; }
const std::string& SearchRun::hard_error_line() const { return impl_->hard_line; }
std::int64_t SearchRun::results_length() const { return impl_->results_length; }
std::int64_t SearchRun::lines_searched() const { return impl_->lines; }
std::int64_t SearchRun::lines_found() const { return impl_->found; }

}  // namespace rummix::search
