/*
 * Writes small RUMMIX.INI texts to scratch directories, loads them over default settings, and
 * checks both the settings and the LoadOutcome that reports notes, errors, a fatal message, an
 * over-long line or an interruption. Most cases go through Loaded, which does the writing and
 * loading in its constructor; the tests of devices, file names and the shipped file call
 * config::load themselves. Where a whole Settings must match, the two are compared as the text
 * show_settings makes of them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "core/config/loader.h"
#include "core/config/show.h"
#include "temp_dir.h"

using namespace rummix;
using rummix::config::LoadOutcome;
using rummix::test::TempDir;

namespace {

// Loads text (as RUMMIX.INI of a fresh directory) over default settings.
struct Loaded {
    // Held as a member so that the directory lasts as long as the settings loaded from it.
    TempDir dir;
    Settings s;
    LoadOutcome out;
    // system_temp is the directory that SET TEMP = SYSTEM puts in force; the default is only
    // compared as text, so it need not exist.
    explicit Loaded(const std::string& text, const std::string& system_temp = "/sys/tmp") {
        dir.write("RUMMIX.INI", text);
        // The path is joined with a backslash on purpose: the loader has to accept that separator
        // and still find the file.
        out = config::load(dir.root + "\\RUMMIX.INI", s, system_temp);
    }
};

const std::string kCsvNote =
    "CSV RECORD SPACING value was either zero or indeterminate in rummix.ini. The value will be set "
    "to 5. \r\n\r\n";

}  // namespace

TEST(ConfigLoader, TableOfTexts) {
    struct Case {
        const char* name;
        std::string text;
        // Gets the outcome beside the settings, since several cases differ only in what was
        // reported, not in what was set.
        std::function<void(const Settings&, const LoadOutcome&)> check;
    } cases[] = {
        {"first line never interpreted", "WEBBROWSER = C:\\NET\\BROWSE.EXE\r\n",
         [](const Settings& s, const LoadOutcome&) { EXPECT_EQ(s.browser_path, ""); }},
        {"texts upper-cased, paths keep their case, both trimmed",
         "Title\r\n  webbrowser =  C:\\Net\\Browse.exe  \r\nSENTENCE MODE FILE EXTENSION = txt \r\n",
         [](const Settings& s, const LoadOutcome&) {
             EXPECT_EQ(s.browser_path, "C:\\Net\\Browse.exe");
             EXPECT_EQ(s.sentence_extension, "TXT");
         }},
        {"comments, also after leading blanks", "T\r\n/ SET TEMP = D:\\NOWHERE\r\n   / WEBBROWSER = X\r\n",
         [](const Settings& s, const LoadOutcome& o) {
             // Had the first comment been read as a setting, D:\NOWHERE would have been probed and
             // the load would have ended as fatal; an empty temp_dir and no fatal flag show that
             // it was skipped.
             EXPECT_EQ(s.temp_dir, "");
             EXPECT_EQ(s.browser_path, "");
             EXPECT_FALSE(o.fatal);
         }},
        {"last line wins",
         "T\r\nSEARCHENGINE_YAHOO = FALSE\r\nDEFAULT_FONT = ARIAL\r\nSEARCHENGINE_YAHOO = TRUE\r\n"
         "SEARCHENGINE_LYCOS = FALSE\r\nDefault_Font = Times\r\n",
         [](const Settings& s, const LoadOutcome&) {
             // Yahoo is set to FALSE and then back to TRUE, Lycos only to FALSE, and Dogpile is
             // not named, so it shows the default.
             EXPECT_TRUE(s.engines[Yahoo]);
             EXPECT_FALSE(s.engines[Lycos]);
             EXPECT_TRUE(s.engines[Dogpile]);
             EXPECT_EQ(s.font_face, "TIMES");
         }},
        {"words: the last in the fixed order wins, none changes nothing",
         "T\r\nBACKGROUND_COLOR_CHOICE = LIGHT BLUE or LIGHT GREEN\r\nDEFAULT_FONT = ARIAL, COURIER NEW\r\n"
         "DEFAULT_FONT = WINGDINGS\r\nFILE EXTENSION AUTO DETECT MODE = TRUE\r\n",
         [](const Settings& s, const LoadOutcome&) {
             EXPECT_EQ(s.colour_choice, 9);
             // COURIER NEW stands later in the line, yet ARIAL wins: the order that counts is the
             // loader's own, not that of the words in the line. WINGDINGS is no word it knows, so
             // the later line leaves ARIAL in place.
             EXPECT_EQ(s.font_face, "ARIAL");
             EXPECT_TRUE(s.auto_detect);
         }},
        {"file-button path and help keep their case, header keeps its blank",
         "T\r\nFind_File07 = C:\\Data\\Big File.TXT\r\nHelp_File07_Text=   Prices for Spring = Sale  \r\n"
         "Header_File07 =Name  Street  City\r\nHeader_File08 = Id, Name\r\n",
         [](const Settings& s, const LoadOutcome&) {
             // Buttons are numbered from 1 in the file and from 0 in the array, so File07 is
             // buttons[6].
             EXPECT_EQ(s.buttons[6].path, "C:\\Data\\Big File.TXT");
             // The blanks before the help text go, but the two after it stay, and so does the
             // second "=": only the first one separates key from value.
             EXPECT_EQ(s.buttons[6].help, "Prices for Spring = Sale  ");
             EXPECT_EQ(s.buttons[6].header, "NAME  STREET  CITY");
             // The header value starts right after the "=", so the blank before "Id" is part of
             // it. File07 has no blank there and gets none.
             EXPECT_EQ(s.buttons[7].header, " ID, NAME");
             // Setting only the header leaves the button's path and help at their defaults.
             EXPECT_EQ(s.buttons[7].path, "File08");
             EXPECT_EQ(s.buttons[7].help, kUnassignedHelp);
         }},
        {"status interval: below 50 raised, above 1000 noted", "T\r\nSTATUSBARCHANGESONLINESEQUAL =20\r\n",
         [](const Settings& s, const LoadOutcome& o) {
             // 20 is raised to the minimum without a note.
             EXPECT_EQ(s.status_interval, 50);
             EXPECT_EQ(o.notes, "");
         }},
        {"status interval 5000", "T\r\nSTATUSBARCHANGESONLINESEQUAL = 5000\r\n",
         [](const Settings& s, const LoadOutcome& o) {
             // A large interval is kept as given; the note only tells the user about it.
             EXPECT_EQ(s.status_interval, 5000);
             EXPECT_EQ(o.notes, "Showing Search status every  5000 line increment as set in Rummix.ini\r\n");
         }},
        {"csv spacing not a number, zero, negative",
         "T\r\nCSV RECORD SPACING = none\r\nCSV RECORD SPACING = 0\r\nCSV RECORD SPACING = -3\r\n",
         [](const Settings& s, const LoadOutcome& o) {
             // "none" and 0 each add a note and give 5; the negative value is accepted without
             // one, and as the last line it stays in force.
             EXPECT_EQ(s.csv_spacing, -3);
             EXPECT_EQ(o.notes, kCsvNote + kCsvNote);
         }},
        {"numbers round halves to even",
         "T\r\nDEFAULT_FONT_SIZE = 12.5\r\nSCREEN_TOPEDGE = 3.5\r\nSCREEN_LEFTEDGE = -32768.4\r\n"
         "PERCENT_SCREENSIZE = 32767.4 percent\r\n",
         [](const Settings& s, const LoadOutcome& o) {
             // 12.5 goes down to 12 and 3.5 up to 4, the even neighbour each time. The range is
             // tested after rounding, so -32768.4 and 32767.4 still fit, and the word after the
             // number is ignored.
             EXPECT_EQ(s.font_size, 12);
             EXPECT_EQ(s.screen_top, 4);
             EXPECT_EQ(s.screen_left, -32768);
             EXPECT_EQ(s.screen_percent, 32767);
             EXPECT_TRUE(o.errors.empty());
         }},
        {"a number outside 16 bits skips the rest of its line only; the error names line and key",
         "T\r\nPERCENT_SCREENSIZE = 32767.5 FIND_FILE01\r\nSCREEN_TOPEDGE = -99999999999999999999\r\n"
         "SCREEN_LEFTEDGE = 20\r\n\r\nCSV RECORD SPACING = 1e400\r\nDEFAULT_FONT_SIZE = 1.2E1\r\n",
         [](const Settings& s, const LoadOutcome& o) {
             // 32767.5 rounds to 32768, one too many for 16 bits, so the setting keeps its
             // default.
             EXPECT_EQ(s.screen_percent, 0);
             // FIND_FILE01 stands on the same line after the bad number. The line is left at the
             // error, so the button keeps its default path.
             EXPECT_EQ(s.buttons[0].path, "File01");
             EXPECT_EQ(s.screen_top, 10);
             EXPECT_EQ(s.screen_left, 20);
             EXPECT_EQ(s.csv_spacing, 5);
             // An exponent is read as part of the number: 1.2E1 is 12. This line comes after three
             // errors, so it also shows that loading went on.
             EXPECT_EQ(s.font_size, 12);
             ASSERT_EQ(o.errors.size(), 3u);
             EXPECT_EQ(o.errors[0].error.number, err::Overflow);
             EXPECT_EQ(o.errors[0].error.description, "Overflow");
             EXPECT_EQ(o.errors[0].place(), "2 (PERCENT_SCREENSIZE)");
             EXPECT_EQ(o.errors[1].place(), "3 (SCREEN_TOPEDGE)");
             EXPECT_EQ(o.errors[2].place(), "6 (CSV RECORD SPACING)");
         }},
        {"keys anywhere in a line that begins with no free-text key; one line sets several settings",
         "T\r\nmy notes: csv record spacing = 7, set temp = system, default_font_size 12\r\n",
         [](const Settings& s, const LoadOutcome&) {
             EXPECT_EQ(s.csv_spacing, 7);
             EXPECT_EQ(s.temp_dir, "/sys/tmp");
             EXPECT_EQ(s.font_size, 7);  // the value after the first "="
         }},
        {"lines without '=' take the whole line; bare SET TEMP changes nothing",
         "T\r\nTEXT EDITOR NAME notepad\r\nSET TEMP\r\nEXCEL=C:\\XL.EXE\r\nWINWORD = c:\\w.exe\r\n",
         [](const Settings& s, const LoadOutcome& o) {
             // With no "=" to cut at, the key itself ends up in the value, upper-cased with the
             // rest.
             EXPECT_EQ(s.editor_name, "TEXT EDITOR NAME NOTEPAD");
             EXPECT_EQ(s.temp_dir, "");
             EXPECT_FALSE(o.fatal);
             EXPECT_EQ(s.excel_path, "");  // the key is "EXCEL = " with its blanks
             EXPECT_EQ(s.word_path, "c:\\w.exe");
         }},
        {"tips flags", "T\r\nDo_ShowTips\r\nDo_notShowTips\r\n",
         [](const Settings& s, const LoadOutcome&) { EXPECT_FALSE(s.show_tips); }},
        {"empty file", "",
         [](const Settings& s, const LoadOutcome& o) {
             EXPECT_EQ(s.font_face, "COURIER NEW");
             // The font size has no default number: it stays without a value until a line sets it.
             // An empty file is not a read error.
             EXPECT_FALSE(s.font_size.has_value());
             EXPECT_TRUE(o.errors.empty());
             EXPECT_FALSE(o.read_error);
         }},
        {"CR-only line ends", "T\rWEBBROWSER = A\rEXCEL = B",
         [](const Settings& s, const LoadOutcome&) {
             EXPECT_EQ(s.browser_path, "A");
             EXPECT_EQ(s.excel_path, "B");  // last line without a line end
         }},
        {"LF-only line ends", "T\nWEBBROWSER = A\n\nEXCEL = B\n",
         [](const Settings& s, const LoadOutcome&) {
             EXPECT_EQ(s.browser_path, "A");
             EXPECT_EQ(s.excel_path, "B");
         }},
        {"NUL bytes and invalid UTF-8 are kept as bytes",
         std::string("T\r\nWEBBROWSER = A") + '\0' + "B\r\nHelp_File01_Text= caf\xe9 \xff\xfe\r\n",
         [](const Settings& s, const LoadOutcome&) {
             // The length is given because a string built from the bare literal would end at the
             // NUL byte.
             EXPECT_EQ(s.browser_path, std::string("A\0B", 3));
             EXPECT_EQ(s.buttons[0].help, "caf\xe9 \xff\xfe");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads into new settings, so nothing carries over from the case before.
        Loaded l(c.text);
        c.check(l.s, l.out);
    }
}

TEST(ConfigLoader, FreeTextLinesSetTheirKeyAlone) {
    // Text stored for the user that happens to hold other keys: each line
    // sets its own key and nothing else, and the start goes on.
    TempDir work;
    // These cases check only settings, because the outcome has to be the same for all of them:
    // nothing fatal, no errors, no notes.
    struct Case {
        const char* line;
        std::function<void(const Settings&)> check;
    } cases[] = {
        {"Help_File01_Text= Dataset temperatures 2023",
         [](const Settings& s) { EXPECT_EQ(s.buttons[0].help, "Dataset temperatures 2023"); }},
        {"Help_File02_Text= Bookmarks saved from my webbrowser",
         [](const Settings& s) { EXPECT_EQ(s.buttons[1].help, "Bookmarks saved from my webbrowser"); }},
        {"SENTENCE MODE FILE EXTENSION = txt files, reset temp later",
         [](const Settings& s) { EXPECT_EQ(s.sentence_extension, "TXT FILES, RESET TEMP LATER"); }},
        {"Find_File03 = /data/excel = report.txt",
         [](const Settings& s) { EXPECT_EQ(s.buttons[2].path, "/data/excel = report.txt"); }},
        {"Header_File04 =Id  Default_Font_Size = 99999  Do_notShowTips",
         [](const Settings& s) {
             // Read as a setting, 99999 would be an overflow error and Do_notShowTips would turn
             // the tips off.
             EXPECT_EQ(s.buttons[3].header, "ID  DEFAULT_FONT_SIZE = 99999  DO_NOTSHOWTIPS");
         }},
        {"  WEBBROWSER = /opt/Set Temp/browser Header_File05",
         [](const Settings& s) { EXPECT_EQ(s.browser_path, "/opt/Set Temp/browser Header_File05"); }},
        {"EXCEL = /opt/winword = /x/calc",
         [](const Settings& s) { EXPECT_EQ(s.excel_path, "/opt/winword = /x/calc"); }},
        {"TEXT EDITOR NAME = gedit (csv record spacing = 0)",
         [](const Settings& s) { EXPECT_EQ(s.editor_name, "GEDIT (CSV RECORD SPACING = 0)"); }},
        {"WEBHOST_YAHOO = search.example.org/set temp/?q=",
         [](const Settings& s) { EXPECT_EQ(s.engine_hosts[Yahoo], "search.example.org/set temp/?q="); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Loaded l(std::string("T\r\n") + c.line + "\r\n");
        // Each check guards against one kind of embedded key: "set temp" would probe a directory
        // and could be fatal, 99999 would overflow, and a spacing of 0 would add a note.
        EXPECT_FALSE(l.out.fatal);
        EXPECT_TRUE(l.out.errors.empty());
        EXPECT_EQ(l.out.notes, "");
        c.check(l.s);
        // Nothing else changed.
        Settings expected = l.s;
        Settings fresh;
        // The fields that the cases set on purpose are put back to their defaults, so that the
        // comparison below sees only the settings no case should touch. A new case that sets
        // another field needs a line here.
        expected.buttons = fresh.buttons;
        expected.sentence_extension = fresh.sentence_extension;
        expected.browser_path = fresh.browser_path;
        expected.excel_path = fresh.excel_path;
        expected.editor_name = fresh.editor_name;
        expected.engine_hosts = fresh.engine_hosts;
        EXPECT_EQ(config::show_settings(expected), config::show_settings(fresh));
        EXPECT_EQ(expected.engine_hosts, fresh.engine_hosts);
    }

    // A line written by hand still sets the temp directory, blanks and letter
    // case as the user typed them; SET TEMP itself is a free-text key.
    ::mkdir((work.root + "/Logs").c_str(), 0755);
    // The directory has to exist before this load, because the loader probes it. The blanks around
    // the line are dropped, while the capital L of "Logs" must survive.
    Loaded hand("T\r\n  set temp = " + work.root + "/Logs  \r\n");
    EXPECT_FALSE(hand.out.fatal);
    EXPECT_EQ(hand.s.temp_dir, work.root + "/Logs");
}

TEST(ConfigLoader, LinesUpToTheLimitAcrossReadBuffers) {
    // Lines as long as the loader reads, longer than its read buffer: a key
    // near the end of one is still found, and the first line (with its CR LF
    // torn between two reads) is still the one skipped.
    const std::string filler(config::kMaxLineBytes - 20, 'x');
    // 65535 bytes and the CR make 65536, so the LF is the first byte after that boundary. If it
    // were taken for a line end of its own, the line count would be off by one.
    const std::string first(65535, 'y');
    Loaded l(first + "\r\n" + filler + " WEBBROWSER = far\r\n" + filler + "\r\nEXCEL = near\r\n");
    EXPECT_EQ(l.s.browser_path, "far");
    EXPECT_EQ(l.s.excel_path, "near");
    // Zero means that no line was over the limit; real line numbers start at 1.
    EXPECT_EQ(l.out.long_line, 0);
}

TEST(ConfigLoader, ALongerLineStopsLoadingAndIsNamed) {
    {
        // One byte over the limit is enough to stop the loading.
        Loaded l("T\r\nWEBBROWSER = before\r\n" + std::string(config::kMaxLineBytes + 1, 'x') +
                 "\r\nEXCEL = after\r\n");
        EXPECT_EQ(l.out.long_line, 3);
        // Settings from the lines before the long one stay in force, and the line after it is not
        // reached.
        EXPECT_EQ(l.s.browser_path, "before");
        EXPECT_EQ(l.s.excel_path, "");
        EXPECT_EQ(config::long_line_note(3),
                  "Line 3 of RUMMIX.INI is longer than 65536 bytes: reading stopped there, and the lines "
                  "from it on were not read. \r\n\r\n");
    }
    {
        // A last line without a line end counts the same.
        Loaded l("T\r\nWEBBROWSER = before\r\n" + std::string(config::kMaxLineBytes + 1, 'x'));
        // The limit does not depend on finding a line end: the end of the file comes first here,
        // and the line is still named.
        EXPECT_EQ(l.out.long_line, 3);
    }
    // A device that never ends a line: reading stops after the limit.
    Settings s;
    const LoadOutcome out = config::load("/dev/zero", s, "/tmp");
    // The first line is never interpreted, but it is measured like the others. Zero bytes count
    // towards its length, since they are kept as bytes.
    EXPECT_EQ(out.long_line, 1);
    // An over-long line is reported in long_line alone, not as a read error.
    EXPECT_FALSE(out.read_error);
}

TEST(ConfigLoader, StopsWhenAsked) {
    // A file that never ends is given up when the caller asks: here before
    // the second read.
    int asked = 0;
    Settings s;
    // The callback says no once and yes the second time, so one read takes place and the loader
    // stops before the next.
    const LoadOutcome out = config::load("/dev/zero", s, "/tmp", [&asked] { return ++asked == 2; });
    EXPECT_TRUE(out.interrupted);
    // A single read stays under the line limit, so the interruption is what ended the load and no
    // long line is reported.
    EXPECT_EQ(out.long_line, 0);
    // Once told to stop, the loader does not ask again.
    EXPECT_EQ(asked, 2);
}

TEST(ConfigLoader, SetTempProbesEachDirectory) {
    TempDir work;
    ::mkdir((work.root + "/Scratch").c_str(), 0755);
    // Also written with a backslash, so the probe has to resolve both the separator and the letter
    // case.
    const std::string good = work.root + "\\scratch";  // not the case on disk, found all the same

    {
        Loaded l("T\r\nSET TEMP = " + good + "\r\n");
        EXPECT_FALSE(l.out.fatal);
        // The setting keeps the path as the user wrote it, not as it is spelled on disk.
        EXPECT_EQ(l.s.temp_dir, good);
    }
    {
        // The probe makes a file of its own and removes it: a link named
        // trash.txt is not followed, and nothing is left behind.
        work.write("Scratch/victim.txt", "fifteen bytes\r\n");
        // If the probe opened trash.txt by name, it would write through this link into victim.txt.
        ASSERT_EQ(::symlink((work.root + "/Scratch/victim.txt").c_str(),
                            (work.root + "/Scratch/trash.txt").c_str()),
                  0);
        Loaded l("T\r\nSET TEMP = " + good + "\r\n");
        EXPECT_FALSE(l.out.fatal);
        struct stat st;
        ASSERT_EQ(::stat((work.root + "/Scratch/victim.txt").c_str(), &st), 0);
        // "fifteen bytes" is 13 bytes and CR LF makes 15, so an unchanged size shows that the
        // link's target was not written over.
        EXPECT_EQ(st.st_size, 15);
        // Two entries are left, victim.txt and the link. The -A option counts names that begin
        // with a dot too, so a hidden leftover would also show.
        EXPECT_EQ(std::system(("test $(ls -A '" + work.root + "/Scratch' | wc -l) -eq 2").c_str()), 0);
    }
    {
        // A bad first line ends loading even though a later line names a good directory.
        Loaded l("T\r\nSET TEMP = " + work.root + "\\nowhere\r\nSET TEMP = " + good +
                 "\r\nWEBBROWSER = B\r\n");
        // A failed probe is fatal at once: the good directory on the next line is not tried, and
        // the browser line after it is not read.
        EXPECT_TRUE(l.out.fatal);
        EXPECT_EQ(l.s.browser_path, "");
        // The message starts with the path as written in the file, backslash included.
        EXPECT_EQ(l.out.fatal_message,
                  work.root + "\\nowhere" +
                      " is specified in this INI file as your Temp directory  but does not exist, the disk "
                      "is full, it is write protected, or you do not have priviledge to access that "
                      "folder. \r\n\r\nPlease correct the problem and re-start Rummix.\r\n\r\n You may want "
                      "to try SET TEMP = SYSTEM ");
    }
    {
        // SYSTEM is never probed.
        Loaded l("T\r\nSET TEMP = SYSTEM\r\n", work.root + "/missing");
        // The directory passed in does not exist, so a probe would have failed; it is taken over
        // as it is.
        EXPECT_FALSE(l.out.fatal);
        EXPECT_EQ(l.s.temp_dir, work.root + "/missing");
    }
}

TEST(ConfigLoader, FileFoundWhateverItsLetterCase) {
    TempDir d;
    d.write("Rummix.Ini", "T\r\nWEBBROWSER = found\r\n");
    Settings s;
    // The name asked for differs in case from the one on disk, so an exact lookup would miss it on
    // a file system that tells the cases apart.
    LoadOutcome out = config::load(d.root + "\\RUMMIX.INI", s, "");
    EXPECT_FALSE(out.read_error);
    EXPECT_EQ(s.browser_path, "found");

    Settings untouched;
    out = config::load(d.root + "\\missing\\RUMMIX.INI", untouched, "");
    // A missing directory gives the same error number as a missing file.
    EXPECT_EQ(out.read_error.number, err::FileNotFound);
}

TEST(ConfigLoader, ShippedFileGivesTheDefaults) {
    Settings s;
    // The source directory comes from the build, so the test reads the file in the source tree and
    // not an installed copy.
    LoadOutcome out = config::load(std::string(RUMMIX_SOURCE_DIR) + "/dist/RUMMIX.INI", s, "/sys/tmp");
    EXPECT_FALSE(out.read_error);
    EXPECT_FALSE(out.fatal);
    EXPECT_TRUE(out.errors.empty());
    // An empty text here means that no shipped value is raised, replaced or remarked on.
    EXPECT_EQ(out.notes, "");
    Settings expected;
    // The temp directory has no default of its own, so the shipped file has to name SYSTEM for
    // this value to appear.
    expected.temp_dir = "/sys/tmp";
    // The desktop's opener stands for the browser, word processor and spreadsheet.
    expected.browser_path = expected.word_path = expected.excel_path = "xdg-open";
    // A default changed in Settings must be changed in the shipped file too if that file names the
    // key, or this comparison fails.
    EXPECT_EQ(config::show_settings(s), config::show_settings(expected));
}
