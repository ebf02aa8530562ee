#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

#include "core/search/scan.h"
#include "core/search/search_run.h"
#include "core/search/simd.h"
#include "search_support.h"

using namespace rummix;
using namespace rummix::search;
using namespace rummix::search::testing;

namespace {

struct Outcome {
    State state;
    std::vector<std::string> results;
    std::vector<std::string> statuses;  // final_status_text of each update
    std::int64_t lines = 0, found = 0;
    bool operator==(const Outcome&) const = default;
};

// Runs one search over the given bytes with a constant clock and returns what it pushed.
// step: the time of each step; 0 takes one unit a step (the plain path then
// shows every status update, the quick path the last of each passage).
Outcome run_over(const TempDir& d, const std::string& bytes, Terms terms, std::size_t read_buffer, bool fast,
                 int interval = 3, Mode mode = Mode::Text, std::size_t parallel_min = 0,
                 std::uint64_t two_readers_min = 0, std::chrono::nanoseconds step = std::chrono::hours(1)) {
    Options o;
    o.source = d.write("src.txt", bytes);
    o.terms = std::move(terms);
    o.read_buffer = read_buffer;
    o.fast_path = fast;
    o.parallel_min = parallel_min;
    o.two_readers_min = two_readers_min;
    o.live.status_interval = interval;
    o.live.mode = mode;
    o.clock = [] { return 0.0; };
    RecordingSink sink;
    SearchRun run(o, sink);
    Outcome out;
    // By default one step for the whole run: updates are coalesced per
    // step, so only then do the statuses not depend on how fast a path is.
    out.state = run_to_end(run, step);
    out.results = sink.results;
    for (const Status& s : sink.statuses) out.statuses.push_back(final_status_text(s));
    out.lines = run.lines_searched();
    out.found = run.lines_found();
    return out;
}

// Field by field, so that a difference shows where it is.
void expect_same(const Outcome& got, const Outcome& want) {
    EXPECT_EQ(got.state, want.state);
    EXPECT_EQ(got.lines, want.lines);
    EXPECT_EQ(got.found, want.found);
    EXPECT_EQ(got.results.size(), want.results.size());
    for (std::size_t i = 0; i < std::min(got.results.size(), want.results.size()); ++i)
        if (got.results[i] != want.results[i]) {
            ADD_FAILURE() << "result " << i << ": " << got.results[i].substr(0, 200) << " instead of "
                          << want.results[i].substr(0, 200);
            break;
        }
    EXPECT_EQ(got.statuses, want.statuses);
}

Options files_in(const TempDir& d, const std::string& source) {
    Options o;
    o.source = source;
    o.work_file = d.path("temp.bak");
    o.results_file = d.path("temp.rmx");
    o.read_buffer = 4;
    return o;
}

}  // namespace

// Every line end, a CR LF split by the read buffer, bytes that are not text,
// UTF-8 letters and a last line without an end, read through every path.
TEST(SearchRun, SameResultsOnEveryPath) {
    TempDir d;
    static const char src[] =
        "first cat\r\n\r\nCAT two\rthree\ncat\r\r\n\nno\x00 cat\xFF\r\n\xC3\xA9l\xC3\xA9phant CAT\n"
        "caT last";
    const std::string text(src, sizeof src - 1);
    const std::vector<std::string> expected = {"first cat\r\n",
                                               "CAT two\r\n",
                                               "cat\r\n",
                                               std::string("no\x00 cat\xFF\r\n", 10),
                                               "\xC3\xA9l\xC3\xA9phant CAT\r\n",
                                               "caT last\r\n"};
    Outcome reference;
    bool first = true;
    for (int level = 0; level < simd::vector_levels(); ++level) {
        simd::LevelGuard at_level(level);
        for (std::size_t buffer : {1, 2, 3, 5, 8, 1 << 20})
            for (bool fast : {true, false}) {
                Outcome o = run_over(d, text, {"cat", "", "", ""}, buffer, fast, 3, Mode::Text);
                SCOPED_TRACE(::testing::Message()
                             << "vector level " << level << " buffer " << buffer << " fast " << fast);
                EXPECT_EQ(o.results, expected);
                EXPECT_EQ(o.lines, 10);
                if (first) reference = o;
                EXPECT_EQ(o, reference);
                first = false;
            }
    }
    EXPECT_EQ(reference.statuses.back(),
              "SEARCH STATUS:     Lines Searched:  10     %Done: 100    Time: 0    Lines Found:   6");
}

// The quick passage over lines without a candidate, on one thread or two,
// and with the file read by one reader or two, must give, byte for byte,
// what the plain line-by-line test gives with one reader, status updates
// included. The text crosses many reads and holds lines longer than a read.
// One case per term set, so that ctest runs them side by side.
class FastPath : public ::testing::TestWithParam<Terms> {};

TEST_P(FastPath, AgreesWithPlainPath) {
    TempDir d;
    std::mt19937 rng(7);
    const std::string long_line = std::string(5000, 'q') + "cat" + std::string(5000, 'Q');
    const char* pieces[] = {"cat",
                            "Cat",
                            "dog",
                            "DOG",
                            " ",
                            "x",
                            "is",
                            "IS",
                            "\xC4\xB1s",
                            "\xC3\xA9",
                            "\xC3\x89",
                            "\r\n",
                            "\r",
                            "\n",
                            "zz",
                            "\xFF",
                            "timeout",
                            "TimeOut",
                            ".",
                            ",",
                            "disk",
                            "retry",
                            "error",
                            "\xE2\x84\xAA",
                            long_line.c_str()};
    const std::size_t n_pieces = sizeof pieces / sizeof pieces[0];
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += pieces[i % 4000 == 1999 ? n_pieces - 1 : rng() % (n_pieces - 1)];  // five long lines
    const Terms& t = GetParam();
    std::map<std::size_t, Outcome> slow;
    for (auto [level, buffer] : levels_and_buffers({1, 7, 4096})) {
        SCOPED_TRACE(::testing::Message() << "find " << t.find << " and " << t.and1 << " buffer " << buffer);
        if (!slow.count(buffer)) {
            slow[buffer] = run_over(d, text, t, buffer, false, 7, Mode::Text);
            EXPECT_GT(slow[buffer].lines, 1000);
        }
        simd::LevelGuard at_level(level);
        // One reader and two threads (at most four lines noted a half), or two readers.
        const std::pair<std::size_t, std::uint64_t> threads[] = {{0, 0}, {64, 0}, {0, 1}};
        for (auto [parallel, two_readers] : threads) {
            SCOPED_TRACE(::testing::Message() << "vector level " << level << " parallel " << parallel
                                              << " two readers " << two_readers);
            expect_same(run_over(d, text, t, buffer, true, 7, Mode::Text, parallel, two_readers),
                        slow[buffer]);
        }
        expect_same(run_over(d, text, t, buffer, false, 7, Mode::Text, 0, 1), slow[buffer]);
    }
}

INSTANTIATE_TEST_SUITE_P(SearchRun, FastPath,
                         ::testing::Values(Terms{"cat", "", "", ""}, Terms{"is", "", "", ""},
                                           Terms{"timeout", "dog", "", "x"}, Terms{"\xC3\xA9", "", "", ""},
                                           Terms{"", "", "", "cat"}, Terms{"cat", "is", "", ""},
                                           Terms{"z", "", "", ""}, Terms{"", "", "", ""},
                                           Terms{"error", "disk", "", "retry"}, Terms{"k", "retry", "", ""},
                                           Terms{"\n", "", "", ""}, Terms{"x\r", "", "", "is"}));

// Comma Delimited mode on the quick path passes over the lines its
// measuring pass found clean without reading them again, and reads the rest
// (the lines with a find, or pieces with a short line): the results, counts
// and status updates (their percent done too) must be those of the plain
// path. Rare finds, a few short lines (set aside as blank), every line end,
// letters counted as characters, a line longer than a read; one reader and
// two; updates every few lines and seldom.
TEST(SearchRun, CsvQuickPathAgreesWithPlainPath) {
    TempDir d;
    std::mt19937 rng(11);
    const char* words[] = {"alpha", "bravo", "2023-01-02", "17", "\"x y\"", "", "caf\xC3\xA9", "zulu"};
    const char* ends[] = {"\r\n", "\n", "\r"};
    std::string text;
    for (int line = 0; text.size() < 250000; ++line) {
        if (rng() % 3000 == 0) {
            text += rng() % 2 ? "a" : "";  // short
        } else {
            const int fields = 3 + static_cast<int>(rng() % 6);
            for (int f = 0; f < fields; ++f) {
                if (f > 0) text += ',';
                text += rng() % 1800 == 0 ? "Zanzibar" : words[rng() % (sizeof words / sizeof words[0])];
            }
            if (line == 700) text += "," + std::string(9000, 'w');
        }
        text += ends[rng() % 10 == 0 ? 1 + rng() % 2 : 0];
    }
    const Terms term_sets[] = {{"zanzibar", "", "", ""}, {"zanzibar", "alpha", "", "bravo"}};
    for (const Terms& t : term_sets)
        for (int interval : {5, 4000})
            for (std::size_t buffer : {512, 1 << 16}) {
                SCOPED_TRACE(::testing::Message()
                             << "and " << t.and1 << " interval " << interval << " buffer " << buffer);
                const Outcome plain = run_over(d, text, t, buffer, false, interval, Mode::Csv);
                ASSERT_GT(plain.found, t.and1.empty() ? 10 : 1);
                for (std::uint64_t two_readers : {0, 1})
                    expect_same(run_over(d, text, t, buffer, true, interval, Mode::Csv, 0, two_readers),
                                plain);
                if (interval != 5) continue;
                // Every update the quick path shows is one the plain path
                // shows, with the same line and percent done, in order.
                const std::chrono::nanoseconds unit_a_step(0);
                const std::vector<std::string> every =
                    run_over(d, text, t, buffer, false, interval, Mode::Csv, 0, 0, unit_a_step).statuses;
                for (std::uint64_t two_readers : {0, 1}) {
                    const std::vector<std::string> shown =
                        run_over(d, text, t, buffer, true, interval, Mode::Csv, 0, two_readers, unit_a_step)
                            .statuses;
                    ASSERT_LT(shown.size(), every.size());
                    auto at = every.begin();
                    for (const std::string& s : shown) {
                        at = std::find(at, every.end(), s);
                        ASSERT_NE(at, every.end()) << s;
                    }
                }
            }
}

// Lines counted without their bytes give the status the bytes would give,
// or are refused (and not counted) when an update falls among them whose
// percent done needs the place of one of their lines.
TEST(SearchRun, LinesCountedUnreadKeepTheStatusExact) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + " of ten\r\n";  // 15 bytes a line
    struct Case {
        FileOffset length;  // of the whole source
        int interval;
        bool counted;
    } cases[] = {
        {1000, 20, true},    // no update falls among the lines
        {1000, 4, false},    // updates on lines 4 and 8, at 6 % and 12 %
        {100000, 4, true},   // the same, both at 0 %
        {150, 3, false},     // the last of them at 85 %: the stretch runs 0 % to 100 %
        {1000000, 1, true},  // every line, all at 0 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "length " << c.length << " interval " << c.interval);
        StatusCount read([] { return 0.0; }, c.interval), unread([] { return 0.0; }, c.interval);
        read.start(c.length);
        unread.start(c.length);
        read.line(5);  // a line before, so that the count does not start at 0
        unread.line(5);
        read.lines(text.data(), text.data() + text.size(), 10, 5);
        EXPECT_EQ(unread.lines_unread(10, 5, 5 + text.size()), c.counted);
        if (c.counted) {
            EXPECT_EQ(unread.lines(), read.lines());
            EXPECT_EQ(status_text(unread.status()), status_text(read.status()));
            EXPECT_EQ(unread.due() != nullptr, read.due() != nullptr);
        } else {
            EXPECT_EQ(unread.lines(), 1u);
        }
    }
}

// A file read by two readers, a read's worth each in turn, with the edge
// between their blocks at every byte offset of the file (read sizes 1 to its
// length), in every mode, on the quick passage and the plain path: the
// results, counts and status updates are those of one reader. Lines and
// records cross the edges in every way (CR LF split, a Sentence record over
// several blocks, a Comma Delimited line across one).
TEST(SearchRun, TwoReadersAgreeWithOneAtEveryEdge) {
    TempDir d;
    std::mt19937 rng(5);
    const char* pieces[] = {"cat", "a,b",  ",",  " ",  "dog",  "x",       ". ",
                            "? ",  "\r\n", "\r", "\n", "Cat.", "\xC3\xA9"};
    std::string text;
    while (text.size() < 200) text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    const Terms term_sets[] = {{"cat", "", "", ""}, {"cat", "dog", "", "x"}, {"", "", "", "a"}};
    for (Mode mode : {Mode::Text, Mode::Sentence, Mode::Csv})
        for (const Terms& t : term_sets)
            for (bool fast : {true, false}) {
                const Outcome one = run_over(d, text, t, 4096, fast, 3, mode, 0, 0);
                ASSERT_GT(one.lines, 10);
                for (std::size_t buffer = 1; buffer <= text.size(); ++buffer) {
                    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << " find "
                                                      << t.find << " fast " << fast << " buffer " << buffer);
                    expect_same(run_over(d, text, t, buffer, fast, 3, mode, 0, 1), one);
                }
            }
}

// A run in short steps: each step may end inside the near half of a stretch
// whose far half the second thread has swept, and the next step goes on from
// there with the notes kept (steps of a single find mixed in). The results
// and counts are those of the plain path in one step.
TEST(SearchRun, TwoThreadSweepCarriesOverSteps) {
    TempDir d;
    std::mt19937 rng(11);
    const char* pieces[] = {"cat ", "dog ", "x", "\r\n", "\n", "\r", "CAT\r\n", "ca", "t"};
    std::string text;
    for (int i = 0; i < 40000; ++i) text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    const Terms terms[] = {{"cat", "", "", ""}, {"cat", "dog", "", "x"}};
    for (const Terms& t : terms) {
        const Outcome slow = run_over(d, text, t, 4096, false, 7, Mode::Text);
        ASSERT_GT(slow.found, 1000);
        for (std::size_t buffer : {512, 4096, 1 << 20})
            for (std::size_t parallel : {64, 4096, 0}) {  // 0: read by two readers
                SCOPED_TRACE(::testing::Message()
                             << "find " << t.find << " buffer " << buffer << " parallel " << parallel);
                Options o;
                o.source = d.write("src.txt", text);
                o.terms = t;
                o.read_buffer = buffer;
                o.parallel_min = parallel;
                o.two_readers_min = parallel == 0 ? 1 : 0;
                o.clock = [] { return 0.0; };
                RecordingSink sink;
                SearchRun run(o, sink);
                State st = State::Running;
                for (int i = 0; st == State::Running; ++i)
                    st = run.step(std::chrono::nanoseconds(i % 5 == 4 ? 0 : 1));  // 64 finds or one
                EXPECT_EQ(st, State::Finished);
                EXPECT_EQ(run.lines_searched(), slow.lines);
                EXPECT_EQ(run.lines_found(), slow.found);
                EXPECT_TRUE(sink.results == slow.results);
            }
    }
}

// The finder's sweep, at every vector level, from every start: the same find
// as the plain finder and the same line count as count_line_ends, terms with
// line-end bytes in them included.
TEST(SearchRun, FinderSweepCountsLikeTheLineCounter) {
    std::mt19937 rng(11);
    const char alphabet[] = "ab\r\nAB\xC4 ";
    std::string text;
    for (int i = 0; i < 3000; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
    struct Finder {
        const char* lower;
        std::string_view fold;
        std::size_t o1, o2;
        const char* extras;
    } finders[] = {
        {"ab", "\x20\x20", 0, 1, ""},
        {"bab", "\x20\x20\x20", 0, 2, "\xC4"},
        {"\nb", std::string_view("\0\x20", 2), 0, 1, ""},  // a find that starts with an LF, after a CR
        {"b\r", std::string_view("\x20\0", 2), 0, 1, ""},
        {"a", "\x20", 0, 0, ""},
        {"ababababababababababababababababababababababababababababababababababababab", "", 0, 73, ""},
    };
    for (const Finder& spec : finders) {
        scan::TermFinder f;
        f.lower = spec.lower;
        // An empty fold in the table stands for a blank (ASCII letters) at every place.
        if (spec.fold.empty())
            f.fold.assign(f.lower.size(), '\x20');
        else
            f.fold.assign(spec.fold);
        f.o1 = spec.o1;
        f.o2 = spec.o2;
        f.extras = spec.extras;
        const char* b = text.data();
        const char* e = b + text.size();
        for (int level = 0; level < simd::vector_levels(); ++level) {
            for (std::size_t start = 0; start < 300; start += 7) {
                for (std::size_t len :
                     {text.size() - start, std::size_t{65}, std::size_t{130}, std::size_t{3}}) {
                    const char* p = b + start;
                    const char* q = std::min(e, p + len);
                    const char* want;
                    std::uint64_t want_lines, want_all;
                    {
                        simd::LevelGuard plain(0);
                        want = scan::find_term(f, p, q);
                        want_lines = scan::count_line_ends(p, want);
                        want_all = scan::count_line_ends(p, q);
                    }
                    simd::LevelGuard at_level(level);
                    std::uint64_t lines = 0;
                    EXPECT_EQ(scan::find_term(f, p, q), want)
                        << spec.lower << " level " << level << " at " << start;
                    ASSERT_EQ(scan::find_term_counting(f, p, q, lines), want)
                        << spec.lower << " level " << level << " at " << start;
                    ASSERT_EQ(lines, want_lines) << spec.lower << " level " << level << " at " << start;
                    ASSERT_EQ(scan::count_line_ends(p, q), want_all)
                        << spec.lower << " level " << level << " at " << start;
                }
            }
        }
    }
}

// The finder chosen on the text in Text mode must not make a later switch to
// Comma Delimited mode pass over a line that matches once laid out: "q w"
// shows in the text far less than "zz", but only appears with the layout's
// blanks.
TEST(SearchRun, FinderChosenOnTheTextKeepsLaterModesRight) {
    TempDir d;
    std::string text;
    for (int i = 0; i < 300; ++i) text += "zz zz zz line " + std::to_string(i) + " q w\r\n";
    for (int i = 0; i < 50; ++i) text += "zz,q,w,field " + std::to_string(i) + "\r\n";
    Outcome want, got;
    for (bool fast : {false, true}) {
        Options o;
        o.source = d.write("src.txt", text);
        o.terms = {"zz", "q w", "", ""};
        o.fast_path = fast;
        o.clock = [] { return 0.0; };
        RecordingSink sink;
        SearchRun run(o, sink);
        while (run.lines_searched() < 300) ASSERT_EQ(run.step(std::chrono::nanoseconds(0)), State::Running);
        LiveOptions live = o.live;
        live.mode = Mode::Csv;
        live.csv_spacing = 0;
        run.set_live(live);
        Outcome& out = fast ? got : want;
        out.state = run_to_end(run);
        out.results = sink.results;
        out.lines = run.lines_searched();
    }
    EXPECT_GT(want.results.size(), 300u);  // the laid-out lines match too
    expect_same(got, want);
}

// The ASCII check of a record at every vector level: a byte of 0x80 or more
// anywhere (first, last, past a 64-byte block) and every length up to 200.
TEST(SearchRun, AsciiCheckAtEveryLevel) {
    const std::string plain(200, 'a');
    for (int level = 0; level < simd::vector_levels(); ++level) {
        simd::LevelGuard at_level(level);
        for (std::size_t len = 0; len <= plain.size(); ++len) {
            EXPECT_TRUE(scan::all_ascii(plain.data(), plain.data() + len)) << level << " " << len;
            for (std::size_t at : {std::size_t{0}, len / 2, len - 1, std::size_t{64}}) {
                if (len == 0 || at >= len) continue;
                std::string s = plain.substr(0, len);
                s[at] = '\x80';
                EXPECT_FALSE(scan::all_ascii(s.data(), s.data() + len)) << level << " " << len << " " << at;
            }
        }
    }
}

// A source cut short while it is read: no crash; the run ends normally with
// what it read, the bytes already read before the cut included. A source
// that grows is read to its new end. The file changes from inside the first
// result, while the helper thread may be sweeping the far half of the same
// read, or the second reader reading the next block.
TEST(SearchRun, SourceThatShrinksWhileRead) {
    TempDir d;
    std::string text;
    for (int i = 0; text.size() < 200000; ++i)
        text += "hit " + std::to_string(i) + " " + std::string(40, '.') + "\r\n";
    constexpr std::size_t kRead = 4096;
    struct CuttingSink : RecordingSink {
        std::string path;
        off_t cut = 0;
        std::string added;
        Flow result(std::string_view text) override {
            if (results.empty()) {
                if (added.empty())
                    EXPECT_EQ(::truncate(path.c_str(), cut), 0);
                else
                    std::ofstream(path, std::ios::binary | std::ios::app) << added;
            }
            return RecordingSink::result(text);
        }
    };
    // Every line is a result: the results are the text as read, its last
    // line cut where the reading ended.
    auto as_read = [&](std::size_t n) {
        const std::string read = text.substr(0, n);
        return read.ends_with("\r\n") ? read : read + "\r\n";
    };
    const std::string added = "hit more " + std::string(30000, '.') + "\r\nhit last";
    for (std::size_t parallel : {std::size_t{0}, std::size_t{256}})
        for (bool two_readers : {false, true})
            for (std::size_t cut : {std::size_t{1000}, std::size_t{0}, std::size_t{70001}, text.size()}) {
                SCOPED_TRACE(::testing::Message()
                             << "cut " << cut << " parallel " << parallel << " two readers " << two_readers);
                Options o;
                o.source = d.write("src.txt", text);
                o.terms.find = "hit";
                o.read_buffer = kRead;
                o.parallel_min = parallel;
                o.two_readers_min = two_readers ? 1 : 0;
                o.live.status_interval = 0;
                CuttingSink sink;
                sink.path = o.source;
                sink.cut = static_cast<off_t>(cut);
                if (cut == text.size()) sink.added = added;  // it grows
                SearchRun run(o, sink);
                ASSERT_EQ(run_to_end(run), State::Finished);
                if (cut == text.size()) {
                    EXPECT_EQ(sink.all(), text + added + "\r\n");
                } else if (two_readers && cut < 2 * kRead) {
                    // The second reader may have read the next block, or part of
                    // it, before the cut: the text as read up to somewhere in it.
                    const std::string got = sink.all();
                    const std::size_t n = got == as_read(got.size()) ? got.size() : got.size() - 2;
                    EXPECT_EQ(got, as_read(n));
                    EXPECT_GE(n, std::max(cut, kRead));
                    EXPECT_LE(n, 2 * kRead);
                } else {
                    EXPECT_EQ(sink.all(), as_read(std::max(cut, kRead)));
                }
            }
}

TEST(SearchRun, StatusEveryIntervalAndFinal) {
    TempDir d;
    std::string text;
    for (int i = 1; i <= 5; ++i) text += "line " + std::string(60, 'a' + i) + "\r\n";  // 67 bytes each
    Options o;
    o.source = d.write("src.txt", text);
    o.terms.find = "line";
    o.live.status_interval = 2;
    double now = 100;
    o.clock = [&now] { return now; };
    RecordingSink sink;
    SearchRun run(o, sink);
    std::vector<std::string> texts;
    while (run.step(std::chrono::nanoseconds(0)) == State::Running) now += 0.07;
    ASSERT_EQ(run.state(), State::Finished);
    for (const Status& s : sink.statuses) texts.push_back(status_text(s));
    // Percent: the read position in 128-byte units: 134 -> 128 of 335, 268 -> 256 of 335.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "SEARCH STATUS:     Lines Searched:  2     %Done: 38    Time: 0.14");
    EXPECT_EQ(texts[1], "SEARCH STATUS:     Lines Searched:  4     %Done: 76    Time: 0.28");
    EXPECT_EQ(final_status_text(sink.statuses[2]),
              "SEARCH STATUS:     Lines Searched:  5     %Done: 100    Time: 0.28    Lines Found:   5");
    EXPECT_EQ(
        failure_status_text(sink.statuses[1]),
        "STATUS:     Lines Searched:  4     %Done: 76    Time: 0.28    Lines Found: 3");  // counted before
                                                                                          // line 4 is tested

    // Fewer lines than the interval, or no interval: no update, and "Time: " with nothing after it.
    for (int interval : {50, 0, -3}) {
        o.live.status_interval = interval;
        RecordingSink quiet;
        SearchRun short_run(o, quiet);
        ASSERT_EQ(run_to_end(short_run), State::Finished);
        ASSERT_EQ(quiet.statuses.size(), 1u);
        EXPECT_EQ(final_status_text(quiet.statuses[0]),
                  "SEARCH STATUS:     Lines Searched:  5     %Done: 100    Time:     Lines Found:   5");
    }
}

TEST(SearchRun, ElapsedText) {
    struct {
        double s;
        const char* text;
    } cases[] = {{12, "12"},      {3.4, "3.4"}, {0.05, "0.05"}, {0.29, "0.29"},
                 {1.999, "1.99"}, {0, "0"},     {-1, "0"}};
    for (auto c : cases) EXPECT_EQ(elapsed_text(c.s), c.text) << c.s;
}

TEST(SearchRun, ZeroLengthSourceEmptiesResultsFile) {
    TempDir d;
    d.write("temp.rmx", "old results\r\n");
    Options o = files_in(d, d.write("empty.txt", ""));
    o.terms.find = "x";
    RecordingSink sink;
    SearchRun run(o, sink);
    ASSERT_EQ(run_to_end(run), State::Finished);
    EXPECT_EQ(sink.notes, std::vector<std::string>{"No data in file - zero lenth.\r\n"});
    ASSERT_EQ(sink.statuses.size(), 1u);
    EXPECT_EQ(final_status_text(sink.statuses[0]),
              "SEARCH STATUS:     Lines Searched:  0     %Done: 100    Time:     Lines Found:   0");
    EXPECT_EQ(read_file(d.path("temp.rmx")), "");
}

TEST(SearchRun, ProgramPathsAreMapped) {
    TempDir d;
    ::mkdir(d.path("Data").c_str(), 0755);
    d.write("Data/Src.TXT", "hit\r\nmiss\r\n");
    Options o = files_in(d, d.root + "\\DATA\\src.txt");
    o.work_file = d.root + "\\TEMP.BAK";
    o.results_file = d.root + "\\TEMP.RMX";
    o.terms.find = "hit";
    RecordingSink sink;
    SearchRun run(o, sink);
    ASSERT_EQ(run_to_end(run), State::Finished);
    EXPECT_EQ(read_file(d.path("TEMP.RMX")), "hit\r\n");
}

TEST(SearchRun, StopLeavesResultsFileAsItWas) {
    TempDir d;
    d.write("temp.rmx", "previous\r\n");
    Options o = files_in(d, d.write("src.txt", "a1\r\na2\r\na3\r\na4\r\n"));
    o.terms.find = "a";
    RecordingSink sink;
    SearchRun run(o, sink);
    while (run.lines_found() < 2) ASSERT_EQ(run.step(std::chrono::nanoseconds(0)), State::Running);
    run.stop();
    EXPECT_EQ(run.step(std::chrono::milliseconds(10)), State::Stopped);
    EXPECT_EQ(run.step(std::chrono::milliseconds(10)), State::Stopped);
    EXPECT_EQ(sink.all(), "a1\r\na2\r\n");
    EXPECT_EQ(read_file(d.path("temp.rmx")), "previous\r\n");
    EXPECT_EQ(read_file(d.path("temp.bak")), "a1\r\na2\r\n");  // the work file keeps what was written
}

// A normal end gives the results file the work file's data without copying
// it; the next run makes its work file afresh, so when that run is stopped the
// results file still holds the first run's results.
TEST(SearchRun, ResultsFileKeepsTheLastFinishedRun) {
    TempDir d;
    Options o = files_in(d, d.write("src.txt", "a1\r\nb2\r\na3\r\na4\r\n"));
    o.terms.find = "a";
    {
        RecordingSink sink;
        SearchRun run(o, sink);
        ASSERT_EQ(run_to_end(run), State::Finished);
    }
    EXPECT_EQ(read_file(d.path("temp.rmx")), "a1\r\na3\r\na4\r\n");
    EXPECT_EQ(read_file(d.path("temp.bak")), "a1\r\na3\r\na4\r\n");

    o.terms.find = "b";
    RecordingSink sink;
    SearchRun second(o, sink);
    while (second.lines_found() < 1) ASSERT_EQ(second.step(std::chrono::nanoseconds(0)), State::Running);
    second.stop();
    EXPECT_EQ(second.step(std::chrono::milliseconds(10)), State::Stopped);
    EXPECT_EQ(read_file(d.path("temp.bak")), "b2\r\n");
    EXPECT_EQ(read_file(d.path("temp.rmx")), "a1\r\na3\r\na4\r\n");

    // Work file and results file under one name: the results stay.
    Options same = files_in(d, o.source);
    same.results_file = same.work_file;
    same.terms.find = "3";
    SearchRun third(same, sink);
    ASSERT_EQ(run_to_end(third), State::Finished);
    EXPECT_EQ(read_file(d.path("temp.bak")), "a3\r\n");

    // No stray names are left beside the results file.
    int entries = 0;
    if (DIR* dir = ::opendir(d.root.c_str())) {
        while (dirent* ent = ::readdir(dir)) entries += ent->d_name[0] != '.';
        ::closedir(dir);
    }
    EXPECT_EQ(entries, 3);  // src.txt, temp.bak, temp.rmx

    // The replaced results are let go of soon after: nothing in the directory
    // stays open once its name is gone.
    for (const char* term : {"1", "2"}) {
        same.results_file = d.path("temp.rmx");
        same.terms.find = term;
        SearchRun more(same, sink);
        ASSERT_EQ(run_to_end(more), State::Finished);
    }
    auto held_open = [&d] {
        int n = 0;
        if (DIR* dir = ::opendir("/proc/self/fd")) {
            while (dirent* ent = ::readdir(dir)) {
                char target[4096];
                const std::string link = std::string("/proc/self/fd/") + ent->d_name;
                const ssize_t len = ::readlink(link.c_str(), target, sizeof target - 1);
                if (len > 0 && std::string(target, static_cast<std::size_t>(len)).rfind(d.root, 0) == 0) ++n;
            }
            ::closedir(dir);
        }
        return n;
    };
    for (int i = 0; i < 200 && held_open() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(held_open(), 0);
    EXPECT_EQ(read_file(d.path("temp.rmx")), "b2\r\n");
}

// Where the results file lies on another file system the data is copied.
TEST(SearchRun, ResultsFileOnAnotherFileSystem) {
    TempDir d;
    struct stat a, b;
    if (::stat("/dev/shm", &b) != 0 || ::stat(d.root.c_str(), &a) != 0 || a.st_dev == b.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system at hand";
    const TempDir other("search", "/dev/shm");
    Options o = files_in(d, d.write("src.txt", "a1\r\nb2\r\n"));
    o.results_file = other.path("temp.rmx");
    o.terms.find = "a";
    RecordingSink sink;
    SearchRun run(o, sink);
    EXPECT_EQ(run_to_end(run), State::Finished);
    EXPECT_EQ(other.read("temp.rmx"), "a1\r\n");
}

TEST(SearchRun, FailuresLeaveResultsFileAsItWas) {
    TempDir d;
    ::mkdir(d.path("folder").c_str(), 0755);
    d.write("src.txt", "a\r\n");
    struct Case {
        std::string source, work;
        int error;
    } cases[] = {
        {d.path("missing.txt"), d.path("temp.bak"), err::FileNotFound},
        {d.path("folder"), d.path("temp.bak"), err::PathFileAccess},
        {d.path("src.txt"), d.path("folder"), err::PathFileAccess},        // work file is a directory
        {d.path("src.txt"), d.path("nodir/temp.bak"), err::PathNotFound},  // work file's directory is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " / " + c.work);
        d.write("temp.rmx", "previous\r\n");
        d.write("temp.bak", "stale\r\n");
        Options o = files_in(d, c.source);
        o.work_file = c.work;
        RecordingSink sink;
        SearchRun run(o, sink);
        EXPECT_EQ(run_to_end(run), State::Failed);
        EXPECT_EQ(run.error().number, c.error);
        EXPECT_EQ(run.location(), "Open_File_ForSearch");
        EXPECT_EQ(read_file(d.path("temp.rmx")), "previous\r\n");
        if (c.work == d.path("temp.bak")) {
            EXPECT_EQ(read_file(c.work), "");  // emptied before the source was opened
        }
    }
    if (::geteuid() != 0) {  // root reads whatever the mode says
        d.write("locked.txt", "a\r\n");
        ::chmod(d.path("locked.txt").c_str(), 0);
        RecordingSink sink;
        SearchRun run(files_in(d, d.path("locked.txt")), sink);
        EXPECT_EQ(run_to_end(run), State::Failed);
        EXPECT_EQ(run.error().number, err::PermissionDenied);
    }
}

namespace {

// n lines of 98 characters + CR LF, each holding "hit".
std::string hundred_char_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        std::string line = "hit " + std::to_string(i);
        line.resize(98, '.');
        s += line + "\r\n";
    }
    return s;
}

}  // namespace

// A sink that answers each result (counted from 1) as its script says, and
// every result too long to hold as long_answer says.
struct ScriptedSink : RecordingSink {
    std::map<std::size_t, Flow> script;
    LongResult long_answer = LongResult::Pieces;
    Flow result(std::string_view text) override {
        const auto it = script.find(results.size() + 1);
        const Flow f = it == script.end() ? Flow::Go : it->second;
        if (f != Flow::Refuse) RecordingSink::result(text);
        return f;
    }
    LongResult long_result(std::uint64_t) override { return long_answer; }
};

TEST(SearchRun, PausesRightAfterTheResultTheSinkPausedOn) {
    for (bool two_readers : {false, true}) {
        SCOPED_TRACE(two_readers);
        TempDir d;
        Options o = files_in(d, d.write("src.txt", hundred_char_lines(1200)));
        o.read_buffer = two_readers ? 4096 : 1 << 16;
        o.two_readers_min = two_readers ? 1 : 0;
        o.terms.find = "hit";
        ScriptedSink sink;
        sink.script = {{506, Flow::Pause}, {1012, Flow::Pause}};
        SearchRun run(o, sink);
        ASSERT_EQ(run_to_end(run), State::Paused);
        EXPECT_EQ(run.lines_found(), 506);
        EXPECT_EQ(run.step(std::chrono::milliseconds(10)), State::Paused);  // waits for the answer
        EXPECT_EQ(run.lines_found(), 506);
        run.resume();
        ASSERT_EQ(run_to_end(run), State::Paused);
        EXPECT_EQ(run.lines_found(), 1012);
        run.end_here();
        ASSERT_EQ(run_to_end(run), State::Finished);
        EXPECT_EQ(run.lines_found(), 1012);
        EXPECT_EQ(read_file(d.path("temp.rmx")), hundred_char_lines(1012));
        // The final status shows how far the run got: 101,200 bytes of 120,000
        // (counted in 128-byte units), not 100 %.
        ASSERT_FALSE(sink.statuses.empty());
        EXPECT_EQ(sink.statuses.back().lines_searched, 1012);
        EXPECT_EQ(sink.statuses.back().percent, "84");
    }
}

TEST(SearchRun, ResultTheSinkRefusesFailsTheRunBeforeTheWorkFile) {
    TempDir d;
    d.write("temp.rmx", "previous\r\n");
    const std::string big(70000, 'x');
    Options o = files_in(d, d.write("src.txt", "x small\r\n" + big + "\r\n"));
    o.terms.find = "x";
    ScriptedSink sink;
    sink.script = {{2, Flow::Refuse}};
    SearchRun run(o, sink);
    EXPECT_EQ(run_to_end(run), State::Failed);
    EXPECT_EQ(run.error().number, err::OutOfMemory);
    EXPECT_EQ(run.lines_found(), 1);
    EXPECT_EQ(sink.all(), "x small\r\n");
    EXPECT_EQ(read_file(d.path("temp.rmx")), "previous\r\n");
}

// A failed run's error carries what happened and the routine it happened in.
TEST(SearchRun, FailureCarriesItsCauseAndLocation) {
    TempDir d;
    struct FullSink : ScriptedSink {
        Error refusal() const override { return Error::of(err::OutOfMemory, Cause::ResultsWindowFull); }
    };
    struct Case {
        const char* name;
        Mode mode;
        bool missing, source_is_output, refuse;
        int number;
        Cause cause;
        const char* location;
    };
    const Case cases[] = {
        {"missing source", Mode::Text, true, false, false, err::FileNotFound, Cause::Unspecified,
         "Open_File_ForSearch"},
        {"missing source, measured", Mode::Csv, true, false, false, err::FileNotFound, Cause::Unspecified,
         " Function Examine CSV_FileParameters "},
        {"source is the results file", Mode::Text, false, true, false, err::PathFileAccess,
         Cause::SourceIsOutput, "Open_File_ForSearch"},
        {"window full", Mode::Text, false, false, true, err::OutOfMemory, Cause::ResultsWindowFull,
         "Open_File_ForSearch"},
        {"window full, laid out", Mode::Csv, false, false, true, err::OutOfMemory, Cause::ResultsWindowFull,
         " Function CVS_MakeTextString "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = files_in(d, d.write("src.txt", "a cat,b\r\nsecond cat,c\r\n"));
        if (c.missing) o.source = d.path("missing.txt");
        if (c.source_is_output) o.source = d.write("temp.rmx", "cat\r\n");
        o.terms.find = "cat";
        o.live.mode = c.mode;
        FullSink sink;
        if (c.refuse) sink.script = {{2, Flow::Refuse}};
        SearchRun run(o, sink);
        ASSERT_EQ(run_to_end(run), State::Failed);
        EXPECT_EQ(run.error().number, c.number);
        EXPECT_EQ(run.error().cause, c.cause);
        EXPECT_EQ(run.error().location, c.location);
    }
}

// A record too long to hold goes to the sink as the sink asks: in pieces,
// whole, or not at all (the run fails, the record unwritten).
TEST(SearchRun, LongRecordTakenAsTheSinkAsks) {
    TempDir d;
    const std::string record = std::string(300000, 'c') + "at";
    for (Mode mode : {Mode::Text, Mode::Sentence})
        for (LongResult answer : {LongResult::Pieces, LongResult::Whole, LongResult::Refuse}) {
            SCOPED_TRACE(::testing::Message()
                         << "mode " << static_cast<int>(mode) << " answer " << static_cast<int>(answer));
            Options o = files_in(d, d.write("src.txt", "short cat.\r\n" + record + "\r\n"));
            o.terms.find = "cat";
            o.read_buffer = 4096;
            o.most_held = 1000;
            o.live.mode = mode;
            ScriptedSink sink;
            sink.long_answer = answer;
            SearchRun run(o, sink);
            const State end = run_to_end(run);
            const bool sentence = mode == Mode::Sentence;
            const std::string first = sentence ? "Line = 1\r\nSHORT CAT.\r\n\r\n" : "short cat.\r\n";
            const std::string second =
                sentence ? "Line = 2\r\n" + std::string(300000, 'C') + "AT\r\n\r\n" : record + "\r\n";
            if (answer == LongResult::Refuse) {
                EXPECT_EQ(end, State::Failed);
                EXPECT_EQ(sink.results, std::vector<std::string>{first});
                continue;
            }
            EXPECT_EQ(end, State::Finished);
            EXPECT_EQ(sink.all(), first + second);
            EXPECT_EQ(read_file(d.path("temp.rmx")), first + second);
            EXPECT_EQ(sink.results.size() == 2, answer == LongResult::Whole);
            EXPECT_EQ(run.lines_found(), 2);
        }
}

TEST(SearchRun, LiveChangesApplyFromTheNextLine) {
    TempDir d;
    Options o;
    o.source = d.write("src.txt", "one cat.\r\ntwo cat\r\nthree cat.\r\n");
    o.terms.find = "cat";
    RecordingSink sink;
    SearchRun run(o, sink);
    ASSERT_EQ(run.step(std::chrono::nanoseconds(0)), State::Running);  // start
    while (run.lines_searched() < 1) run.step(std::chrono::nanoseconds(0));
    LiveOptions live = o.live;
    live.mode = Mode::Sentence;
    run.set_live(live);
    ASSERT_EQ(run_to_end(run), State::Finished);
    EXPECT_EQ(sink.all(), "one cat.\r\nLine = 2\r\nTWO CAT\r\nTHREE CAT.\r\n\r\n");
}

// A sink may stop the run from inside one of its calls (here a blank line
// noted in the middle of a Comma Delimited stretch): the run stops at its
// next check, reads nothing after that, and closes its files itself.
TEST(SearchRun, SinkStopsTheRunFromInside) {
    TempDir d;
    std::string text;
    for (int i = 0; i < 2000; ++i) text += i == 700 ? "x\r\n" : "cat " + std::to_string(i) + ",b,c\r\n";
    struct StoppingSink : RecordingSink {
        SearchRun* run = nullptr;
        void blank_line(std::int64_t n) override {
            RecordingSink::blank_line(n);
            run->stop();
        }
    };
    for (bool fast : {true, false})
        for (bool two_readers : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "fast " << fast << " two readers " << two_readers);
            Options o = files_in(d, d.write("src.csv", text));
            o.terms.find = "cat";
            o.live.mode = Mode::Csv;
            o.fast_path = fast;
            o.read_buffer = two_readers ? 1024 : 1 << 16;
            o.two_readers_min = two_readers ? 1 : 0;
            StoppingSink sink;
            SearchRun run(o, sink);
            sink.run = &run;
            EXPECT_EQ(run_to_end(run), State::Stopped);
            EXPECT_EQ(sink.blanks, std::vector<std::int64_t>{700});
            EXPECT_LE(sink.results.size(), 701u);  // nothing from far past the stop
            EXPECT_GE(sink.results.size(), 700u);
            EXPECT_EQ(run.step(std::chrono::milliseconds(1)), State::Stopped);
        }
}
