// The real rummix-find binary: bytes on stdout, exit statuses, messages.
#include <gtest/gtest.h>

#include "cli_support.h"

using clitest::find_process;
using clitest::read_file;
using clitest::TempDir;

TEST(FindProcess, OutputIsTheResultsFileByteForByte) {
    TempDir d;
    // Large enough that the output leaves in several blocks; LF, CR LF and
    // binary bytes in the source.
    std::string text;
    // Records 0, 7, 14 and so on hold the search word. Even records end in CR LF and odd ones in
    // LF, so matches occur with both endings: record 0 has CR LF, record 7 has LF.
    for (int i = 0; i < 60000; ++i) {
        text += "record " + std::to_string(i) + (i % 7 == 0 ? " Needle\xE9\x01" : " hay");
        text += i % 2 ? "\n" : "\r\n";
    }
    std::string expected;
    // Results end in CR LF whatever ending the source line had, while the bytes after the word
    // come through unchanged.
    for (int i = 0; i < 60000; i += 7) expected += "record " + std::to_string(i) + " Needle\xE9\x01\r\n";
    const std::string src = d.write("big.txt", text);
    const std::string results = d.path("out.rmx");

    // The term is in lower case and the source has Needle, so the match also depends on letter
    // case being ignored.
    auto o = find_process(d, {"--find", "needle", "--results", results, src});
    EXPECT_EQ(o.status, 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole output; the size is
    // enough of a hint.
    EXPECT_TRUE(o.out == expected) << "stdout differs (" << o.out.size() << " bytes)";
    EXPECT_TRUE(read_file(results) == expected);
    EXPECT_EQ(o.err.rfind("SEARCH STATUS:     Lines Searched:  60000     %Done: 100    Time: ", 0), 0u)
        << o.err;
    // Matches run from 0 to 59997 in steps of 7, which makes 8571 + 1 = 8572. The time between the
    // two checked pieces varies, so it is left out of the comparison.
    EXPECT_NE(o.err.find("    Lines Found:   8572\n"), std::string::npos) << o.err;
}

// Status 0 means something was found, 1 that nothing was, and 2 an error. The count for O is 2
// because both "one" and "two" contain the letter once case is ignored.
TEST(FindProcess, ExitStatusesAndMessages) {
    TempDir d;
    const std::string src = d.write("a.txt", "one\r\ntwo\r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--quiet", "--find", "two", src}, 0, "two\r\n", ""},
        {{"--quiet", "--find", "three", src}, 1, "", ""},
        {{"--count", "--quiet", "--find", "O", src}, 0, "2\n", ""},
        {{"--find", "x", d.path("nope.txt")},
         2,
         "",
         "rummix-find: " + d.path("nope.txt") + ": File not found\n"},
        {{"--spacing", "40000", src},
         2,
         "",
         "rummix-find: --spacing: 40000 is outside the range -32768 to 32767\n"
         "Try 'rummix-find --help' for more information.\n"},
        {{"--version"}, 0, "rummix-find 3.19\n", ""},
    };
    for (const auto& c : cases) {
        auto o = find_process(d, c.args);
        EXPECT_EQ(o.status, c.status) << c.err;
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
}

TEST(FindProcess, ModesOnSmallFixtures) {
    TempDir d;
    const std::string prose = d.write("p.txt", "Call me\nback. Then\ngo!\n");
    auto s = find_process(d, {"--quiet", "--mode", "sentence", "--find", "call", prose});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.out, "Line = 1\r\nCALL ME\r\nBACK. THEN\r\n\r\n");

    const std::string csv = d.write("c.csv", "a,bb\nccc,d\nz\n");
    auto c = find_process(d, {"--mode", "csv", csv});
    EXPECT_EQ(c.status, 0);
    // The second field starts after nine characters in both rows: 1 + 8 in the first and 3 + 6 in
    // the second.
    EXPECT_EQ(c.out, "a" + std::string(8, ' ') + "bb\r\nccc" + std::string(6, ' ') + "d\r\n");
    EXPECT_EQ(c.err.rfind("Blank line at line = 2\nSEARCH STATUS:     Lines Searched:  2 ", 0), 0u) << c.err;
}

TEST(FindProcess, EveryWriteToStandardOutputIsChecked) {
    // Small outputs that stay in a buffer until the end: the last flush fails
    // all the same, into a full device or a closed descriptor.
    TempDir d;
    const std::string src = d.write("a.txt", "alpha\r\nbeta\r\n");
    const std::string ini = d.write("RUMMIX.INI", "title\r\nEXCEL = x\r\n");
    const std::vector<std::vector<std::string>> runs = {
        {"--quiet", "--find", "alpha", src},
        {"--quiet", "--count", "--find", "alpha", src},
        {"--help"},
        {"--version"},
        {"--show-config", ini},
    };
    for (const auto& args : runs) {
        // /dev/full can be opened but fails writes for lack of space, while a closed descriptor
        // fails them as invalid. Both have to end in the same message and status.
        for (clitest::Stdout to : {clitest::Stdout::DevFull, clitest::Stdout::Closed}) {
            auto o = find_process(d, args, to);
            EXPECT_EQ(o.status, 2) << args[0] << " " << static_cast<int>(to);
            EXPECT_EQ(o.err, "rummix-find: standard output: write error\n") << args[0];
        }
    }
    // A results file is written all the same and holds only the results,
    // even with standard output closed.
    const std::string results = d.path("out.rmx");
    auto o =
        find_process(d, {"--quiet", "--find", "alpha", "--results", results, src}, clitest::Stdout::Closed);
    EXPECT_EQ(o.status, 2);
    // Status 2 reports standard output alone; the results file is still complete.
    EXPECT_EQ(read_file(results), "alpha\r\n");
}

TEST(FindProcess, SignalsEndEveryLongLoop) {
    // A configuration or a source read from a pipe that stays silent: the
    // tool ends on SIGTERM or SIGINT with 130.
    TempDir d;
    struct Case {
        std::vector<std::string> args;
        int signal;
    } cases[] = {
        {{"--show-config", "/dev/stdin"}, SIGTERM},
        {{"--show-config", "/dev/stdin"}, SIGINT},
        {{"--find", "x", "-"}, SIGTERM},
    };
    for (const Case& c : cases) {
        int fds[2];
        // The test keeps the write end open until the tool has ended, so a read blocks instead of
        // seeing end of file. Close-on-exec keeps the child from inheriting the pipe's own
        // descriptors; the copy made onto descriptor 0 does not carry that flag and stays open.
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = clitest::start_find(d, c.args, clitest::Stdout::File, fds[0]);
        ::usleep(300000);
        ::kill(pid, c.signal);
        // A tool that ignores the signal is killed after about five seconds and reported as -1, so
        // a hang becomes a failed check.
        auto o = clitest::wait_find(d, pid, 5000);
        ::close(fds[0]);
        ::close(fds[1]);
        EXPECT_EQ(o.status, 130) << c.args[0] << " " << c.signal;
        // The status alone cannot prove that SIGINT was handled: wait_find reports death by a
        // signal as 128 plus its number, which is also 130 for SIGINT. An unhandled SIGTERM would
        // give 143. The message settles both.
        EXPECT_EQ(o.err, "rummix-find: interrupted\n") << c.args[0];
    }
}

// Needs a file system that tells letter case apart; elsewhere both names would mean one file and
// the first content check would fail.
TEST(FindProcess, ResultsFileNamedInAnotherLetterCaseIsANewFile) {
    TempDir d;
    const std::string src = d.write("a.txt", "alpha\r\n");
    d.write("notes.txt", "mine\r\n");
    auto o = find_process(d, {"--quiet", "--find", "alpha", "--results", d.path("NOTES.TXT"), src});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(read_file(d.path("notes.txt")), "mine\r\n");
    EXPECT_EQ(read_file(d.path("NOTES.TXT")), "alpha\r\n");
}
