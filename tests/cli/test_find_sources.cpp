// rummix-find over sources that once went wrong: a source that is also the
// output, pipes and other streams, line counts with line ends in a term, and
// the last record of a file in Sentence mode.
#include <gtest/gtest.h>

#include "cli_support.h"

using clitest::find;
using clitest::read_file;
using clitest::TempDir;

namespace {

// The tool as a process behind a shell pipeline (`script` gets $F, the tool).
clitest::Outcome shell(const TempDir& d, const std::string& script) {
    const std::string out = d.path("sh.out"), err = d.path("sh.err");
    clitest::Outcome o;
    const int ws = std::system(
        ("cd '" + d.root + "' && F='" + RUMMIX_FIND_EXE + "'; " + script + " >'" + out + "' 2>'" + err + "'")
            .c_str());
    o.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    o.out = read_file(out);
    o.err = read_file(err);
    return o;
}

}  // namespace

TEST(FindSources, SourceThatIsTheOutputIsLeftWhole) {
    TempDir d;
    const std::string text = "a1 first\r\nb2 second\r\na1 third\r\n";
    // The results file named as the source: refused, untouched.
    const std::string self = d.write("self.txt", text);
    auto o = find({"--results", self, self});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "rummix-find: " + self + ": input file is also the output\n");
    EXPECT_EQ(read_file(self), text);
    // The source called like the work file once was: searched, kept, and the
    // results written; a file of the work file's old name is kept as well.
    const std::string part = d.write("victim.txt.part", text);
    o = find({"--quiet", "--find", "a1", "--results", d.path("victim.txt"), part});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(read_file(part), text);
    EXPECT_EQ(read_file(d.path("victim.txt")), "a1 first\r\na1 third\r\n");
    const std::string other = d.write("out.rmx.part", "not the tool's\r\n");
    o = find({"--quiet", "--find", "b2", "--results", d.path("out.rmx"), self});
    EXPECT_EQ(read_file(other), "not the tool's\r\n");
    EXPECT_EQ(read_file(d.path("out.rmx")), "b2 second\r\n");
    EXPECT_EQ(d.entries(), 5);
    // Standard input redirected from the results file.
    auto r = shell(d, "$F --results self.txt - < self.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "rummix-find: -: input file is also the output\n");
    EXPECT_EQ(read_file(self), text);
}

TEST(FindSources, PipesFifosAndProcFilesAreRead) {
    TempDir d;
    struct Case {
        std::string script, out;
        int status;
    } cases[] = {
        {"printf 'x error\\n' | $F -q --find error /dev/stdin", "x error\r\n", 0},
        {"printf 'x error\\n' | $F -q --find error -", "x error\r\n", 0},
        {"printf 'a,b\\nerror,c\\n' | $F -q --mode csv --find error -", "error      c\r\n", 0},
        {"mkfifo ff && (sleep 0.2; printf 'in a fifo: error\\r\\n' > ff) & sleep 0.1; $F -q --find error ff",
         "in a fifo: error\r\n", 0},
        {"$F -q --count --find processor /proc/cpuinfo | grep -qv '^0$' && echo some", "some\n", 0},
        {"printf '' | $F --find x -", "", 1},
    };
    for (const Case& c : cases) {
        auto o = shell(d, c.script);
        EXPECT_EQ(o.status, c.status) << c.script << "\n" << o.err;
        EXPECT_EQ(o.out, c.out) << c.script;
        EXPECT_EQ(o.err.find("No data in file"), std::string::npos) << c.script;
    }
}

// A term with a line end in it never matches a line, and the lines are
// counted as they are, whatever their ends.
TEST(FindSources, LineEndsInATermCountEachLineOnce) {
    TempDir d;
    for (const char* text : {"one\r\ntwo\r\nthree\r\n", "one\ntwo\nthree\n", "one\rtwo\rthree\r"}) {
        const std::string src = d.write("ends.txt", text);
        for (const char* term : {"\n", "\r", "\r\n", "o\r\nt"}) {
            auto o = find({"--find", term, src});
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.err.rfind("SEARCH STATUS:     Lines Searched:  3 ", 0), 0u) << o.err;
        }
    }
}

TEST(FindSources, LastSentenceOfAFileIsARecord) {
    TempDir d;
    auto r = shell(d, "printf 'abc error xyz' | $F -q --mode sentence --find error -");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Line = 1\r\nABC ERROR XYZ\r\n\r\n");
}

// A compressed source is searched as its text, with one note on stderr
// (none with --quiet), through a pipe as well; --raw searches its bytes;
// damaged data is exit 2, naming the source, after the results before it.
TEST(FindSources, CompressedSourcesAndRaw) {
    TempDir d;
    d.write("log.txt", "one error\nfine\ntwo error\n");
    ASSERT_EQ(std::system(("cd '" + d.root +
                           "' && gzip -c log.txt > log.gz && cp log.gz cut.gz &&"
                           " printf 'junk' >> cut.gz")
                              .c_str()),
              0);
    const std::string gz = d.path("log.gz");
    auto o = find({"--find", "error", gz});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "one error\r\ntwo error\r\n");
    EXPECT_EQ(o.err.rfind("rummix-find: source read as gzip\n", 0), 0u) << o.err;
    o = find({"--quiet", "--count", "--find", "error", gz});
    EXPECT_EQ(o.out, "2\n");
    EXPECT_EQ(o.err, "");
    o = find({"--quiet", "--raw", "--count", "--find", "error", gz});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "0\n");
    auto r = shell(d, "$F -q --count --find error - < log.gz");
    EXPECT_EQ(r.out, "2\n");
    o = find({"--quiet", "--find", "error", "--results", d.path("out.rmx"), d.path("cut.gz")});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "one error\r\ntwo error\r\n");
    EXPECT_EQ(read_file(d.path("out.rmx")), o.out);
    const std::size_t gz_size = read_file(gz).size();
    EXPECT_EQ(o.err, "rummix-find: " + d.path("cut.gz") + ": damaged gzip data at offset " +
                         std::to_string(gz_size) + "\n");
}
