// Sentence and Comma Delimited runs through the quick passage (records and
// lines that cannot match are only counted) must give, byte for byte, what
// the plain record-by-record path gives.
#include <gtest/gtest.h>

#include <random>

#include "core/search/csv_layout.h"
#include "core/search/record_scan.h"
#include "core/search/scan.h"
#include "core/search/search_run.h"
#include "core/search/simd.h"
#include "search_support.h"

using namespace rummix;
using namespace rummix::search;
using namespace rummix::search::testing;

namespace {

struct Outcome {
    std::vector<State> states;  // every state the caller had to answer, then the end
    std::vector<std::string> results;
    std::vector<std::string> statuses;  // final_status_text of each update
    std::vector<std::int64_t> blanks;
    std::vector<std::string> hard_lines;
    std::int64_t lines = 0, found = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome run_mode(const TempDir& d, const std::string& bytes, const Terms& terms, const LiveOptions& live,
                 std::size_t read_buffer, bool fast, std::size_t most_held = 0,
                 LongResult long_answer = LongResult::Pieces) {
    Options o;
    o.source = d.write("src.txt", bytes);
    o.terms = terms;
    o.read_buffer = read_buffer;
    if (most_held > 0) o.most_held = most_held;
    o.fast_path = fast;
    o.live = live;
    o.clock = [] { return 0.0; };
    struct Sink : RecordingSink {
        LongResult long_answer;
        LongResult long_result(std::uint64_t) override { return long_answer; }
    } sink;
    sink.long_answer = long_answer;
    SearchRun run(o, sink);
    Outcome out;
    for (;;) {
        // One long slice: the status updates then do not depend on the path's pace.
        State s = run_to_end(run, std::chrono::seconds(100));
        out.states.push_back(s);
        if (s != State::HardError) break;
        out.hard_lines.push_back(run.hard_error_line());
        run.resume_after_hard_error();
    }
    out.results = sink.results;
    for (const Status& s : sink.statuses) out.statuses.push_back(final_status_text(s));
    out.blanks = sink.blanks;
    out.lines = run.lines_searched();
    out.found = run.lines_found();
    return out;
}

template <std::size_t N>
std::string random_text(unsigned seed, const char* const (&pieces)[N], int count) {
    std::mt19937 rng(seed);
    std::string text;
    for (int i = 0; i < count; ++i) text += pieces[rng() % N];
    return text;
}

SentenceEndings endings_with(bool period, bool period_quote, bool question, bool question_quote,
                             bool exclamation_quote, bool exclamation) {
    SentenceEndings e;
    e.period = period;
    e.period_quote = period_quote;
    e.question = question;
    e.question_quote = question_quote;
    e.exclamation_quote = exclamation_quote;
    e.exclamation = exclamation;
    return e;
}

}  // namespace

TEST(ModePaths, SentenceQuickPassageAgreesWithPlainPath) {
    TempDir d;
    // Periods before blanks, line ends and digits, every other ending mark,
    // every line end, empty lines, UTF-8 letters, a dotless i and stray bytes.
    const char* const pieces[] = {"cat",       "Cat", "dog",  " ",        " ",        "word",
                                  "x",         ". ",  ".",    "3.5",      "? ",       "?",
                                  "! ",        "!",   ".\"",  "?\"",      "!\"",      "\r\n",
                                  "\r\n",      "\r",  "\n",   "\r\n\r\n", "\xC3\xA9", "\xC3\x89t\xC3\xA9",
                                  "\xC4\xB1s", "is",  "\xFF", "zanzibar"};
    const std::string texts[] = {random_text(11, pieces, 6000), random_text(12, pieces, 6000) + "last cat.",
                                 "no ending cat\r\nat all\r\n" + random_text(13, pieces, 300) + "tail cat"};
    const Terms term_sets[] = {{"cat", "", "", ""},      {"cat", "dog", "", "word"},
                               {"is", "", "", ""},       {"\xC3\xA9t\xC3\xA9", "", "", ""},
                               {"", "", "", "cat"},      {"cat dog", "", "", ""},
                               {"zanzibar", "", "", ""}, {"x", "", "", ""}};
    const SentenceEndings ending_sets[] = {{},
                                           endings_with(false, true, true, true, true, true),
                                           endings_with(false, false, false, true, false, false),
                                           endings_with(false, false, false, false, false, false)};
    for (const std::string& text : texts)
        for (const Terms& t : term_sets)
            for (std::size_t e = 0; e < std::size(ending_sets); ++e)
                for (std::size_t buffer : {5, 64, 4096}) {
                    SCOPED_TRACE(::testing::Message() << "find '" << t.find << "' endings " << e << " buffer "
                                                      << buffer << " text " << text.size());
                    LiveOptions live;
                    live.mode = Mode::Sentence;
                    live.status_interval = 7;
                    live.endings = ending_sets[e];
                    Outcome slow = run_mode(d, text, t, live, buffer, false);
                    Outcome fast = run_mode(d, text, t, live, buffer, true);
                    EXPECT_EQ(fast, slow);
                    if (t.find == "cat" && t.and1.empty() && e == 0 && text.size() > 1000) {
                        EXPECT_GT(slow.found, 20);
                    }
                }
}

TEST(ModePaths, CsvQuickPassageAgreesWithPlainPath) {
    TempDir d;
    // Short fields so that neighbours joined without a blank (spacing -1) can
    // hold a term that the raw line does not; short lines of every kind.
    const char* const pieces[] = {"ab",
                                  "bc",
                                  "ca",
                                  "a",
                                  "b",
                                  "c",
                                  ",",
                                  ",",
                                  ",",
                                  ",",
                                  " ",
                                  "\xC3\xA9",
                                  "\xC3\xA9\xC3\xA9",
                                  "cat",
                                  "\xFF",
                                  "\"",
                                  "\r\n",
                                  "\r\n",
                                  "\n",
                                  "\r",
                                  "\r\nab\r\n",
                                  "\r\n\xC3\xA9\xC3\xA9\r\n",
                                  "\r\n\xC3\xA9\xC3\xA9\xC3\xA9\r\n",
                                  "\r\n\r\n",
                                  "\nx\n",
                                  "zanzibar,",
                                  "\r\n\xF0\x9F\x98\x80\xF0\x9F\x98\x80\r\n"};  // 8 bytes, 2 characters
    // "ab" is its column's widest field: with spacing -1 it meets "cd" without a blank.
    const std::string texts[] = {random_text(21, pieces, 6000), random_text(22, pieces, 4000) + "a,bc,ca,t",
                                 "x\r\nab,cd,ef\r\nb,c,d\r\n"};
    const Terms term_sets[] = {{"bc", "", "", ""},  {"cat", "", "", ""},      {"ab", "ca", "", "c a"},
                               {"b c", "", "", ""}, {"\xC3\xA9", "", "", ""}, {"a,b", "", "", ""},
                               {"", "", "", "ab"},  {"zanzibar", "", "", ""}, {"", "", "", ""}};
    for (const std::string& text : texts)
        for (const Terms& t : term_sets)
            for (int spacing : {-3, -1, 0, 1, 5})
                for (std::size_t buffer : {5, 64, 4096}) {
                    SCOPED_TRACE(::testing::Message() << "find '" << t.find << "' spacing " << spacing
                                                      << " buffer " << buffer << " text " << text.size());
                    LiveOptions live;
                    live.mode = Mode::Csv;
                    live.status_interval = 7;
                    live.csv_spacing = spacing;
                    Outcome slow = run_mode(d, text, t, live, buffer, false);
                    Outcome fast = run_mode(d, text, t, live, buffer, true);
                    EXPECT_EQ(fast, slow);
                    EXPECT_FALSE(slow.blanks.empty());
                    if (t.find == "bc" && spacing >= 0 && text.size() > 1000) {
                        EXPECT_GT(slow.found, 20);
                    }
                }
}

// Long stretches of plain lines around the few that can match, read through
// the scanning code at every vector level.
TEST(ModePaths, LongStretchesOnEveryScanningCode) {
    TempDir d;
    std::mt19937 rng(5);
    std::string prose, csv;
    for (int i = 0; i < 3000; ++i) {
        prose += "the quick brown fox jumps over the lazy dog";
        prose += (i % 7 == 0) ? ". " : " ";
        if (i % 3 == 0) prose += (i % 2) ? "\r\n" : "\n";
        if (rng() % 100 == 0) prose += "Zanzibar ";
        csv += std::to_string(i) + ",alpha beta,gamma," + std::to_string(rng() % 100000) + ",delta" +
               (rng() % 300 == 0 ? ",zanzibar" : ",epsilon") + "\r\n";
        if (i % 500 == 0) csv += "\r\n";
        if (i % 1000 == 500) {  // commas packed closer than one in two bytes
            for (int f = 0; f < 200; ++f) csv += f % 9 ? "v," : ",";
            csv += "zanzibar\r\n";
        }
        if (i % 1000 == 999) {  // a line wider than the walk's room for columns
            for (int f = 0; f < 150; ++f) csv += std::string(1 + (f + i) % 7, 'w') + ",";
            csv += "zanzibar\r\n";
        }
    }
    for (int level = 0; level < simd::vector_levels(); ++level) {
        simd::LevelGuard at_level(level);
        for (Mode mode : {Mode::Sentence, Mode::Csv}) {
            SCOPED_TRACE(::testing::Message()
                         << "vector level " << level << " mode " << static_cast<int>(mode));
            LiveOptions live;
            live.mode = mode;
            live.status_interval = 50;
            const std::string& text = mode == Mode::Csv ? csv : prose;
            for (std::size_t buffer : {1000, 1 << 16}) {
                Outcome slow = run_mode(d, text, {"zanzibar", "", "", ""}, live, buffer, false);
                Outcome fast = run_mode(d, text, {"zanzibar", "", "", ""}, live, buffer, true);
                EXPECT_GT(slow.found, 3);
                EXPECT_EQ(fast, slow);
            }
        }
    }
}

// The measuring walk over a stretch of whole lines finds the widths that
// measuring line by line finds: lines of up to 45 fields (past the columns
// that the vectorised walk keeps in registers), runs of commas that cross
// blocks, long fields, UTF-8 lines and every line end. On its way it tells
// whether a piece may hold a short line as the record scan does.
TEST(ModePaths, MeasuringWalkAgreesWithLineByLine) {
    std::mt19937 rng(7);
    std::string text;
    std::vector<std::string> lines;
    const char* const ends[] = {"\n", "\r\n", "\r"};
    const char* const shorts[] = {"",         "ab",        "a,b",           "\xC3\xA9\xC3\xA9",
                                  "12345678", "123456789", "a,\xC3\xA9,b,c"};
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        if (rng() % 25 == 0) {
            line = shorts[rng() % std::size(shorts)];
            lines.push_back(line);
            text += line + ends[rng() % 3];
            continue;
        }
        const int fields = static_cast<int>(rng() % 46);
        for (int f = 0; f < fields; ++f) {
            // Each column its own range, and now and then a long field: a
            // width put in the wrong column shows.
            const unsigned len = rng() % 500 == 0 ? 20 + rng() % 70 : rng() % (2 + (f * 7) % 13);
            line += std::string(len, static_cast<char>('a' + f % 26));
            if (rng() % 400 == 0) line += "\xC3\xA9";
            line += ',';
        }
        line += "tail";
        lines.push_back(line);
        text += line + ends[rng() % 3];
    }
    CsvLayout by_line;
    for (const std::string& line : lines) by_line.measure(line);
    for (int level = 0; level < simd::vector_levels(); ++level) {
        simd::LevelGuard at_level(level);
        for (std::size_t piece : {std::size_t(100), std::size_t(1000), std::size_t(4096), text.size()}) {
            SCOPED_TRACE(::testing::Message() << "vector level " << level << " piece " << piece);
            CsvLayout walked;
            int clean = 0;
            const char* p = text.data();
            const char* const e = p + text.size();
            while (p < e) {  // pieces of whole lines, as the search measures them
                const char* q = p + std::min<std::size_t>(piece, static_cast<std::size_t>(e - p));
                while (q < e && q[-1] != '\n' && q[-1] != '\r') ++q;
                if (q < e && q[-1] == '\r' && *q == '\n') ++q;
                bool short_line = false;
                walked.measure_lines(p, q, &short_line);
                bool want_short = false;
                {
                    simd::LevelGuard plain(0);
                    want_short = record_scan::may_hold_short_line(p, q);
                }
                EXPECT_EQ(short_line, want_short) << "at " << (p - text.data());
                EXPECT_EQ(record_scan::may_hold_short_line(p, q), want_short) << "at " << (p - text.data());
                clean += !short_line;
                p = q;
            }
            EXPECT_EQ(walked.widths(), by_line.widths());
            if (piece == 100) {
                EXPECT_GT(clean, 100);
            }
        }
    }
}

// Slices too short for any work still move a run on, even through a
// megabyte without a sentence ending.
TEST(ModePaths, TinySlicesStillAdvance) {
    TempDir d;
    std::string text = "Zanzibar.\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "no ending on this line at all, only words and more words and words here\r\n";
    Options o;
    o.source = d.write("src.txt", text);
    o.terms.find = "zanzibar";
    o.live.mode = Mode::Sentence;
    RecordingSink sink;
    SearchRun run(o, sink);
    ASSERT_EQ(run_to_end(run, std::chrono::nanoseconds(1)), State::Finished);
    EXPECT_EQ(run.lines_searched(), 20001);
    EXPECT_EQ(sink.all(), "Line = 1\r\nZANZIBAR.\r\n\r\n");  // the second record never ends
}

// An 8-bit (Windows-1252) file beside UTF-8 lines, with lines that mix both,
// the bytes the code page leaves undefined and NUL bytes: in every mode the
// quick passage gives what the plain path gives, at every vector level; the
// results keep the source's bytes, and Sentence mode upper-cases the 8-bit
// letters within the code page.
TEST(ModePaths, EightBitTextOnEveryPath) {
    TempDir d;
    const char* const pieces[] = {"caf\xE9",
                                  "CAF\xC9",
                                  "caf\xC3\xA9",
                                  "na\xEFve",
                                  "M\xFC"
                                  "ller",
                                  "Stra\xDF"
                                  "e",
                                  "\xE9t\xE9",
                                  "\xC3\xA9t\xC3\xA9",
                                  "\xFF",
                                  "\x9C",
                                  "\x81",
                                  "\x8D\x90\x9D",
                                  " ",
                                  " ",
                                  ",",
                                  ",",
                                  "word",
                                  "cat",
                                  ". ",
                                  ".",
                                  "\r\n",
                                  "\r\n",
                                  "\n",
                                  "\r",
                                  "\xB5",
                                  "\xF3",
                                  "zanzibar"};
    const std::string nul(1, '\0');
    const std::string texts[] = {random_text(31, pieces, 5000),
                                 random_text(32, pieces, 3000) + nul + "caf\xE9."};
    const Terms term_sets[] = {{"café", "", "", ""},    {"CAFÉ", "", "", ""},     {"été", "", "", "naïve"},
                               {"müller", "ÿ", "", ""}, {"σ", "", "", ""},        {"œ", "", "", ""},
                               {"cat", "", "", "é"},    {"zanzibar", "", "", ""}, {"µ", "", "", ""}};
    for (int level = 0; level < simd::vector_levels(); ++level) {
        simd::LevelGuard at_level(level);
        for (const std::string& text : texts)
            for (const Terms& t : term_sets)
                for (Mode mode : {Mode::Text, Mode::Sentence, Mode::Csv})
                    for (std::size_t buffer : {5, 4096}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "level " << level << " find '" << t.find << "' mode "
                                     << static_cast<int>(mode) << " buffer " << buffer);
                        LiveOptions live;
                        live.mode = mode;
                        live.status_interval = 7;
                        Outcome slow = run_mode(d, text, t, live, buffer, false);
                        Outcome fast = run_mode(d, text, t, live, buffer, true);
                        EXPECT_EQ(fast, slow);
                        if (t.find == "café" && mode == Mode::Text) {
                            EXPECT_GT(slow.found, 100);
                        }
                    }
    }

    // What comes out, on a small file.
    LiveOptions sentence;
    sentence.mode = Mode::Sentence;
    const std::string file =
        "Un caf\xE9 noir.\r\nUn caf\xC3\xA9 cr\xC3\xA8me.\r\n\xE0 la M\xFC"
        "ller!\r\nfin.\r\n";
    for (bool fast : {true, false}) {
        EXPECT_EQ(run_mode(d, file, {"CAFÉ", "", "", ""}, sentence, 4096, fast).results,
                  (std::vector<std::string>{"Line = 1\r\nUN CAF\xC9 NOIR.\r\n\r\n",
                                            "Line = 2\r\nUN CAFÉ CRÈME.\r\n\r\n"}));
        EXPECT_EQ(run_mode(d, file, {"müller", "", "", ""}, sentence, 4096, fast).results,
                  (std::vector<std::string>{"Line = 3\r\n\xC0 LA M\xDC"
                                            "LLER!\r\nFIN.\r\n\r\n"}));
        EXPECT_EQ(run_mode(d, file, {"Café", "", "", ""}, LiveOptions{}, 4096, fast).results,
                  (std::vector<std::string>{"Un caf\xE9 noir.\r\n", "Un caf\xC3\xA9 cr\xC3\xA8me.\r\n"}));
    }
}

// Records longer than the run holds in memory (here a few bytes, so that
// every line runs on past it) are tested as they stream and written out
// from a scratch file: the same results, counts and statuses as records held
// whole, with finds across the edges of the pieces, UTF-8 sequences cut by
// them, 8-bit lines, and lines that end a Sentence record or not.
TEST(ModePaths, LongRecordsAgreeWithHeldOnes) {
    TempDir d;
    const char* const pieces[] = {"cat",
                                  "Cat",
                                  "dog",
                                  " ",
                                  " ",
                                  "word",
                                  ". ",
                                  ".",
                                  "? ",
                                  "!\"",
                                  "\r\n",
                                  "\n",
                                  "\r",
                                  "\xC3\xA9",
                                  "\xC3\x89t\xC3\xA9",
                                  "stra\xC3\x9F"
                                  "e",
                                  "\xE9t\xE9",
                                  "\xFF",
                                  "\xF0\x9F\x98\x80",
                                  "zanzibar",
                                  "\r\n\r\n"};
    const std::string texts[] = {
        random_text(41, pieces, 3000), random_text(42, pieces, 2000) + "cat without an end",
        std::string(301, 'x') + "cat\xC3\xA9" + std::string(300, 'y') + ".\r\nshort cat.\r\n"};
    const Terms term_sets[] = {{"cat", "", "", ""},
                               {"cat", "dog", "", "zanzibar"},
                               {"\xC3\xA9t\xC3\xA9", "", "", ""},
                               {"STRASSE", "", "", ""},
                               {"", "", "", ""},
                               {"e\r\ncat", "", "", ""},
                               {"", "", "", "cat"},
                               {"CAT\xC3\x89", "", "", ""}};
    for (const std::string& text : texts)
        for (const Terms& t : term_sets)
            for (Mode mode : {Mode::Text, Mode::Sentence})
                for (LongResult taken : {LongResult::Pieces, LongResult::Whole})
                    for (std::size_t held : {1, 7, 64}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "find '" << t.find << "' mode " << static_cast<int>(mode) << " held "
                                     << held << " taken " << static_cast<int>(taken));
                        LiveOptions live;
                        live.mode = mode;
                        live.status_interval = 7;
                        Outcome whole = run_mode(d, text, t, live, 4096, true, 0, taken);
                        for (bool fast : {true, false}) {
                            Outcome streamed = run_mode(d, text, t, live, 5, fast, held, taken);
                            EXPECT_EQ(streamed.states, whole.states);
                            EXPECT_EQ(streamed.statuses, whole.statuses);
                            EXPECT_EQ(streamed.lines, whole.lines);
                            EXPECT_EQ(streamed.found, whole.found);
                            std::string a, b;
                            for (const std::string& r : streamed.results) a += r;
                            for (const std::string& r : whole.results) b += r;
                            EXPECT_EQ(a, b);
                        }
                    }
}

// Sentence mode switched to Text mode while a long record is open: the Text
// lines that follow, long ones too, are results of their own, and the open
// record is still tested at the end of the file.
TEST(ModePaths, LongRecordOutlivesAModeChange) {
    TempDir d;
    const std::string text =
        "open cat record\r\nsecond line of it\r\n" + std::string(300, 'x') + " cat line\r\nshort\r\n";
    auto run = [&](std::size_t held) {
        Options o;
        o.source = d.write("src.txt", text);
        o.terms.find = "cat";
        o.read_buffer = 16;
        o.fast_path = false;
        if (held > 0) o.most_held = held;
        o.live.mode = Mode::Sentence;
        RecordingSink sink;
        SearchRun r(o, sink);
        while (r.lines_searched() < 2) EXPECT_EQ(r.step(std::chrono::nanoseconds(0)), State::Running);
        LiveOptions text_mode = o.live;
        text_mode.mode = Mode::Text;
        r.set_live(text_mode);
        EXPECT_EQ(run_to_end(r), State::Finished);
        return sink.all();
    };
    const std::string whole = run(0);
    EXPECT_EQ(whole, std::string(300, 'x') +
                         " cat line\r\nLine = 1\r\nOPEN CAT RECORD\r\nSECOND LINE OF IT\r\n\r\n");
    EXPECT_EQ(run(20), whole);
}
