// Help topics read from the help file, and the choice of the tip of the day.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/help/line_stream.h"
#include "core/help/tips.h"
#include "core/help/topics.h"
#include "temp_dir.h"

using namespace rummix;
using namespace rummix::help;
using rummix::test::TempDir;

namespace {

// Blocks run from a line holding "***" to a line holding ">>>". The odd spots are deliberate: the
// PRINT block stands before the printing one, one end marker is indented with text behind it, one
// marker shares its line with ">>>", and the last block has neither an end marker nor a final line
// end. Reordering the blocks changes what the cases below find.
const std::string kHelp =
    "Rummix help\r\n"
    "*** PRINT\r\n"
    "How to print.\r\n"
    ">>>\r\n"
    "*** printing\r\n"
    "The PRINT dialog.\r\n"
    "  >>> end\r\n"
    "*** Source File\r\n"
    "Choose a file.\r\n"
    "\r\n"
    "  Then search.\r\n"
    ">>>\r\n"
    "*** SAME LINE >>>\r\n"
    "never shown\r\n"
    ">>>\r\n"
    "*** LAST\r\n"
    "no end marker\r\n"
    "to the end";

}  // namespace

TEST(HelpTopic, BlocksOfASmallFile) {
    TempDir d;
    d.write("rummixhp.txt", kHelp);
    struct Case {
        const char* marker;
        const char* text;
    } cases[] = {
        {"*** PRINT", "*** PRINT\r\nHow to print.\r\n"},
        {"*** PRINTING", "*** printing\r\nThe PRINT dialog.\r\n"},  // mixed case in the file
        {"*** source file", "*** Source File\r\nChoose a file.\r\n\r\n  Then search.\r\n"},
        {"*** SAME LINE", ""},                                        // marker line holds ">>>"
        {"*** LAST", "*** LAST\r\nno end marker\r\nto the end\r\n"},  // last block, no ">>>"
        {"*** NOT THERE", ""},
    };
    // Each result starts with the marker line as the file spells it, not as the caller does, and
    // leaves out the ">>>" line. A marker that isn't there gives empty text without an error, so
    // callers can't tell it from an empty block by the error.
    for (const Case& c : cases) {
        const TopicText t = read_help_topic(help_file_path(d.root), c.marker);
        EXPECT_FALSE(t.error) << c.marker;
        EXPECT_EQ(t.text, c.text) << c.marker;
    }
}

// A marker matches any line that contains it, and the first such line wins. "*** PRINT" is part of
// "*** PRINTING", so a help file must put the shorter marker's block first, as kHelp does.
TEST(HelpTopic, PrintBehindPrintingShowsThePrintingBlock) {
    TempDir d;
    d.write("h.txt", "*** PRINTING\r\ndialog\r\n>>>\r\n*** PRINT\r\nprint\r\n>>>\r\n");
    EXPECT_EQ(read_help_topic(d.path("h.txt"), "*** PRINT").text, "*** PRINTING\r\ndialog\r\n");
}

TEST(HelpTopic, LineEndsOfEveryKind) {
    TempDir d;
    for (const std::string eol : {"\r", "\n", "\r\n"}) {
        // With "\r" as the line end, "one" is followed by two bare CRs, which must count as a line
        // end and an empty line. The text comes back with CR LF whatever the file uses.
        d.write("h.txt", "x" + eol + "*** A" + eol + "one" + eol + eol + ">>>" + eol + "*** B" + eol);
        EXPECT_EQ(read_help_topic(d.path("h.txt"), "*** A").text, "*** A\r\none\r\n\r\n");
        EXPECT_EQ(read_help_topic(d.path("h.txt"), "*** B").text, "*** B\r\n");  // marker on the last line
    }
}

TEST(HelpTopic, FailuresAndOddFiles) {
    TempDir d;
    TopicText t = read_help_topic(d.path("missing.txt"), "*** A");
    EXPECT_EQ(t.error.number, 53);
    // Error 53 alone is tested for the message that names the missing file and its directory; the
    // empty file's 62 below gets the general form with number and description.
    EXPECT_EQ(
        help_failure_message(t.error, "/PROG"),
        "Missing RUMMIXHP.TXT file in directory /PROG\r\nReplace this file- Extract from  RUMMIX.ZIP file.");

    d.write("empty.txt", "");
    t = read_help_topic(d.path("empty.txt"), "*** A");
    EXPECT_EQ(t.error.number, 62);
    EXPECT_EQ(help_failure_message(t.error, "/PROG"),
              "Error #  62\r\nInput past end of file\r\nRUMMHELP Load Form ");

    t = read_help_topic(d.root, "*** A");  // a directory
    EXPECT_TRUE(t.error);
    // A directory must not be reported as 53, or the user would be told that the help file is
    // missing.
    EXPECT_NE(t.error.number, 53);

    // Binary bytes, no ">>>" at all: the block runs to the end, bytes as they are.
    d.write("bin.txt", std::string("\x01\x02*** a\0\xff\n\x7f", 11));
    t = read_help_topic(d.path("bin.txt"), "*** A");
    EXPECT_FALSE(t.error);
    // The lengths are given because the text holds a NUL, which would end a plain literal. The 11
    // bytes read become 14: the lone LF grows to CR LF, and the unfinished last line gains a CR
    // LF.
    EXPECT_EQ(t.text, std::string("\x01\x02*** a\0\xff\r\n\x7f\r\n", 14));
}

TEST(HelpTopic, HugeFileIsReadWithoutHoldingWhatItSkips) {
    TempDir d;
    {
        std::ofstream out(d.path("big.txt"), std::ios::binary);
        const std::string filler(1 << 20, 'z');  // one line of 1 MB, many times
        for (int i = 0; i < 40; ++i) out << filler << "\n";
        // The marker sits behind 3 MB of its own line, so the search can't stop at a line's
        // beginning, and the whole line belongs to the topic.
        out << std::string(3 << 20, 'y') << "*** FAR" << std::string(100, 'q') << "\r\n";
        out << "body\r\n>>>\r\n";
        for (int i = 0; i < 20; ++i) out << filler << "\n";
    }
    const TopicText t = read_help_topic(d.path("big.txt"), "*** far");
    EXPECT_FALSE(t.error);
    // 3 MB of "y", 7 bytes of "*** FAR", 100 of "q", the CR LF, then 6 for "body" and its line
    // end. An exact size also shows that none of the filler before or after the block got in.
    ASSERT_EQ(t.text.size(), (3u << 20) + 7 + 100 + 2 + 6);
    EXPECT_EQ(t.text.substr(t.text.size() - 9), "q\r\nbody\r\n");
}

TEST(HelpTopic, CaselessFinderAcrossBorders) {
    // The pattern starts and ends with "aab", so a finder that handles partial matches wrongly
    // could miss the match at offset 2.
    EXPECT_TRUE(contains_caseless("xxaabaabx", "AABAAB"));
    EXPECT_TRUE(contains_caseless("*** Print", "*** PRINT"));
    EXPECT_FALSE(contains_caseless("*** PRIN T", "*** PRINT"));
    EXPECT_TRUE(contains_caseless("anything", ""));
}

// --- Tips ------------------------------------------------------------------

namespace {
const std::string kFiveTips = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nENDOFTIPS\r\n";
}

TEST(Tips, ChoiceFromTheCounter) {
    struct Case {
        const char* counter;
        // Null stands for kFiveTips; an empty string really means an empty tips file.
        const char* tips;
        int number;
        const char* text;
        // False goes with the text "xxxx" and is no error. The number then stays as the counter
        // gave it: 7 with two tips and no ENDOFTIPS isn't taken back to 1, since only that line
        // marks where the list ends.
        bool found;
    } cases[] = {
        {"3\r\n", nullptr, 3, "three", true},
        {"6\r\n", nullptr, 1, "one", true},  // past the last: round to tip 1
        {"0\r\n", nullptr, 1, "one", true},
        {"-5", nullptr, 1, "one", true},
        {"abc\r\n", nullptr, 1, "one", true},
        {"", nullptr, 1, "one", true},               // empty counter: tip 1
        {" 2.5\r\n7\r\n", nullptr, 2, "two", true},  // first line only, halves to even
        {"5", nullptr, 5, "five", true},
        {"2", "", 2, "xxxx", false},               // empty tips file
        {"7", "a\r\nb\r\n", 7, "xxxx", false},     // no ENDOFTIPS
        {"1", "ENDOFTIPS\r\n", 1, "xxxx", false},  // nothing but ENDOFTIPS: no endless round
        {"4", "a\rb\nc\r\nEndOfTips and more\r\nd\r\n", 1, "a", true},
        {"2", "a\nb is long", 2, "b is long", true},  // last line without a line end
    };
    for (const Case& c : cases) {
        TempDir d;
        d.write("tipcnt.txt", c.counter);
        d.write("tips.txt", c.tips ? c.tips : kFiveTips);
        const TipChoice t = choose_tip(d.root);
        EXPECT_FALSE(t.error) << c.counter;
        EXPECT_EQ(t.number, c.number) << c.counter;
        EXPECT_EQ(t.text, c.text) << c.counter;
        EXPECT_EQ(t.found, c.found) << c.counter;
    }
}

TEST(Tips, FailuresNameTheirStep) {
    TempDir d;
    TipChoice t = choose_tip(d.root);  // no counter file
    EXPECT_EQ(t.error.number, 53);
    EXPECT_EQ(t.error.location, kTipsCounterLocation);
    EXPECT_EQ(t.number, 1);

    d.write("tipcnt.txt", "99999999999\r\n");
    // The tips file is in place, so the error can only come from the counter, whose value is too
    // large for its number type. The tip number falls back to 1.
    d.write("tips.txt", kFiveTips);
    t = choose_tip(d.root);
    EXPECT_EQ(t.error.number, 6);
    EXPECT_EQ(t.error.location, kTipsCounterLocation);
    EXPECT_EQ(t.number, 1);

    d.write("tipcnt.txt", "4\r\n");
    ::unlink(d.path("tips.txt").c_str());
    t = choose_tip(d.root);
    EXPECT_EQ(t.error.number, 53);
    EXPECT_EQ(t.error.location, kTipsOpenLocation);
    // The counter was read before the tips file failed, so its 4 is kept rather than the fallback
    // of 1.
    EXPECT_EQ(t.number, 4);
}

TEST(Tips, LongTipLineAndTipsAroundIt) {
    TempDir d;
    const std::string big(1 << 20, 'm');
    d.write("tips.txt", "one\r\n" + big + "\r\nthree\r\nENDOFTIPS\r\n");
    d.write("tipcnt.txt", "2");
    EXPECT_EQ(choose_tip(d.root).text, big.substr(0, 8192));  // the most of a tip that is kept
    d.write("tipcnt.txt", "3");
    // The part of tip 2 beyond 8192 bytes is dropped but still belongs to that line; were it taken
    // as further lines, tip 3 would be a piece of it.
    EXPECT_EQ(choose_tip(d.root).text, "three");
}

TEST(Tips, FifoOrDeviceInTheFilesPlaceIsRefusedAtOnce) {
    // No writer ever comes: opening it must not wait.
    TempDir d;
    d.write("tipcnt.txt", "1\r\n");
    ASSERT_EQ(::mkfifo(d.path("tips.txt").c_str(), 0600), 0);
    TipChoice t = choose_tip(d.root);
    EXPECT_EQ(t.error.number, 75);
    EXPECT_EQ(t.error.location, kTipsOpenLocation);

    ::unlink(d.path("tipcnt.txt").c_str());
    ASSERT_EQ(::mkfifo(d.path("tipcnt.txt").c_str(), 0600), 0);
    // Both files are pipes now, and the counter's location is reported because it is opened first.
    t = choose_tip(d.root);
    EXPECT_EQ(t.error.number, 75);
    EXPECT_EQ(t.error.location, kTipsCounterLocation);

    ByteFile zero;
    EXPECT_EQ(zero.open("/dev/zero").number, 75);
}
TEST(Tips, CounterIsReplacedWhole) {
    TempDir d;
    d.write("TIPCNT.TXT", "3\r\n");  // found whatever its letter case
    ASSERT_FALSE(write_tip_counter(d.root, 4));
    EXPECT_EQ(d.read("TIPCNT.TXT"), "4\r\n");
    EXPECT_EQ(next_tip_number(3), 4);
    // The number goes back to 1 after 32767, the largest signed 16-bit value, so a stored counter
    // stays readable.
    EXPECT_EQ(next_tip_number(32767), 1);

    if (::geteuid() != 0) {  // root writes anywhere
        ::chmod(d.root.c_str(), 0555);
        // The directory denies writing, so no new file can be put in the old one's place.
        const Error e = write_tip_counter(d.root, 9);
        EXPECT_EQ(e.number, 70);
        EXPECT_EQ(d.read("TIPCNT.TXT"), "4\r\n");  // the old counter is whole
    }
    const Error e = write_tip_counter(d.path("no/such/dir"), 9);
    EXPECT_TRUE(e);
}

// --- The shipped files -------------------------------------------------------

TEST(ShippedHelp, EveryMenuEntryShowsItsOwnBlock) {
    const std::string dist = std::string(RUMMIX_SOURCE_DIR) + "/dist";
    std::vector<const char*> markers;
    for (const MenuTopic& t : kMenuTopics) markers.push_back(t.marker);
    // The printing topic is added by hand so that it gets the same checks as the menu's topics.
    markers.push_back(kPrintingMarker);
    for (const char* marker : markers) {
        const TopicText t = read_help_topic(help_file_path(dist), marker);
        ASSERT_FALSE(t.error) << marker;
        const size_t eol = t.text.find("\r\n");
        ASSERT_NE(eol, std::string::npos) << marker;
        // Its own block: the first line is the marker itself, and text follows.
        EXPECT_EQ(t.text.substr(0, eol), marker);
        // At least 39 bytes must follow the marker line's CR LF, so a block with a bare marker
        // fails.
        EXPECT_GT(t.text.size(), eol + 40) << marker;
        EXPECT_LT(t.text.size(), 4000u) << marker << " is no longer short";
    }
}

TEST(ShippedTips, AListThatEndsAndACounterAtOne) {
    const std::string dist = std::string(RUMMIX_SOURCE_DIR) + "/dist";
    std::ifstream in(tips_file_path(dist), std::ios::binary);
    std::string line;
    int tips = 0;
    bool ended = false;
    while (std::getline(in, line)) {
        // getline splits at LF and leaves the CR on the line, so a line ending in LF alone is
        // caught here.
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << "CR LF line ends";
        // Lines from ENDOFTIPS on are neither counted nor checked.
        if (contains_caseless(line, "ENDOFTIPS")) {
            ended = true;
            break;
        }
        ++tips;
        EXPECT_LT(line.size(), 400u);
    }
    EXPECT_TRUE(ended);
    EXPECT_GE(tips, 18);
    std::ifstream counter(tip_counter_path(dist), std::ios::binary);
    std::stringstream ss;
    ss << counter.rdbuf();
    EXPECT_EQ(ss.str(), "1\r\n");
}
