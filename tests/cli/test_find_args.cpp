// rummix-find's command line: what it accepts and how it refuses the rest.
#include <gtest/gtest.h>

#include "cli/args.h"
#include "cli_support.h"

using namespace rummix;
using rummix::cli::parse_args;

// One long command line mixes the spelling with a separate value and the one with an equals sign;
// the short ones after it check the defaults and the edge values.
TEST(FindArgs, ReadsEveryOptionInBothSpellings) {
    // The first --and fills and1 and the second and2. The empty string after --not is consumed as
    // its value, and after the bare -- the word --src is the source, not an option.
    auto p = parse_args({"--find", " cat ", "--and=dog", "--and", "-x", "--not", "", "--results", "r.rmx",
                         "--count", "-q", "--mode=csv", "--spacing", "-3", "--endings",
                         "question,exclamation-quote", "--", "--src"});
    // An ASSERT, not an EXPECT: the next line dereferences p.args, so the test has to end here
    // when parsing failed.
    ASSERT_TRUE(p.args) << p.error;
    const auto& a = *p.args;
    EXPECT_EQ(a.terms.find, " cat ");  // blanks belong to the term
    EXPECT_EQ(a.terms.and1, "dog");
    EXPECT_EQ(a.terms.and2, "-x");  // a value is taken as it stands
    EXPECT_EQ(a.terms.not_term, "");
    EXPECT_EQ(a.results_file, "r.rmx");
    EXPECT_TRUE(a.count);
    EXPECT_TRUE(a.quiet);
    EXPECT_EQ(a.mode, search::Mode::Csv);
    EXPECT_EQ(a.csv_spacing, -3);
    EXPECT_EQ(a.source, "--src");
    // A given list replaces the default one: period is on when the option is left out, as the
    // f.txt case below shows, but off here because it is not named.
    EXPECT_FALSE(a.endings.period);
    EXPECT_FALSE(a.endings.period_quote);
    EXPECT_TRUE(a.endings.question);
    EXPECT_FALSE(a.endings.question_quote);
    EXPECT_TRUE(a.endings.exclamation_quote);
    EXPECT_FALSE(a.endings.exclamation);
    // This flag is separate from exclamation: it stays true although the list does not name it,
    // and even when the list is empty.
    EXPECT_TRUE(a.endings.fixed_exclamation);

    auto d = parse_args({"f.txt"});
    ASSERT_TRUE(d.args);
    EXPECT_EQ(d.args->mode, search::Mode::Text);
    EXPECT_EQ(d.args->csv_spacing, 5);
    EXPECT_TRUE(d.args->endings.period && d.args->endings.exclamation && d.args->endings.question_quote);

    // An empty list is valid and is not the same as no option, since it switches period off.
    auto none = parse_args({"--endings", "", "f.txt"});
    ASSERT_TRUE(none.args);
    EXPECT_FALSE(none.args->endings.period || none.args->endings.question);
    EXPECT_TRUE(none.args->endings.fixed_exclamation);

    auto edge = parse_args({"--spacing", "32767", "--spacing=x", "f"});
    EXPECT_FALSE(edge.args);  // given twice
    // The lower limit itself is accepted, while 32768, one past the upper limit, is refused in the
    // next test.
    EXPECT_EQ(parse_args({"--spacing=-32768", "f"}).args->csv_spacing, -32768);
    EXPECT_EQ(parse_args({"--spacing", "+12", "f"}).args->csv_spacing, 12);
}

// Runs each case in-process. The number with twenty digits does not fit in 64 bits, yet it has to
// be reported as out of range, with its digits as typed, and not as something other than a whole
// number.
TEST(FindArgs, UsageErrorsExitTwoWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "rummix-find: no SOURCE file given\n"},
        {{"a.txt", "b.txt"}, "rummix-find: one SOURCE file only (got 'b.txt' as well)\n"},
        {{"--bogus", "a.txt"}, "rummix-find: unknown option '--bogus'\n"},
        {{"a.txt", "--find"}, "rummix-find: option '--find' needs a value\n"},
        {{"--count=yes", "a.txt"}, "rummix-find: option '--count' takes no value\n"},
        {{"--and", "a", "--and", "b", "--and", "c", "f"}, "rummix-find: at most two '--and' terms\n"},
        {{"--mode", "Sentences", "f"},
         "rummix-find: --mode: 'Sentences' is not one of text, sentence, csv\n"},
        {{"--spacing", "abc", "f"}, "rummix-find: --spacing: 'abc' is not a whole number\n"},
        {{"--spacing", "5.5", "f"}, "rummix-find: --spacing: '5.5' is not a whole number\n"},
        {{"--spacing", "", "f"}, "rummix-find: --spacing: '' is not a whole number\n"},
        {{"--spacing", "32768", "f"}, "rummix-find: --spacing: 32768 is outside the range -32768 to 32767\n"},
        {{"--spacing", "-99999999999999999999", "f"},
         "rummix-find: --spacing: -99999999999999999999 is outside the range -32768 to 32767\n"},
        {{"--endings", "period,comma", "f"},
         "rummix-find: --endings: unknown ending 'comma' (choose from period, period-quote, question, "
         "question-quote, exclamation-quote, exclamation)\n"},
        {{"--show-config", "R.INI", "f.txt"}, "rummix-find: --show-config takes no other arguments\n"},
        {{"--show-config", "R.INI", "--find", "x"}, "rummix-find: --show-config takes no other arguments\n"},
    };
    for (const auto& c : cases) {
        auto o = clitest::find(c.args);
        EXPECT_EQ(o.status, 2) << c.message;
        EXPECT_EQ(o.out, "");
        // The table's messages carry their own newline, so the hint follows directly. The
        // comparison is exact, so extra text on stderr fails the case.
        EXPECT_EQ(o.err, c.message + "Try 'rummix-find --help' for more information.\n");
    }
}

TEST(FindArgs, HelpAndVersion) {
    auto v = clitest::find({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "rummix-find 3.19\n");
    // No SOURCE is given here, which alone would be a usage error with status 2; --help takes
    // precedence and returns 0.
    auto h = clitest::find({"--find", "x", "--help"});
    EXPECT_EQ(h.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(h.out.rfind("Usage: rummix-find [OPTION]... SOURCE\n", 0), 0u);
    EXPECT_NE(h.out.find("--endings LIST"), std::string::npos);
    EXPECT_EQ(h.err, "");
}
