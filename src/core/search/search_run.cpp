#include "search/search_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "base/unnamed_file.h"
#include "base/worker.h"
#include "search/csv_layout.h"
#include "search/csv_measure.h"
#include "search/line_span.h"
#include "search/long_record.h"
#include "search/match.h"
#include "search/out_file.h"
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

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string digits(LineCount n) { return std::to_string(n); }

// The time one step may take. It is looked at after every unit of work (a
// line, a piece of a stretch, a record), once in 16 units, or after the
// first unit when the step is to do only one.
struct Budget {
    std::chrono::steady_clock::time_point deadline;
    bool one = false;
    unsigned units = 0;

    bool spent() { return one || (++units % 16 == 0 && std::chrono::steady_clock::now() >= deadline); }
};

}  // namespace

struct SearchRun::Impl {
    enum class Phase { Start, Measuring, Open, Loop, Releasing };

    ~Impl() {
        close_files();
        if (spool >= 0) ::close(spool);
    }

    Impl(Options o, Sink& s)
        : opt(std::move(o)),
          sink(s),
          live(opt.live),
          matcher(opt.terms),
          count(opt.clock ? opt.clock : steady_seconds, live.status_interval) {
        fast = opt.fast_path && !matcher.empty_terms() && (matcher.finder() || !matcher.candidates().empty());
        choose_record_skips();
        src.set_raw(opt.raw);
        src.on_read_as([this](const std::string& as) { sink.read_as(as); });
    }

    Options opt;
    Sink& sink;
    LiveOptions live;
    Matcher matcher;
    StatusCount count;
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
    Error damage;  // the source ended in damaged data
    std::string location = kRunLocation;
    std::string hard_line;

    // Lets go of the data of files whose last name the run removes; the run
    // ends once it is done.
    Worker releaser;
    OutFile work{releaser};
    SourceReader src;
    int spool = -1;  // the measured copy of a source that cannot be read twice
    // Declared after src: they are gone (their threads joined) before src's
    // buffer, whose bytes they read.
    std::unique_ptr<SweepHelper> helper;
    CsvMeasure measuring{matcher, piece()};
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
    };
    std::optional<FarHalf> far;

    std::int64_t results_length = 0;

    CsvLayout csv;
    // The file as measured: notes hold only for it.
    struct stat measured {};
    std::size_t csv_note_at = 0;  // the first measuring note not yet passed
    std::string csv_line;
    std::string gathered;
    std::string record_upper;
    LineCount record_start = 0;
    bool record_started = false;
    // A Sentence record too long to hold, tested as it streams (gathered
    // then stays empty), and a Text mode line in pieces: apart, since the
    // mode may change while a record is open.
    std::unique_ptr<LongRecord> long_record, long_line;
    ScratchFile record_scratch, line_scratch;  // where each is kept, reused
    // The line being read comes in pieces; the mode it began in holds for
    // all of them, and marks gathers its sentence endings.
    bool in_pieces = false;
    Mode pieces_mode = Mode::Text;
    EndingMarks marks;
    std::string result;

    // ---- ends ----

    void close_files() {
        if (helper) helper->wait();  // it may be reading the source's bytes
        measuring.wait();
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

    // The source is read to its end: the results are published, and the run
    // is over once the files it let go of are released.
    void finish() {
        flush_status();
        if (!damage) sink.status(count.final());
        src.close();
        if (Error e = work.close(true)) return fail(e);
        if (!opt.work_file.empty() && !opt.results_file.empty()) {
            if (Error e = publish_results(work.path(), map_path(opt.results_file), releaser)) return fail(e);
        }
        drop_own_work();
        phase = Phase::Releasing;
    }

    void released(Budget& budget) {
        if (!releaser.wait_until(budget.one ? std::chrono::steady_clock::now() : budget.deadline)) return;
        if (damage) {
            error = damage;
            state = State::Failed;
        } else {
            state = State::Finished;
        }
    }

    // ---- status ----

    void flush_status() {
        if (const Status* s = count.due()) sink.status(*s);
    }

    // One counted line that ends at offset.
    void count_line(FileOffset offset) { count.line(offset); }

    // The n whole lines of [p, q), none of which holds a find.
    void count_lines(const char* p, const char* q, LineCount n) { count.lines(p, q, n, src.offset_of(p)); }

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
        count.add_found();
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
            record_start = count.lines();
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
        Error e = record_scratch.empty(spool_dir());
        long_record->open(record_scratch.fd());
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
        count.add_found();
    }

    // A piece of a line that runs on; more says whether another follows.
    void take_piece(std::string_view piece, FileOffset end_offset, bool more) {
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
                if (Error e = line_scratch.empty(spool_dir())) return fail(e);
                long_line->open(line_scratch.fd());
            } else {
                if (!record_started) {
                    record_start = count.lines() + 1;  // counted at its end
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
    void end_pieces(FileOffset end_offset) {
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
    void process_line(std::string_view line, FileOffset end_offset) {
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
            case CsvLayout::Result::Blank: sink.blank_line(shown(count.lines())); return;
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

    // ---- the quick passage ----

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

    // Whether the quick passage serves the mode at hand.
    bool quick_mode() const {
        switch (live.mode) {
        case Mode::Text: return fast;
        case Mode::Sentence: return skip_records;
        case Mode::Csv: return csv_skip_allowed();
        }
        return false;
    }

    bool keeps_going() const { return state == State::Running && !stopped; }

    // The quick passage looks at a stretch in pieces small enough to stay in
    // the processor's cache between the finder and the record scans (a
    // quarter read for small reads, so that tests meet the piece edges).
    std::size_t piece() const { return std::min<std::size_t>(64 * 1024, opt.read_buffer / 4 + 1); }

    // The line at p through the plain record step; returns where the next
    // begins. Its end is looked for from `from` on, which may be anywhere in
    // it.
    const char* plain_line(const char* p, const char* r, const char* from = nullptr) {
        const char* le;
        const char* next = after_line(from ? from : p, r, le);
        src.consume_to(next);
        process_line(std::string_view(p, static_cast<std::size_t>(le - p)), src.offset_of(next));
        return next;
    }

    // The quick passage over the whole lines of [p, r), driven by the
    // finder's candidates (or the candidate bytes'): the lines before a
    // candidate's line hold no find and are passed over by the mode's rule
    // (pass_clear); the record around a candidate goes through the plain
    // record step (take_record). It stops early when the run stops, the mode
    // changes or the step's time is spent, always having consumed something.
    void quick_passage(const char* p, const char* r, Budget& budget) {
        const Mode mode = live.mode;
        if (mode == Mode::Sentence) {
            // A record open at the start of the stretch is gathered line by line.
            while (record_started && p < r) {
                p = plain_line(p, r);
                if (!keeps_going() || live.mode != mode || budget.one) return;
            }
        }
        if (mode == Mode::Text) start_far_half(p, r, budget.one);
        const char* const start = p;
        const char* s = p;      // [p, s) holds no find (in Sentence mode p may lag behind)
        LineCount pending = 0;  // line ends in [p, s)
        const FileOffset whole_off = mode == Mode::Csv ? src.offset_of(src.whole_end()) : 0;
        while (s < r) {
            if (mode == Mode::Csv && take_noted_piece(s, whole_off)) {
                p = s;
            } else {
                const char* const lim = limit(mode, s, r);
                LineCount ends = 0;  // in [s, the start of c's line)
                const char* const c = next_candidate(s, lim, ends);
                const char* const ls = c == lim ? lim : scan::line_start(s, c);
                p = pass_clear(mode, p, s, ls, ends, pending);
                s = ls;
                if (c != lim) {
                    s = p = take_record(mode, p, c, r);
                    pending = 0;
                    if (far && p > far->mid) far->resume_off = src.offset_of(p);
                    if (!keeps_going() || live.mode != mode) break;
                }
            }
            if (p > start && budget.spent()) break;
        }
        // A record still open at the end of the stretch is gathered line by line.
        if (mode == Mode::Sentence && s == r)
            while (p < r && keeps_going()) p = plain_line(p, r);
        // The helper reads the buffer, which the next step may refill.
        if (helper) helper->wait();
    }

    // Where the look for the next candidate from s ends: the end of the
    // stretch in Text mode (or of its half being swept), else the end of a
    // piece; in Comma Delimited mode no later than the next noted piece's edge.
    const char* limit(Mode mode, const char* s, const char* r) const {
        if (mode == Mode::Text) return far ? (s < far->mid ? far->mid : far->r) : r;
        const char* lim = lines_within(s, r, piece());
        if (mode == Mode::Csv && csv_note_at < measuring.notes().size()) {
            const FileOffset o = src.offset_of(s);
            const CsvMeasure::Note& n = measuring.notes()[csv_note_at];
            const FileOffset edge = n.start > o ? n.start : n.end;
            if (edge < src.offset_of(r)) lim = std::min(lim, s + (edge - o));
        }
        return lim;
    }

    // The first candidate in [s, lim), or lim; ends gets the line ends in
    // [s, the start of its line).
    const char* next_candidate(const char* s, const char* lim, LineCount& ends) {
        if (far && s >= far->mid) return far_candidate(s, ends);
        if (const scan::TermFinder* f = matcher.finder()) return scan::find_term_counting(*f, s, lim, ends);
        const auto& cand = matcher.candidates();
        const char* c = scan::find_any(s, lim, cand.data(), static_cast<int>(cand.size()));
        // An LF candidate (a term with a line end in it) that closes a CR LF
        // belongs to the line the CR ends: it is looked at from the CR, so
        // that the CR LF is counted once.
        if (c != lim && *c == '\n' && c > s && c[-1] == '\r') --c;
        ends = scan::count_line_ends(s, c);
        return c;
    }

    // Passes over [s, ls), whole lines without a find with ends line ends;
    // [p, s) holds none either. Returns how far the lines are done with.
    const char* pass_clear(Mode mode, const char* p, const char* s, const char* ls, LineCount ends,
                           LineCount& pending) {
        switch (mode) {
        case Mode::Text:
            count_lines(p, ls, ends);
            p = ls;
            break;
        case Mode::Sentence: {
            // Up to the end of the last record that ends in [s, ls): those
            // records hold no find and are only counted; the one still open
            // waits for its find or its end.
            const char* z = after_last_ending(s, ls);
            if (z == s) {
                pending += ends;
                return p;
            }
            const LineCount tail = scan::count_line_ends(z, ls);
            count_lines(p, z, pending + ends - tail);
            pending = tail;
            p = z;
            break;
        }
        case Mode::Csv:
            // Lines too short to lay out are set aside as blank, the rest counted.
            if (!record_scan::may_hold_short_line(p, ls)) {
                count_lines(p, ls, ends);
                p = ls;
            }
            while (p < ls) {
                const char* le;
                const char* next = after_line(p, ls, le);
                if (CsvLayout::is_short(std::string_view(p, static_cast<std::size_t>(le - p))))
                    sink.blank_line(shown(count.lines()));
                else
                    count_line(src.offset_of(next));
                p = next;
            }
            break;
        }
        src.consume_to(p);
        return p;
    }

    // The record that holds candidate c, from p on: c's line, which begins
    // at p, or in Sentence mode the lines from p up to the record's end.
    // Returns where the next begins.
    const char* take_record(Mode mode, const char* p, const char* c, const char* r) {
        if (mode != Mode::Sentence) return plain_line(p, r, c);
        do {
            p = plain_line(p, r);
        } while (p < r && record_started && keeps_going());
        return p;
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

    // Comma Delimited mode: a clean piece noted by the measuring pass that
    // begins at p is only counted, its bytes left untouched (it may reach
    // past the stretch as long as its lines are on hand, up to whole_off);
    // p moves past it.
    bool take_noted_piece(const char*& p, FileOffset whole_off) {
        const FileOffset o = src.offset_of(p);
        const std::vector<CsvMeasure::Note>& notes = measuring.notes();
        while (csv_note_at < notes.size() && notes[csv_note_at].end <= o) ++csv_note_at;
        if (csv_note_at == notes.size()) return false;
        const CsvMeasure::Note& n = notes[csv_note_at];
        if (n.start != o || !n.clean || n.end > whole_off) return false;
        const char* q = p + (n.end - o);
        count_lines(p, q, n.lines);
        src.consume_to(q);
        p = q;
        return true;
    }

    // Text mode: a long stretch is cut at a line start near its middle, and
    // the helper thread sweeps the far half while this one works through the
    // near half. A far half kept from an earlier step goes on if it still holds.
    void start_far_half(const char* p, const char* r, bool one) {
        if (far && !far_holds(p, r)) far.reset();
        if (far) {
            const FileOffset p_off = src.offset_of(p);
            far->mid = p + (far->mid_off - p_off);
            far->r = p + (far->r_off - p_off);
        }
        const scan::TermFinder* finder = matcher.finder();
        if (far || !finder || one || opt.parallel_min == 0 || static_cast<std::size_t>(r - p) < opt.parallel_min)
            return;
        const char* mid = scan::line_start(p, p + (r - p) / 2);
        if (mid <= p || mid[-1] != '\n') return;  // no CR LF is cut
        // Notes for up to one line in 16 bytes of the shortest such stretch.
        if (!helper) helper = std::make_unique<SweepHelper>(std::max<std::size_t>(opt.parallel_min / 16, 4));
        if (!helper->start(*finder, mid, r)) return;  // no second thread to be had
        const FileOffset mid_off = src.offset_of(mid);
        far = FarHalf{mid_off, src.offset_of(r), mid, r, mid_off, 0, 0, false};
    }

    // The kept far half still serves a sweep from p over whole lines up to
    // r: its bytes are on hand, and the run goes on where it left it.
    bool far_holds(const char* p, const char* r) const {
        const FileOffset p_off = src.offset_of(p);
        if (far->r_off > src.offset_of(r)) return false;
        if (p_off < far->mid_off) return far->next == 0 && far->resume_off == far->mid_off;
        return p_off < far->r_off && p_off == far->resume_off;
    }

    // The next candidate of the far half at or after s, from the helper's
    // notes; the half's end when there is none. When the notes stop short of
    // the end the half is dropped and the finder goes on from s.
    const char* far_candidate(const char* s, LineCount& ends) {
        FarHalf& h = *far;
        if (!h.swept) {
            helper->wait();
            h.swept = true;
        }
        const std::vector<SweepHelper::Find>& finds = helper->finds();
        while (h.next < finds.size()) {
            const std::size_t i = h.next++;
            // This thread has not read these lines yet: ask for them early.
            if (i + 8 < finds.size()) {
                const char* ahead = h.mid + finds[i + 8].at;
                __builtin_prefetch(ahead - 64);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            const char* at = h.mid + finds[i].at;
            if (at < s) continue;
            ends = finds[i].ends_before - h.at_p;
            h.at_p = finds[i].ends_before + 1;  // its line is taken whole
            return at;
        }
        const char* const r = h.r;
        const LineCount at_p = h.at_p;
        far.reset();
        if (!helper->complete()) return next_candidate(s, r, ends);
        ends = helper->total_ends() - at_p;
        return r;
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
            Error e = src.open(source, opt.read_buffer);
            if (!e) e = src.spool_in(spool_dir());
            if (e) {
                sink.measuring(false);
                return fail(e);
            }
            // The notes of a stream hold for its spool; those of a file for
            // the very file measured, unchanged.
            if (opt.fast_path && skip_csv_lines && (!src.is_regular() || src.file_stat(measured)))
                measuring.start_noting();
            phase = Phase::Measuring;
            return;
        }
        phase = Phase::Open;
    }

    void measure_some() {
        std::string_view line;
        FileOffset off;
        Error e;
        if (opt.fast_path && !in_pieces) {
            const char* b = src.begin();
            const char* r = src.whole_end();
            if (r > b) {
                // A window's worth at a time.
                r = lines_within(b, r, 8 * opt.read_buffer);
                measuring.measure(csv, b, r, src.offset_of(b));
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
            measuring.drop_notes();
        count.start(src.length(), src.progress());
    }

    void loop_unit(Budget& budget) {
        if (done) return finish();
        if (in_pieces) return next_unit();
        if (quick_mode()) {
            const char* b = src.begin();
            const char* r = src.whole_end();
            if (r > b) {
                if (live.mode == Mode::Text && !sampled) {
                    sampled = true;
                    matcher.choose_finder_by_sample(std::string_view(b, std::min<std::size_t>(r - b, 1 << 20)));
                }
                // Sentence and Comma Delimited modes take about one read's
                // worth of whole lines at a time, so that one unit stays short.
                if (live.mode != Mode::Text) r = lines_within(b, r, opt.read_buffer);
                return quick_passage(b, r, budget);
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
        FileOffset off;
        Error e;
        if (!src.next_line(line, off, e, longest_held())) {
            if (e && !src.damaged()) return fail(e);
            if (!e && src.waiting()) return;
            // Damaged data ends the source: what was found before it is
            // kept like that of a whole search, and then the run fails.
            damage = e;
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

    State step(std::chrono::nanoseconds budget_time) {
        if (stopped && (state == State::Running || state == State::Overflow || state == State::HardError)) {
            close_files();
            state = State::Stopped;
        }
        if (state != State::Running) return state;
        Budget budget{std::chrono::steady_clock::now() + budget_time, budget_time.count() <= 0};
        // A stream source that has nothing yet is waited for until the step's
        // time is spent, and the step ends then.
        src.wait_until(budget.deadline);
        while (state == State::Running && !stopped && !src.waiting()) {
            switch (phase) {
            case Phase::Start: begin(); break;
            case Phase::Measuring: measure_some(); break;
            case Phase::Open: open_files(); break;
            case Phase::Loop: loop_unit(budget); break;
            case Phase::Releasing: released(budget); break;
            }
            if (budget.spent()) break;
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
    m.sink.blank_line(shown(m.count.lines()));
}

void SearchRun::stop() {
    Impl& m = *impl_;
    if (m.state == State::Finished || m.state == State::Failed || m.state == State::Stopped) return;
    // Once the results are published the run has only to let go of files.
    if (m.phase == Impl::Phase::Releasing) return;
    // Only a flag: a sink may call this from inside a step, while the run
    // still reads the source's bytes. The run closes its files itself.
    m.stopped = true;
}

State SearchRun::state() const { return impl_->state; }
const Status& SearchRun::status() const { return impl_->count.status(); }
const Error& SearchRun::error() const { return impl_->error; }
const std::string& SearchRun::location() const { return impl_->location; }
const std::string& SearchRun::hard_error_line() const { return impl_->hard_line; }
std::int64_t SearchRun::results_length() const { return impl_->results_length; }
std::int64_t SearchRun::lines_searched() const { return shown(impl_->count.lines()); }
std::int64_t SearchRun::lines_found() const { return shown(impl_->count.found()); }

}  // namespace rummix::search
