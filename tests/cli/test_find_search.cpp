// rummix-find searching in-process: output bytes, status lines, exit statuses,
// the results file, and the three modes on small fixtures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "cli_support.h"

using clitest::find;
using clitest::read_file;
using clitest::TempDir;

namespace {

// Mixed line ends (CR LF, LF, CR) and no line end after the last line.
const std::string kMixed = "alpha Cat one\r\nbeta dog\nconcatenate CAT\rgamma cat dog\r\nno final end cat";

std::string final_status(int searched, int found) {
    return "SEARCH STATUS:     Lines Searched:  " + std::to_string(searched) +
           "     %Done: 100    Time:     Lines Found:   " + std::to_string(found) + "\n";
}

}  // namespace

TEST(FindSearch, TextModeResultsStatusAndExitStatus) {
    TempDir d;
    const std::string src = d.write("mixed.txt", kMixed);
    struct Case {
        std::vector<std::string> terms;
        std::string out;
        int found;
    } cases[] = {
        {{"--find", "cat"}, "alpha Cat one\r\nconcatenate CAT\r\ngamma cat dog\r\nno final end cat\r\n", 4},
        {{"--find", "CAT", "--and", "Dog"}, "gamma cat dog\r\n", 1},
        {{"--find", "cat", "--not", "DOG"}, "alpha Cat one\r\nconcatenate CAT\r\nno final end cat\r\n", 3},
        {{"--not", "cat"}, "beta dog\r\n", 1},
        // Blanks belong to the term: not found before a line end.
        {{"--find", " cat "}, "alpha Cat one\r\ngamma cat dog\r\n", 2},
        {{}, "alpha Cat one\r\nbeta dog\r\nconcatenate CAT\r\ngamma cat dog\r\nno final end cat\r\n", 5},
        {{"--find", "cat", "--and", "dog", "--and", "beta"}, "", 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.terms;
        args.push_back(src);
        auto o = find(args);
        SCOPED_TRACE(c.out);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.status, c.found > 0 ? 0 : 1);
        EXPECT_EQ(o.err, final_status(5, c.found));

        args.insert(args.begin(), "--count");
        auto n = find(args);
        EXPECT_EQ(n.out, std::to_string(c.found) + "\n");
        EXPECT_EQ(n.status, o.status);

        args.insert(args.begin(), "--quiet");
        auto q = find(args);
        EXPECT_EQ(q.err, "");
        EXPECT_EQ(q.status, o.status);
    }
}

TEST(FindSearch, ZeroLengthSourceIsANormalEndWithItsNote) {
    TempDir d;
    const std::string src = d.write("empty.txt", "");
    const std::string results = d.write("r.rmx", "old results\r\n");
    auto o = find({"--find", "x", "--results", results, src});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "No data in file - zero lenth.\n" + final_status(0, 0));
    EXPECT_EQ(read_file(results), "");  // replaced by the empty results of this run
}

TEST(FindSearch, ProgressLineOnlyOnATerminal) {
    TempDir d;
    std::string text;
    for (int i = 1; i <= 120; ++i) text += "line " + std::to_string(i) + "\r\n";
    const std::string src = d.write("lines.txt", text);
    auto term = find({"--find", "line 7", src}, true);
    EXPECT_EQ(term.status, 0);
    const auto progress = term.err.find("\rSEARCH STATUS:     Lines Searched:  ");
    EXPECT_NE(progress, std::string::npos) << term.err;
    EXPECT_EQ(term.err.find("Lines Found:"), term.err.rfind("Lines Found:"));  // only in the final line
    EXPECT_NE(term.err.find("Lines Found:   11\n"), std::string::npos);        // 7, 70..79
    EXPECT_EQ(term.err.back(), '\n');

    auto plain = find({"--find", "line 7", src}, false);
    EXPECT_EQ(plain.err.find('\r'), std::string::npos);
    EXPECT_EQ(plain.out, term.out);
    EXPECT_EQ(find({"--quiet", "--find", "line 7", src}, true).err, "");
}

TEST(FindSearch, ResultsFileReplacedOnlyWhenTheRunEndsNormally) {
    TempDir d;
    const std::string src = d.write("mixed.txt", kMixed);
    const std::string results = d.write("r.rmx", "old results\r\n");

    auto ok = find({"--find", "dog", "--results", results, src});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "beta dog\r\ngamma cat dog\r\n");
    EXPECT_EQ(read_file(results), ok.out);
    EXPECT_FALSE(clitest::file_exists(results + ".part"));

    auto counted = find({"--count", "--find", "cat", "--results", results, src});
    EXPECT_EQ(counted.out, "4\n");
    EXPECT_EQ(read_file(results),
              "alpha Cat one\r\nconcatenate CAT\r\ngamma cat dog\r\nno final end cat\r\n");

    d.write("r.rmx", "old results\r\n");
    const std::string missing = d.path("missing.txt");
    auto gone = find({"--find", "dog", "--results", results, missing});
    EXPECT_EQ(gone.status, 2);
    EXPECT_EQ(gone.out, "");
    EXPECT_EQ(gone.err, "rummix-find: " + missing + ": File not found\n");
    EXPECT_EQ(read_file(results), "old results\r\n");
    EXPECT_FALSE(clitest::file_exists(results + ".part"));
}

TEST(FindSearch, FailuresNameTheFileAndExitTwo) {
    TempDir d;
    const std::string src = d.write("mixed.txt", kMixed);

    auto dir = find({"--find", "x", d.root});
    EXPECT_EQ(dir.status, 2);
    EXPECT_EQ(dir.err.rfind("rummix-find: " + d.root + ": ", 0), 0u) << dir.err;
    EXPECT_EQ(std::count(dir.err.begin(), dir.err.end(), '\n'), 1);

    const std::string nowhere = d.path("no/such/dir/r.rmx");
    auto unwritable = find({"--find", "cat", "--results", nowhere, src});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err.rfind("rummix-find: " + nowhere + ": ", 0), 0u) << unwritable.err;

    // Output that cannot be written (a full disk, say) is an error, not a success.
    std::ostream broken(nullptr);
    std::ostringstream err;
    EXPECT_EQ(rummix::cli::run_find({"--find", "cat", src}, broken, err), 2);
    EXPECT_EQ(err.str(), "rummix-find: standard output: write error\n");

    if (::geteuid() != 0) {  // root reads whatever the mode says
        const std::string locked = d.write("locked.txt", "cat\r\n");
        ::chmod(locked.c_str(), 0);
        auto denied = find({"--find", "cat", locked});
        EXPECT_EQ(denied.status, 2);
        EXPECT_EQ(denied.err, "rummix-find: " + locked + ": Permission denied\n");
    }
}

TEST(FindSearch, SentenceMode) {
    TempDir d;
    const std::string src = d.write("prose.txt",
                                    "The cat sat\r\n"
                                    "on the mat\r\n"
                                    "all day.\r\n"
                                    "A dog. It ran\r\n"
                                    "far?\r\n"
                                    "away.\r\n"
                                    "trailing cat\r\n");
    struct Case {
        std::string find;
        std::string out;
    } cases[] = {
        {"cat", "Line = 1\r\nTHE CAT SAT\r\nON THE MAT\r\nALL DAY.\r\n\r\nLine = 7\r\nTRAILING CAT\r\n\r\n"},
        {"it ran", "Line = 4\r\nA DOG. IT RAN\r\n\r\n"},  // new sentence on an ending line
        {"far", "Line = 5\r\nFAR?\r\nAWAY.\r\n\r\n"},     // a question mark ends nothing
        {"a",
         "Line = 1\r\nTHE CAT SAT\r\nON THE MAT\r\nALL DAY.\r\n\r\n"
         "Line = 4\r\nA DOG. IT RAN\r\n\r\nLine = 5\r\nFAR?\r\nAWAY.\r\n\r\nLine = 7\r\nTRAILING "
         "CAT\r\n\r\n"},
        {"trailing", "Line = 7\r\nTRAILING CAT\r\n\r\n"},  // after the last ending: the last record
        {"mat all", ""},                                   // not across a line break
    };
    for (const auto& c : cases) {
        auto o = find({"--mode", "sentence", "--find", c.find, src});
        EXPECT_EQ(o.out, c.out) << c.find;
        EXPECT_EQ(o.status, c.out.empty() ? 1 : 0);
    }
    // --endings chooses which endings close a record; a line with a full stop
    // that meets none of the chosen endings is gathered like any other.
    const std::string q = d.write("q.txt", "one. two\r\nthree?\r\nfour. five?\r\nsix.\r\n");
    struct Endings {
        std::string list;
        std::string out;
    } endings[] = {
        {"period,period-quote,question,question-quote,exclamation-quote,exclamation",
         "Line = 1\r\nONE. TWO\r\n\r\n"},
        {"question", "Line = 1\r\nONE. TWO\r\nTHREE?\r\nFOUR. FIVE?\r\n\r\n"},
        {"", "Line = 1\r\nONE. TWO\r\nTHREE?\r\nFOUR. FIVE?\r\nSIX.\r\n\r\n"},  // one record, ended by the
                                                                                // file's end
    };
    for (const auto& e : endings) {
        auto o = find({"--mode", "sentence", "--endings", e.list, "--find", "two", q});
        EXPECT_EQ(o.out, e.out) << e.list;
        EXPECT_EQ(o.status, e.out.empty() ? 1 : 0);
    }

    // No terms: every line is a result of its own, as it stands.
    auto all = find({"--mode", "sentence", "--quiet", src});
    EXPECT_EQ(all.out, read_file(src));
}

// A Windows-1252 file with a UTF-8 line in it, searched with terms given in
// UTF-8: the letters match whatever their case; Text mode writes the source's
// bytes, Sentence mode its upper case in the line's own encoding.
TEST(FindSearch, EightBitFileWithUtf8Terms) {
    TempDir d;
    const std::string src =
        d.write("old.txt", "Un caf\xE9 noir.\r\nTh\xE9 vert.\r\nCaf\xC3\xA9 cr\xC3\xA8me.\r\n");
    EXPECT_EQ(find({"--find", "CAFÉ", src}).out, "Un caf\xE9 noir.\r\nCaf\xC3\xA9 cr\xC3\xA8me.\r\n");
    EXPECT_EQ(find({"--find", "thé", src}).out, "Th\xE9 vert.\r\n");
    EXPECT_EQ(find({"--mode", "sentence", "--find", "Café", src}).out,
              "Line = 1\r\nUN CAF\xC9 NOIR.\r\n\r\nLine = 3\r\nCAFÉ CRÈME.\r\n\r\n");
    EXPECT_EQ(find({"--find", "σ", src}).status, 1);
}

TEST(FindSearch, CsvModeLaysOutColumnsAndReportsBlankLines) {
    TempDir d;
    const std::string src = d.write("data.csv", "ab,c,d\r\nabc,de,f\r\nx\r\n\r\nno commas here\r\n");
    struct Case {
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {{}, "ab       c       d\r\nabc      de      f\r\nno commas here\r\n"},
        {{"--spacing", "0"}, "ab       c       d\r\nabc      de      f\r\nno commas here\r\n"},
        {{"--spacing", "1"}, "ab   c   d\r\nabc  de  f\r\nno commas here\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--mode", "csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(src);
        auto o = find(args);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, c.out);
        // Lines too short to be records are neither counted nor tested.
        EXPECT_EQ(o.err, "Blank line at line = 2\nBlank line at line = 2\n" + final_status(3, 3));
    }
    auto de = find({"--mode", "csv", "--find", "de ", src});
    EXPECT_EQ(de.out, "abc      de      f\r\n");
    EXPECT_EQ(find({"--mode", "csv", "--find", "c,d", src}).status, 1);  // commas are gone

    // A spacing that leaves a field fewer than zero blanks: the line is
    // reported, set aside as blank, and the search goes on.
    auto neg = find({"--mode", "csv", "--spacing", "-3", src});
    EXPECT_EQ(neg.status, 0);
    EXPECT_EQ(neg.out, "no commas here\r\n");
    EXPECT_NE(neg.err.find("rummix-find: " + src +
                           ": a line could not be laid out as columns and is set "
                           "aside: ab,c,d\n"),
              std::string::npos)
        << neg.err;
    EXPECT_NE(neg.err.find("set aside: abc,de,f\n"), std::string::npos);
}
