// rummix-find --show-config: the settings a configuration file puts in force.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_support.h"

using clitest::find;
using clitest::TempDir;

namespace {
// Matches a whole line of the output: the text must stand between two line ends, or start the
// output and be followed by one. So "DEFAULT_FONT_SIZE = " is found only when nothing follows the
// blank, and a last line without a line end is not found.
bool has_line(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}
}  // namespace

TEST(ShowConfig, PrintsTheSettingsInForceAndTheNotesOnStderr) {
    TempDir d;
    ::setenv("TEMP", "/tmp/sys-temp", 1);
    // The spacing of 0 is there to provoke the loader's note, and the keys come in mixed case
    // because the output shows them in upper case.
    const std::string ini = d.write("RUMMIX.INI",
                                    "WEBBROWSER = /first/line/is/never/read\r\n"
                                    "/ WEBBROWSER = /a/comment\r\n"
                                    "webbrowser = /usr/bin/browser\r\n"
                                    "CSV RECORD SPACING = 0\r\n"
                                    "SEARCHENGINE_YAHOO = FALSE\r\n"
                                    "Highlight Search Terms = False\r\n"
                                    "Help_File07_Text= Prices for Spring\r\n"
                                    "SET TEMP = SYSTEM\r\n");
    auto o = find({"--show-config", ini});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("DEFAULT_FONT = COURIER NEW\n", 0), 0u);
    // Three kinds of line: values taken from the file, a value the loader replaced (spacing 0
    // becomes 5), and defaults of keys the file does not name, such as SEARCHENGINE_LYCOS and the
    // empty font size.
    for (const char* line :
         {"WEBBROWSER = /usr/bin/browser", "CSV RECORD SPACING = 5",
          "DEFAULT_FONT_SIZE = ", "SEARCHENGINE_YAHOO = FALSE", "SEARCHENGINE_LYCOS = TRUE",
          "HIGHLIGHT SEARCH TERMS = FALSE", "HELP_FILE07_TEXT = Prices for Spring",
          "SET TEMP = /tmp/sys-temp", "FIND_FILE40 = File40", "HEADER_FILE40 = "})
        EXPECT_TRUE(has_line(o.out, line)) << line;
    // A note alone leaves the exit status at 0. The loader ends its notes with CR LF; on stderr
    // they come out with LF.
    EXPECT_EQ(o.err,
              "CSV RECORD SPACING value was either zero or indeterminate in rummix.ini. The value will be "
              "set to 5. \n\n");
    EXPECT_EQ(find({"--quiet", "--show-config", ini}).err, "");
}

TEST(ShowConfig, LoaderErrorsExitTwo) {
    TempDir d;
    // A number outside 16 bits: the start-up's message, the line skipped,
    // the rest loaded and shown.
    auto big =
        find({"--show-config", d.write("big.ini", "title\r\nSCREEN_TOPEDGE = 40000\r\nEXCEL = x\r\n")});
    EXPECT_EQ(big.status, 2);
    EXPECT_EQ(big.err, "Error #  6\nOverflow\nLoad Rummix Main Form\non line#      2 (SCREEN_TOPEDGE)\n");
    EXPECT_TRUE(has_line(big.out, "SCREEN_TOPEDGE = 10"));
    EXPECT_TRUE(has_line(big.out, "EXCEL = x"));

    // An unwritable temp directory ends the loading with its message.
    const std::string bad = d.path("missing");
    auto temp = find({"--show-config", d.write("temp.ini", "title\r\nSET TEMP = " + bad + "\r\n")});
    EXPECT_EQ(temp.status, 2);
    // Unlike a number out of range, this error shows no settings at all.
    EXPECT_EQ(temp.out, "");
    EXPECT_EQ(temp.err.rfind(bad + " is specified in this INI file as your Temp directory", 0), 0u)
        << temp.err;
    EXPECT_NE(temp.err.find("\n\nPlease correct the problem and re-start Rummix.\n\n You may want to try "
                            "SET TEMP = SYSTEM \n"),
              std::string::npos)
        << temp.err;

    // A line longer than the loader reads (a device that never ends one):
    // named, the settings before it shown, exit 2.
    auto zero = find({"--show-config", "/dev/zero"});
    EXPECT_EQ(zero.status, 2);
    EXPECT_EQ(zero.err,
              "rummix-find: /dev/zero: line 1 is longer than 65536 bytes; it and the lines after it "
              "were not read\n");
    EXPECT_TRUE(has_line(zero.out, "DEFAULT_FONT = COURIER NEW"));
    auto tail =
        find({"--show-config", d.write("long.ini", "title\r\nEXCEL = kept\r\n" + std::string(70000, 'x') +
                                                       "\r\nEXCEL = lost\r\n")});
    EXPECT_EQ(tail.status, 2);
    EXPECT_NE(tail.err.find(": line 3 is longer than 65536 bytes"), std::string::npos) << tail.err;
    // Had the line after the long one been read, the later EXCEL would have won and this line
    // would say "lost".
    EXPECT_TRUE(has_line(tail.out, "EXCEL = kept"));

    auto missing = find({"--show-config", d.path("none.ini")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "rummix-find: " + d.path("none.ini") + ": File not found\n");
}
