/*
 * Runs searches in Sentence and Csv mode over small texts and compares what reaches the sink, byte
 * for byte, with the expected output. Most cases go through run_mode, which writes the text to a
 * temporary directory, steps a SearchRun to its end and returns what a RecordingSink gathered. Csv
 * runs have a measuring pass ahead of the search, because a column's width depends on all the
 * lines of the file. Tests that need to look at the run between steps, or at the files it leaves,
 * build their own SearchRun, and the last one calls CsvLayout directly.
 */
#include <gtest/gtest.h>

#include "core/search/csv_layout.h"
#include "core/search/search_run.h"
#include "search_support.h"

using namespace rummix;
using namespace rummix::search;
using namespace rummix::search::testing;

namespace {

// What is left of a run once its temporary source, sink and SearchRun are gone; it holds copies,
// so a test can look at it after run_mode returns.
struct ModeRun {
    State state;
    std::string results;
    std::vector<std::int64_t> blanks;
    std::int64_t lines;
};

ModeRun run_mode(const std::string& text, Mode mode, Terms terms, LiveOptions live = {}) {
    // Declared first and therefore destroyed last, after the run that reads a file in it.
    TempDir d;
    Options o;
    o.source = d.write("src.txt", text);
    o.terms = std::move(terms);
    o.read_buffer = 5;  // lines cross read edges
    o.live = live;
    // Must follow the copy of live, which would otherwise overwrite the mode asked for.
    o.live.mode = mode;
    RecordingSink sink;
    SearchRun run(o, sink);
    // Run to the end before the return value is built, since the sink and the line count are
    // complete only then.
    State s = run_to_end(run);
    return {s, sink.all(), sink.blanks, run.lines_searched()};
}

}  // namespace

TEST(SentenceMode, Records) {
    // Each set starts as a copy of the one before, so the flags switched off add up: first period,
    // then period_quote as well, then question_quote too.
    SentenceEndings no_period;
    no_period.period = false;
    SentenceEndings only_question_quote = no_period;
    only_question_quote.period_quote = false;
    SentenceEndings none = only_question_quote;
    none.question_quote = false;
    // A found record is expected as "Line = n", its lines in upper case and an empty line. Each
    // line comes out with CR LF even where the source has a bare LF, and n counts source lines,
    // not records.
    struct Case {
        const char* text;
        const char* find;
        SentenceEndings endings;
        const char* results;
    } cases[] = {
        // A paragraph ending in a full stop is one record, numbered by its first line.
        {"The quick\r\nbrown cat\r\njumps over.\r\n",
         "cat",
         {},
         "Line = 1\r\nTHE QUICK\r\nBROWN CAT\r\nJUMPS OVER.\r\n\r\n"},
        {"A cat sat.\r\nA dog ran.\r\nThe cat ate.\r\n",
         "cat",
         {},
         "Line = 1\r\nA CAT SAT.\r\n\r\nLine = 3\r\nTHE CAT ATE.\r\n\r\n"},
        {"cat one\r\nends.\r\ncat two\nends.\n",
         "cat",
         {},
         "Line = 1\r\nCAT ONE\r\nENDS.\r\n\r\nLine = 3\r\nCAT TWO\r\nENDS.\r\n\r\n"},
        // A question mark alone does not end a record.
        {"Is it a cat?\r\nYes it is.\r\n", "cat", {}, "Line = 1\r\nIS IT A CAT?\r\nYES IT IS.\r\n\r\n"},
        // A sentence that begins on an ending line belongs to the record it ends.
        {"First cat. Second\r\nsentence dog.\r\n", "dog", {}, "Line = 2\r\nSENTENCE DOG.\r\n\r\n"},
        {"First cat. Second\r\nsentence dog.\r\n", "second", {}, "Line = 1\r\nFIRST CAT. SECOND\r\n\r\n"},
        // The lines after the last ending are the file's last record; "3.5"
        // holds no period ending.
        {"cat.\r\ntrailing cat\r\npi is 3.5 cat\r\n",
         "cat",
         {},
         "Line = 1\r\nCAT.\r\n\r\nLine = 2\r\nTRAILING CAT\r\nPI IS 3.5 CAT\r\n\r\n"},
        {"abc error xyz", "error", {}, "Line = 1\r\nABC ERROR XYZ\r\n\r\n"},
        {"a dog.\r\nno cat here", "dog", {}, "Line = 1\r\nA DOG.\r\n\r\n"},
        // A term split over a line break is not found.
        {"black\r\ncat.\r\n", "black cat", {}, ""},
        // Without the period flag a period-ending line ends a record only through another ending.
        {"a cat. b\r\nsaid \"no.\" then.\r\n", "cat", no_period,
         "Line = 1\r\nA CAT. B\r\nSAID \"NO.\" THEN.\r\n\r\n"},
        {"a cat. b\r\nwhy?\" she said.\r\nx.\r\n", "cat", only_question_quote,
         "Line = 1\r\nA CAT. B\r\nWHY?\" SHE SAID.\r\n\r\n"},
        {"a cat. b\r\nwhy?\" she said.\r\n", "cat", none, "Line = 1\r\nA CAT. B\r\nWHY?\" SHE SAID.\r\n\r\n"},
        {"a cat. b\r\nstop! now.\r\n", "cat", none,
         "Line = 1\r\nA CAT. B\r\nSTOP! NOW.\r\n\r\n"},  // fixed "! "
        {"caf\xC3\xA9 ok.\r\n", "CAF\xC3\x89", {}, "Line = 1\r\nCAF\xC3\x89 OK.\r\n\r\n"},
    };
    for (const Case& c : cases) {
        LiveOptions live;
        live.endings = c.endings;
        ModeRun r = run_mode(c.text, Mode::Sentence, {c.find, "", "", ""}, live);
        EXPECT_EQ(r.state, State::Finished);
        EXPECT_EQ(r.results, c.results) << c.text;
    }
}

TEST(SentenceMode, EmptyTermsShowEveryLineAsRead) {
    // With nothing to find there is no grouping into records: no "Line = n" heading, no upper case
    // and no empty line after "Ab.".
    ModeRun r = run_mode("Ab.\r\ncd\r\n", Mode::Sentence, {});
    EXPECT_EQ(r.results, "Ab.\r\ncd\r\n");
}

TEST(CsvMode, Layout) {
    // A field that is not the last on its line takes the widest measured length + 1 + spacing. In
    // the first case the first column is 3 wide ("abc"), so "ab" is padded to 3 + 1 + 5 = 9
    // characters, and the second column takes 2 + 1 + 5 = 8. With spacing 0 an empty field still
    // leaves one blank.
    struct Case {
        const char* text;
        int spacing;
        const char* results;
    } cases[] = {
        {"ab,c,d\r\nabc,de,f\r\n", 5, "ab       c       d\r\nabc      de      f\r\n"},
        {"ab,c,d\r\nabc,de,f\r\n", 1, "ab   c   d\r\nabc  de  f\r\n"},
        // Fewer fields than the widest line: its own fields only, the last unpadded.
        {"a,b,c,d\r\nxx,y\r\n", 5, "a       b      c      d\r\nxx      y\r\n"},
        // Quotes mean nothing: the comma inside them separates.
        {"\"a,b\",c\r\n", 5, "\"a      b\"      c\r\n"},
        {"no commas here\r\n", 5, "no commas here\r\n"},
        {",x,\r\n", 0, " x \r\n"},
        {"\xC3\xA9\xC3\xA9,a\r\nb,c\r\n", 1, "\xC3\xA9\xC3\xA9  a\r\nb   c\r\n"},  // widths in characters
    };
    for (const Case& c : cases) {
        LiveOptions live;
        live.csv_spacing = c.spacing;
        ModeRun r = run_mode(c.text, Mode::Csv, {}, live);
        EXPECT_EQ(r.state, State::Finished);
        EXPECT_EQ(r.results, c.results) << c.text;
    }
}

TEST(CsvMode, ShortLinesAreSetAsideAndNotCounted) {
    ModeRun r = run_mode("ab\r\n\r\nabc,d\r\nx\nab,cd\r\n", Mode::Csv, {});
    // Each entry is the number of lines counted before the one set aside: "ab" and the empty line
    // come before any counted line, "x" after "abc,d".
    EXPECT_EQ(r.blanks, (std::vector<std::int64_t>{0, 0, 1}));
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.results, "abc      d\r\nab       cd\r\n");
    // A term holding a comma is never found: the laid-out line has none.
    EXPECT_EQ(run_mode("abc,d\r\n", Mode::Csv, {"c,d", "", "", ""}).results, "");
}

TEST(CsvMode, EveryFieldOfAWideLineIsLaidOut) {
    std::string line, expected;
    for (int i = 1; i <= 40; ++i) {
        std::string f = "f" + std::to_string(i);
        line += f + (i < 40 ? "," : "");
        // With a single line each field is its own widest, so the padding comes to 1 + 2 = 3
        // blanks whatever the field's length.
        expected += f + (i < 40 ? std::string(f.size() + 1 + 2 - f.size(), ' ') : "");
    }
    LiveOptions live;
    live.csv_spacing = 2;
    // Searching for the last field shows that the laid-out text reaches the find with all 40
    // fields in it.
    ModeRun r = run_mode(line + "\r\n", Mode::Csv, {"f40", "", "", ""}, live);
    EXPECT_EQ(r.state, State::Finished);
    EXPECT_EQ(r.results, expected + "\r\n");
}

TEST(CsvMode, NegativeSpacingIsAHardErrorThenSetAside) {
    TempDir d;
    Options o;
    o.source = d.write("src.txt", "abc,def\r\nxyz\r\n");
    o.live.mode = Mode::Csv;
    // By the usual sum "abc" would get 3 + 1 - 3 = 1 place for its 3 characters. "xyz" is a single
    // field, needs no padding and is still laid out.
    o.live.csv_spacing = -3;
    RecordingSink sink;
    SearchRun run(o, sink);
    ASSERT_EQ(run_to_end(run), State::HardError);
    EXPECT_EQ(run.hard_error_line(), "abc,def");
    EXPECT_EQ(run.location(), " Function CVS_MakeTextString ");
    EXPECT_EQ(run.step(std::chrono::milliseconds(5)), State::HardError);  // waits for the answer
    // Until this call each step returns HardError again. Resuming does not retry the line: it is
    // reported as blank and left out of the count, and the run goes on with "xyz".
    run.resume_after_hard_error();
    ASSERT_EQ(run_to_end(run), State::Finished);
    EXPECT_EQ(sink.blanks, std::vector<std::int64_t>{0});
    EXPECT_EQ(sink.all(), "xyz\r\n");
    EXPECT_EQ(run.lines_searched(), 1);
}

TEST(CsvMode, MeasuringFailureLeavesFilesAlone) {
    TempDir d;
    d.write("temp.rmx", "previous\r\n");
    Options o;
    // The source is missing, so the measuring pass fails before the work file is created or the
    // results file replaced.
    o.source = d.path("missing.csv");
    o.work_file = d.path("temp.bak");
    o.results_file = d.path("temp.rmx");
    o.live.mode = Mode::Csv;
    RecordingSink sink;
    SearchRun run(o, sink);
    ASSERT_EQ(run_to_end(run), State::Failed);
    EXPECT_EQ(run.error().number, err::FileNotFound);
    EXPECT_EQ(run.location(), " Function Examine CSV_FileParameters ");
    // The sink is told that measuring has ended even when it fails, so the true is still paired
    // with a false.
    EXPECT_EQ(sink.measuring_calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(file_exists(d.path("temp.bak")));
    EXPECT_EQ(read_file(d.path("temp.rmx")), "previous\r\n");
}

TEST(CsvMode, UnmeasuredFieldsTakeTheirOwnWidth) {
    CsvLayout layout;
    // The "b" ends its line and sets no width for the second field. "bbbb" therefore takes 4 + 1 +
    // 1 = 6 characters, while "a" takes its measured 1 + 1 + 1 = 3.
    layout.measure("a,b");
    std::string out;
    ASSERT_EQ(layout.lay_out("a,bbbb,cc,d", 1, out), CsvLayout::Result::Laid);
    EXPECT_EQ(out, "a  bbbb  cc  d");  // fields 2 and 3 were never measured: length + 1
    EXPECT_EQ(layout.lay_out("ab", 1, out), CsvLayout::Result::Blank);
}
