/*
 * Checks how window text becomes printed pages, from line endings to the spool file. Most tests
 * pass text through job_of, which runs spool_text and then lay_out, and compare the resulting
 * pages, with body skipping the six header lines. The longest line sets page width, orientation
 * and line limit for the whole job, so test texts are built to a chosen length. The last tests
 * cover the font choice, the spool file and the failure message, without laying out a job.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "core/print/print_job.h"
#include "temp_dir.h"

using namespace rummix;
using namespace rummix::print;

namespace {

// A job over window text with a fixed date and time.
Job job_of(const std::string& window_text, bool wrap = false, ChosenFont chosen = {}) {
    JobInput in;
    in.spool = spool_text(window_text);
    in.header_bar = "NAME  CITY";
    in.source_path = "/data/people.txt";
    in.date = "12-16-2026";
    in.time = "10:20:30";
    in.wrap = wrap;
    in.chosen = chosen;
    return lay_out(in);
}

// n lines "L1".."Ln" (or empty lines), joined as the window joins them.
std::string lines_text(int n, bool empty = false) {
    // The separator goes between lines and not after the last, since spool_text adds the closing
    // one. Three empty lines are therefore just two CR LF pairs.
    std::string t;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) t += "\r\n";
        if (!empty) t += "L" + std::to_string(i);
    }
    return t;
}

// The text lines of a page: what follows its six header lines.
std::vector<std::string> body(const Page& p) { return {p.lines.begin() + 6, p.lines.end()}; }

std::string repeat(const std::string& s, int n) {
    // The count is of copies, not bytes: 80 copies of a two-byte letter give 160 bytes but 80
    // characters.
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// 300 characters: "a".."z" repeated, so every cut shows where it fell.
std::string alphabet(int n) {
    std::string s;
    // The letter at an offset is the offset modulo 26, so a cut after 132 characters ends in b
    // (131 % 26 = 1) and the rest starts with c.
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

}  // namespace

TEST(PrintJob, SpoolTextEndsEveryLineWithCrLf) {
    EXPECT_EQ(spool_text(""), "\r\n");
    // A lone LF, a lone CR and a CR LF pair each end one line; the pair is not counted twice.
    EXPECT_EQ(spool_text("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(spool_text("a\r\n"), "a\r\n\r\n");  // the window's last empty line stays a line
}

TEST(PrintJob, HeaderLinesOnFirstAndLaterPages) {
    const Job job = job_of(lines_text(60));
    // The first page takes 54 of the 60 lines. The check must stop the test on failure, because
    // the second page is indexed below.
    ASSERT_EQ(job.pages.size(), 2u);
    const std::string rule(80, '-');
    const std::vector<std::string> first{
        "",
        "    Page  1",
        "    Printed On: 12-16-2026                TimeStamped: 10:20:30",
        "    Printed from File: /data/people.txt",
        "    NAME  CITY",
        "    " + rule,
    };
    EXPECT_EQ(std::vector<std::string>(job.pages[0].lines.begin(), job.pages[0].lines.begin() + 6), first);
    // Margin 4, label 12, date 10 and 16 blanks add up to offset 42.
    EXPECT_EQ(first[2].find("TimeStamped: "), 42u);  // column 43
    EXPECT_EQ(job.pages[1].lines[1], "    Page  2");
    EXPECT_EQ(job.pages[1].lines[5], rule);  // later pages: the rule without the margin
    EXPECT_EQ(job.pages[1].number, 2);
}

TEST(PrintJob, EmptyWindowPrintsOnePageWithTheHeaderOnly) {
    // Empty text is still spooled as one empty line, which takes a place on the page but is not
    // printed.
    const Job job = job_of("");
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].lines.size(), 6u);
    EXPECT_FALSE(job.warn_truncation);
}

TEST(PrintJob, LongestLineChoosesThePage) {
    // The limit between the two layouts lies at 80 characters: 80 stay portrait, 81 turn the job
    // landscape. In the second row the long line comes last, so every line has to be measured
    // before the page is chosen.
    struct Case {
        std::string text;
        int width;
        Orientation orientation;
        int limit;
    } cases[] = {
        {std::string(80, 'x'), 80, Orientation::Portrait, 55},
        {"short\r\n" + std::string(81, 'x'), 132, Orientation::Landscape, 48},
        // Characters, not bytes: 80 letters of two bytes each stay portrait.
        {repeat("\xc3\xa9", 80), 80, Orientation::Portrait, 55},
        // Control characters count before they are dropped.
        {std::string(80, 'x') + "\x01", 132, Orientation::Landscape, 48},
    };
    for (const Case& c : cases) {
        const Job job = job_of(c.text);
        EXPECT_EQ(job.width, c.width) << c.text;
        EXPECT_EQ(job.orientation, c.orientation) << c.text;
        EXPECT_EQ(job.line_limit, c.limit) << c.text;
        EXPECT_EQ(job.pages[0].lines[5], "    " + std::string(static_cast<std::size_t>(c.width), '-'));
    }
}

TEST(PrintJob, LongLinesAreCutOrContinued) {
    const std::string line = alphabet(300);
    const std::string first = "    " + line.substr(0, 132);
    // A wrapped line gets a single continuation: 132 + 126 = 258 characters are printed, and the
    // last 42 of the 300 do not appear.
    const std::string continued = "         " + line.substr(132, 126);  // 133..258 after 9 blanks

    // Without wrapping, each long line takes one printed line, and a single flag on the job covers
    // both.
    const Job truncated = job_of(line + "\r\n" + line);
    EXPECT_TRUE(truncated.warn_truncation);
    EXPECT_EQ(body(truncated.pages[0]), (std::vector<std::string>{first, first}));

    const Job wrapped = job_of(line, true);
    EXPECT_FALSE(wrapped.warn_truncation);
    EXPECT_EQ(body(wrapped.pages[0]), (std::vector<std::string>{first, continued}));

    // 132 characters are no long line: no warning, no continuation.
    const Job exact = job_of(alphabet(132), true);
    EXPECT_EQ(body(exact.pages[0]), std::vector<std::string>{"    " + alphabet(132)});
    // This one runs without wrapping, the mode in which a longer line would set the warning.
    EXPECT_FALSE(job_of(alphabet(132)).warn_truncation);

    // Cuts count characters: 300 Greek letters are cut after the 132nd.
    const Job greek = job_of(repeat("\xce\xb1", 300));
    EXPECT_EQ(body(greek.pages[0]), std::vector<std::string>{"    " + repeat("\xce\xb1", 132)});
}

TEST(PrintJob, PagesHoldTheirCountOfSourceLines) {
    // Lines per page for a portrait job (short lines) and a landscape one
    // (one line of 100 characters at the end).
    struct Case {
        // The total number of source lines, including the wide one in landscape rows.
        int lines;
        bool landscape;
        // The first page holds one line fewer than the limit, later pages the full limit. For
        // portrait, 110 lines split into 54, 55 and 1; for landscape, 96 split into 47, 48 and 1.
        std::vector<std::size_t> per_page;
    } cases[] = {
        {54, false, {54}}, {55, false, {54, 1}}, {109, false, {54, 55}}, {110, false, {54, 55, 1}},
        {47, true, {47}},  {48, true, {47, 1}},  {95, true, {47, 48}},   {96, true, {47, 48, 1}},
    };
    for (const Case& c : cases) {
        // One line fewer is generated for landscape, as the wide line added next makes up the
        // total: 47 is 46 short lines plus one of 100 characters.
        std::string text = lines_text(c.lines - (c.landscape ? 1 : 0));
        if (c.landscape) text += "\r\n" + std::string(100, 'w');
        const Job job = job_of(text);
        std::vector<std::size_t> got;
        for (const Page& p : job.pages) got.push_back(body(p).size());
        EXPECT_EQ(got, c.per_page) << c.lines << (c.landscape ? " landscape" : " portrait");
    }
    const Job job = job_of(lines_text(110));
    // The labels show that no line is lost or repeated at a page break.
    EXPECT_EQ(body(job.pages[0]).back(), "    L54");
    EXPECT_EQ(body(job.pages[1]).front(), "    L55");
    EXPECT_EQ(body(job.pages[2]).front(), "    L110");
}

TEST(PrintJob, EmptyLinesAreCountedButNotPrinted) {
    const Job job = job_of(lines_text(60, true) + "\r\ntext");
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_TRUE(body(job.pages[0]).empty());
    EXPECT_EQ(body(job.pages[1]), std::vector<std::string>{"    text"});
}

TEST(PrintJob, FilterKeepsLettersOfEveryScriptAndDropsControls) {
    // Some literals below are split before a letter such as b, because a hex escape takes in every
    // hex digit that follows it.
    struct Case {
        std::string in;
        std::string printed;
    } cases[] = {
        {"M\xc3\xbcller", "M\xc3\xbcller"},  // Müller
        {"\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1 \xe6\x9d\xb1\xe4\xba\xac",
         "\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1 \xe6\x9d\xb1\xe4\xba\xac"},
        {"a\x01\x07\x0b\x0c\x1f\x7f"
         "b",
         "ab"},  // C0 controls and DEL
        {"a\xc2\x85"
         "b",
         "ab"},                                            // a C1 control
        {"tab\there\bx", "tab\there\bx"},                  // tab and backspace stay
        {"M\xfcller \x80", "M\xc3\xbcller \xe2\x82\xac"},  // not UTF-8: Windows-1252
        {"\x01\x02", ""},                                  // nothing left: not printed
    };
    for (const Case& c : cases) {
        const Job job = job_of(c.in);
        // A line with nothing left after filtering is expected to vanish, not to print as a bare
        // margin.
        const std::vector<std::string> want =
            c.printed.empty() ? std::vector<std::string>{} : std::vector<std::string>{"    " + c.printed};
        EXPECT_EQ(body(job.pages[0]), want) << c.in;
    }
}

TEST(PrintJob, ChosenFontLendsOnlyBoldAndItalic) {
    // The fields are name, bold, size and italic. Name and size differ from the printed font here,
    // so either one leaking through would show.
    const Job chosen = job_of("x", false, {"Arial", true, 14, true});
    EXPECT_EQ(chosen.font.face, "Courier New");
    EXPECT_EQ(chosen.font.size, 9);
    EXPECT_TRUE(chosen.font.bold);
    EXPECT_TRUE(chosen.font.italic);
    const Job none = job_of("x", false, {"", true, 14, true});  // no name: no font chosen
    EXPECT_FALSE(none.font.bold);
    EXPECT_FALSE(none.font.italic);
}

TEST(PrintJob, FontChoiceKeepsOldFontForShortNamesAndRoundsHalvesToEven) {
    // The old font is not bold while every call below asks for bold, so the bold flag tells which
    // font came back.
    const ChosenFont old{"Courier New", false, 9, false};
    struct Case {
        std::string name;
        double size;
        ChosenFont want;
    } cases[] = {
        {"Liberation Mono", 10.5, {"Liberation Mono", true, 10, false}},
        {"Liberation Mono", 11.5, {"Liberation Mono", true, 12, false}},
        {"Mono", 12, old},  // 4 characters
        {"", 12, old},      // a cancelled dialog returns an empty name
        {"\xc3\x89"
         "crit",
         8,
         {"\xc3\x89"
          "crit",
          true, 8, false}},  // 5 characters, 6 bytes
    };
    for (const Case& c : cases) {
        // A name needs at least five characters to replace the old font. Sizes are rounded to
        // whole numbers: 10.5 gives 10 and 11.5 gives 12.
        const ChosenFont got = font_choice(old, c.name, c.size, true, false);
        EXPECT_EQ(got.name, c.want.name) << c.name;
        EXPECT_EQ(got.size, c.want.size) << c.name;
        EXPECT_EQ(got.bold, c.want.bold) << c.name;
    }
}

TEST(PrintJob, SpoolFileAndFailureMessage) {
    const rummix::test::TempDir d;
    // The old content is longer than the new, so a write that did not truncate the file would
    // leave a tail behind.
    const std::string path = d.write("temp.prn", "old text that is longer than the new");
    EXPECT_FALSE(write_spool(path, "a\r\n"));
    EXPECT_EQ(d.read("temp.prn"), "a\r\n");

    // The directory does not exist and is not created, which gives error 76.
    const Error e = write_spool(d.path("missing/temp.prn"), "a\r\n");
    EXPECT_EQ(e.number, 76);
    // The step number of the spool stage is 0, and it ends the message after the location.
    EXPECT_EQ(failure_message(e, kLocation, step_number(Stage::Spool)),
              "Error #  76\r\nPath not found\r\n Rummix Print \r\non line#  0");
    EXPECT_EQ(step_number(Stage::PrinterStart), 210);
}
