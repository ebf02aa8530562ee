// The file buttons, the header probe, the SOURCE box's change rule and the
// transfer of the results to the target file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "core/app/state.h"
#include "core/config/loader.h"
#include "core/files/file_buttons.h"
#include "core/files/header_probe.h"
#include "core/files/source_target.h"
#include "temp_dir.h"

using namespace rummix;
using namespace rummix::files;
using rummix::test::TempDir;

namespace {

// A small tmpfs at d/mnt (only as root); false when none can be had. The
// directory's removal detaches it.
bool mount_tmpfs(const TempDir& d, const std::string& options) {
    if (::geteuid() != 0) return false;
    ::mkdir(d.path("mnt").c_str(), 0755);
    return ::mount("tmpfs", d.path("mnt").c_str(), "tmpfs", 0, options.c_str()) == 0;
}

const std::string kOpening(const std::string& path) {
    return "Opening File=" + path + "  To look for possible Header\r\n";
}

}  // namespace

TEST(HeaderProbe, ControlCharacters) {
    EXPECT_FALSE(Has_ControlChars(""));
    EXPECT_FALSE(Has_ControlChars("a\tb\tc\td"));
    EXPECT_TRUE(Has_ControlChars("a\tb\tc\td\x01"));
    EXPECT_TRUE(Has_ControlChars(std::string("\0\0\0\0", 4)));
    EXPECT_FALSE(
        Has_ControlChars("\x1f\x1f\x1f \x7f\xc3\xa9"));  // 127 and bytes above it are no control characters
}

TEST(HeaderProbe, FindsTheHeaderLine) {
    const std::string long_line(300, 'x');
    const std::string ok_258 = std::string(258, 'y');
    std::string thirty_short;
    for (int i = 1; i <= 30; ++i) thirty_short += "l" + std::to_string(i) + "\r\n";
    std::string utf8_258;
    for (int i = 0; i < 258; ++i) utf8_258 += "\xc3\xa9";  // 258 characters in 516 bytes
    struct Case {
        const char* what;
        std::string content;
        std::string header;
        bool control_note;
    } cases[] = {
        {"short line then titles", "abc\r\nName,Phone,Street\r\nx\r\n", "Name,Phone,Street", false},
        {"two one-letter lines", "a\r\nb\r\n", "b", false},
        {"ends without a line end", "a\r\nb", "b", false},
        {"last line read is the empty one", "a\r\nb\r\n\r\n", "", false},
        {"empty file", "", "", false},
        {"first line too long", long_line + "\r\nName,Phone\r\n", "", false},
        {"258 characters are allowed", ok_258 + "\r\n", ok_258, false},
        {"258 UTF-8 characters are allowed", utf8_258 + "\n", utf8_258, false},
        {"three tabs", "a\tb\tc\td\r\n", "a\tb\tc\td", false},
        {"four tabs", "a\tb\tc\td\te\r\nName,Phone\r\n", "", true},
        {"fourth control character past 1,100 bytes", "a\tb\tc\t" + std::string(1100, 'x') + "\t\r\nName\r\n",
         "", true},
        {"three control characters in a long line", "a\tb\tc\t" + long_line + "\r\nName,Phone\r\n", "",
         false},
        {"21st line of short lines", thirty_short, "l21", false},
        {"LF and CR line ends", "a\nb\rcolumn titles\n", "column titles", false},
        {"lone CR at end of buffer", "ab\rlonger line", "longer line", false},
    };
    TempDir d;
    for (const Case& c : cases) {
        const std::string p = d.write("data.txt", c.content);
        const ProbeResult r = Probe_Header(p);
        EXPECT_EQ(r.header, c.header) << c.what;
        EXPECT_TRUE(r.replace_window) << c.what;
        EXPECT_EQ(r.window_text,
                  kOpening(p) + (c.control_note ? std::string(kControlCharsText) + "\r\n\r\n" : ""))
            << c.what;
    }
}

TEST(HeaderProbe, RefusesMissingBinaryAndOddFiles) {
    TempDir d;
    ::mkdir(d.path("tools.binaries").c_str(), 0755);
    const std::string in_bin_folder = d.write("tools.binaries/notes.txt", "Name,Phone\r\n");
    const ProbeResult bin = Probe_Header(in_bin_folder);
    EXPECT_EQ(bin.header, kBadFile);
    EXPECT_FALSE(bin.replace_window);
    EXPECT_EQ(bin.window_text, std::string(kBinaryText) + "\r\n");

    for (const std::string& missing : {d.path("nothing.txt"), d.root, std::string()}) {
        const ProbeResult r = Probe_Header(missing);
        EXPECT_EQ(r.header, kBadFile) << missing;
        EXPECT_FALSE(r.replace_window);
        EXPECT_EQ(r.window_text, std::string(kNoFileText) + "\r\n");
    }

    // A path written with backslashes and a trailing backslash names the file.
    d.write("Data.TXT", "Name,Phone\r\n");
    std::string windows_like = d.root + "\\data.txt\\";
    EXPECT_EQ(Probe_Header(windows_like).header, "Name,Phone");
}

TEST(HeaderProbe, NeverWaitsAndStaysSmall) {
    TempDir d;
    // A pipe nobody writes to: refused or empty, but at once.
    ASSERT_EQ(::mkfifo(d.path("fifo").c_str(), 0644), 0);
    const ProbeResult fifo = Probe_Header(d.path("fifo"));
    EXPECT_TRUE(fifo.header.empty() || fifo.header == kBadFile);

    // Endless data without line ends, and endless control characters.
    EXPECT_EQ(Probe_Header("/dev/zero").header, "");
    // Megabytes without a line end: judged on the line's beginning.
    EXPECT_EQ(Probe_Header(d.write("one-line.txt", std::string(3 << 20, 'x'))).header, "");
    // A binary file: the control characters stop it.
    const ProbeResult bin =
        Probe_Header(d.write("photo.jpg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01", 13)));
    EXPECT_EQ(bin.header, "");
}

TEST(FileButtons, CaptionsAtAssignmentAndClickTexts) {
    struct Case {
        const char* path;
        const char* caption;
    } cases[] = {
        {"c:\\data\\phone.list.txt", "PHONE"},  // start-up gives PHONE.LIST
        {"c:\\data\\addresses.txt", "ADDRESSES"},
        {"/home/ann/Notes/readme", "README"},  // no dot: the name is kept (start-up: empty)
        {"c:\\data\\", ""},
        {"/home/ann/.profile", ""},
        {"c:\\a\\verylongname.txt", "VERYLONGNA"},
        {"c:\\a\\abcdefghijk.txt", "ABCDEFGHIJ"},
        {"plain.txt", "PLAIN"},
        {"/d/abcdefghi\xc3\xa9.txt", "ABCDEFGHI"},  // ten bytes, but never half a character
    };
    for (const Case& c : cases) EXPECT_EQ(Button_Caption(c.path), c.caption) << c.path;

    EXPECT_EQ(click_location(9), "File09 Button_Click ");
    for (int n : {10, 11, 12, 13, 14, 16}) EXPECT_EQ(click_location(n), "File Button_Click ");
    EXPECT_EQ(click_location(15), "File15 Button_Click ");
    EXPECT_EQ(click_location(40), "File40 Button_Click ");
    EXPECT_EQ(click_error_message(Error::of(53), "File07 Button_Click "),
              "Error #  53\r\nFile not found\r\nFile07 Button_Click \r\nCheck the setting in  the rummix.ini "
              "file.");

    EXPECT_EQ(header_to_show("NAME  PHONE"), "NAME  PHONE");
    EXPECT_EQ(header_to_show(" NO HEADER"), "");
    EXPECT_EQ(header_to_show("xxNO HEADERxx"), "");
    EXPECT_EQ(header_to_show("no header"), "no header");
    EXPECT_EQ(fold_to_one_line("first\r\nsecond\nthird\r"), "first second third");
}

TEST(FileButtons, ReadableFileDate) {
    TempDir d;
    Error e;
    EXPECT_FALSE(readable_file_date(d.write("a.txt", "x"), e).empty());
    EXPECT_FALSE(e);
    struct Case {
        std::string path;
        int number;
    } cases[] = {{d.path("none.txt"), 53}, {d.root, 75}, {"File07", 53}};
    for (const Case& c : cases) {
        Error err;
        EXPECT_EQ(readable_file_date(c.path, err), "") << c.path;
        EXPECT_EQ(err.number, c.number) << c.path;
    }
    if (::geteuid() != 0) {
        const std::string locked = d.write("locked.txt", "x");
        ::chmod(locked.c_str(), 0);
        Error err;
        readable_file_date(locked, err);
        EXPECT_EQ(err.number, 70);
    }
}

// A compressed source's date is the file's own, not the one its gzip header
// keeps for the file it was made from.
TEST(FileButtons, CompressedSourceDateIsTheFilesOwn) {
    TempDir d;
    // An empty gzip member whose header says 09-09-2001.
    const std::string path = d.write("app.log.1.gz", std::string("\x1f\x8b\x08\x00\x00\xca\x9a\x3b\x00\x03"
                                                                 "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                                                                 20));
    std::tm tm{};
    tm.tm_year = 2020 - 1900;
    tm.tm_mon = 1;
    tm.tm_mday = 2;
    tm.tm_hour = 12;
    tm.tm_min = 34;
    tm.tm_sec = 56;
    tm.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    Error e;
    EXPECT_EQ(readable_file_date(path, e), "02-02-2020 12:34:56");
    EXPECT_FALSE(e);
}

TEST(FileButtons, AssignmentWritesTheConfigurationAndTheRecord) {
    TempDir d;
    d.write("RUMMIX.INI", "RUMMIX settings\r\n");
    const std::string data = d.write("phone.list.txt", "abc\r\nNAME  PHONE\r\n");
    AppState state;
    state.program_dir = d.root;

    // With a header: probed, stored, and the lines appended after a backup.
    state.prompt_text = "Phone numbers";
    state.prompt_answer = "YES";
    Assignment a = assign_file_button(state, 7, "  " + data + " ");
    ASSERT_TRUE(a.probe);
    EXPECT_EQ(a.probe->window_text, kOpening(data));
    EXPECT_EQ(a.header_bar, std::optional<std::string>("NAME  PHONE"));
    EXPECT_EQ(a.caption, std::optional<std::string>("PHONE"));
    EXPECT_EQ(d.read("rummix.bak"), "RUMMIX settings\r\n");
    EXPECT_EQ(d.read("RUMMIX.INI"),
              "RUMMIX settings\r\nFind_File07 =   " + data + " \r\n\r\n" +
                  "Help_File07_Text= Phone numbers\r\n\r\nHeader_File07 =NAME  PHONE\r\n\r\n");
    const FileButton& slot = state.settings.buttons[6];
    EXPECT_EQ(slot.path, data);
    EXPECT_EQ(slot.help, "Phone numbers");
    EXPECT_EQ(slot.header, "NAME  PHONE");

    // Without a header and without help: the old header stays, no header line.
    const std::string before = d.read("RUMMIX.INI");
    state.prompt_text.clear();
    state.prompt_answer = "NO";
    a = assign_file_button(state, 7, d.path("missing.txt"));
    EXPECT_FALSE(a.probe);
    EXPECT_EQ(a.caption, std::optional<std::string>("MISSING"));
    EXPECT_EQ(slot.help, kNoDescription);
    EXPECT_EQ(slot.header, "NAME  PHONE");
    EXPECT_EQ(d.read("RUMMIX.INI"),
              before + "Find_File07 = " + d.path("missing.txt") + "\r\n\r\nHelp_File07_Text= \r\n\r\n");

    // A missing file with the header box checked: nothing at all happens.
    const std::string unchanged = d.read("RUMMIX.INI");
    state.prompt_text = "x";
    state.prompt_answer = "YES";
    a = assign_file_button(state, 8, d.path("missing.txt"));
    EXPECT_TRUE(a.bad_file);
    EXPECT_EQ(a.probe->window_text, std::string(kNoFileText) + "\r\n");
    EXPECT_EQ(d.read("RUMMIX.INI"), unchanged);
    EXPECT_EQ(state.settings.buttons[7].help, kUnassignedHelp);

    // A failing append: help and header taken, path and caption kept.
    state.program_dir = d.path("gone");
    a = assign_file_button(state, 7, data);
    EXPECT_FALSE(a.keys.written);
    EXPECT_FALSE(a.caption);
    EXPECT_EQ(slot.path, d.path("missing.txt"));
    EXPECT_EQ(slot.help, "x");
}

TEST(FileButtons, LongAndOddHelpTextsStayOneLineTheLoaderReads) {
    TempDir d;
    d.write("RUMMIX.INI", "RUMMIX settings\r\n");
    AppState state;
    state.program_dir = d.root;
    state.prompt_text = std::string(100000, 'h') + "\x01\x02\tend";
    state.prompt_answer = "NO";
    // A path with a line break in it stays on its own line too.
    ASSERT_TRUE(assign_file_button(state, 3, "/data/two\r\nlines.txt").keys.written);

    // The help text is cut to fit in a line the loader reads.
    Settings loaded;
    const config::LoadOutcome out = config::load(d.path("RUMMIX.INI"), loaded, "/tmp");
    EXPECT_EQ(out.long_line, 0);
    EXPECT_EQ(loaded.buttons[2].help, state.prompt_text.substr(0, config::kMaxLineBytes - 18));
    EXPECT_EQ(loaded.buttons[2].path, "/data/two lines.txt");
    EXPECT_EQ(loaded.buttons[3].help, kUnassignedHelp);
}

TEST(SourceBox, CsvChangeRule) {
    struct Case {
        const char* what;
        bool auto_detect, sentence, csv_before;
        const char* text;
        bool csv_after, sentence_after;
        const char* panel;  // "" when nothing changes
    } cases[] = {
        {"csv on", true, false, false, "c:\\d\\list.csv", true, false, "CSV Mode/Auto"},
        {"mixed case", true, false, false, "/d/list.Csv", true, false, "CSV Mode/Auto"},
        {"already on stays on", true, false, true, "/d/LIST.CSV", true, false, "CSV Mode/Auto"},
        {"trailing blank", true, false, false, "/d/list.csv ", false, false, ""},
        {"off again", true, false, true, "/d/list.txt", false, false, "Text Mode/Auto"},
        {"off stays off", true, false, false, "/d/list.txt", false, false, ""},
        {"short text", true, false, true, "csv", false, false, "Text Mode/Auto"},
        {"sentence mode", true, true, false, "/d/list.csv", false, true, ""},
        {"detection off", false, false, false, "/d/list.csv", false, false, ""},
        {"detection off keeps csv", false, false, true, "/d/list.txt", true, false, ""},
    };
    for (const Case& c : cases) {
        AppState s;
        s.settings.auto_detect = c.auto_detect;
        s.sentence_mode = c.sentence;
        s.csv_mode = c.csv_before;
        const auto panel = source_change_rule(s, c.text);
        EXPECT_EQ(panel.value_or(""), c.panel) << c.what;
        EXPECT_EQ(s.csv_mode, c.csv_after) << c.what;
        EXPECT_EQ(s.sentence_mode, c.sentence_after) << c.what;
    }
}

TEST(SourceTarget, FilterEntriesShowEachDescriptionOnce) {
    const auto entries = files::filter_entries(files::kFileFilter);
    std::vector<std::string> descriptions;
    for (const auto& e : entries) descriptions.push_back(e.description);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"All Files (*.*)", "Text (*.txt)", "Rummix (*.rmx)",
                                                      "HTM (*.htm)", "Delimited (*.csv)", "Data (*.dat)"}));
    EXPECT_EQ(entries[0].patterns, std::vector<std::string>{"*"});  // every file, names without "." too
    EXPECT_EQ(entries[1].patterns, std::vector<std::string>{"*.txt"});

    const auto two = files::filter_entries("Logs|*.log; *.txt|Odd");
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].patterns, (std::vector<std::string>{"*.log", "*.txt"}));
    EXPECT_TRUE(files::filter_entries("").empty());
}

TEST(Transfer, CopyAndAppend) {
    TempDir d;
    const std::string target = d.write("Save.RMX", "old contents\r\n");
    ::chmod(target.c_str(), 0640);
    // Copy replaces without asking and keeps the permissions.
    EXPECT_FALSE(transfer_results(Transfer::CopyButton, d.root + "\\Save.RMX", "", "line 1\r\nline 2"));
    EXPECT_EQ(d.read("Save.RMX"), "line 1\r\nline 2\r\n");
    struct stat st;
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(transfer_results(Transfer::CopyMenu, target, "", ""));
    EXPECT_EQ(d.read("Save.RMX"), "\r\n");
    // Two appends leave the text twice; a missing file is made.
    for (Transfer how : {Transfer::AppendButton, Transfer::AppendMenu})
        EXPECT_FALSE(transfer_results(how, d.path("new.rmx"), "", "found"));
    EXPECT_EQ(d.read("new.rmx"), "found\r\nfound\r\n");
    // A link is followed: the file it names gets the text.
    ::symlink(target.c_str(), d.path("link.rmx").c_str());
    EXPECT_FALSE(transfer_results(Transfer::CopyButton, d.path("link.rmx"), "", "via link"));
    EXPECT_EQ(d.read("Save.RMX"), "via link\r\n");
    // Nothing else is left in the directory.
    EXPECT_EQ(d.entries(), 3);

    // A target named in another letter case than a file there is a new file
    // of that name (directories are still found whatever their case).
    ::mkdir(d.path("Out").c_str(), 0755);
    d.write("Out/notes.txt", "keep me\r\n");
    for (Transfer how : {Transfer::CopyButton, Transfer::AppendButton}) {
        ::unlink(d.path("Out/NOTES.TXT").c_str());
        EXPECT_FALSE(transfer_results(how, d.root + "/out/NOTES.TXT", "", "new"));
        EXPECT_EQ(d.read("Out/NOTES.TXT"), "new\r\n");
        EXPECT_EQ(d.read("Out/notes.txt"), "keep me\r\n");
    }
}

// The source file is never a transfer's target, whatever name the target
// gives it; the file keeps its bytes.
TEST(Transfer, RefusesTheSourceFile) {
    TempDir d;
    const std::string source = d.write("data.txt", "alpha\r\nbeta\r\n");
    ::link(source.c_str(), d.path("hard.txt").c_str());
    ::symlink(source.c_str(), d.path("soft.txt").c_str());
    d.write("other.txt", "other\r\n");
    for (const std::string& target :
         {source, d.path("hard.txt"), d.path("soft.txt"), d.root + "/./data.txt"}) {
        EXPECT_TRUE(target_is_source(source, target)) << target;
        for (Transfer how :
             {Transfer::CopyButton, Transfer::CopyMenu, Transfer::AppendButton, Transfer::AppendMenu}) {
            const Error e = transfer_results(how, target, source, "alpha\r\n");
            EXPECT_EQ(e.number, 75) << target;
            EXPECT_EQ(e.description, target + ": input file is also the output");
        }
    }
    EXPECT_EQ(d.read("data.txt"), "alpha\r\nbeta\r\n");
    // Another file, a file yet to be made, or no source at all: written.
    EXPECT_FALSE(target_is_source(source, d.path("other.txt")));
    EXPECT_FALSE(target_is_source(source, d.path("new.txt")));
    EXPECT_FALSE(target_is_source("", d.path("other.txt")));
    EXPECT_FALSE(transfer_results(Transfer::CopyButton, d.path("other.txt"), source, "x"));
    EXPECT_EQ(d.read("other.txt"), "x\r\n");
}

// The bytes of the results window: the results as found where the window
// still shows them, the window's text as UTF-8 elsewhere.
TEST(Transfer, WindowBytes) {
    const ParagraphOrigin cafe{"caf\xE9", "\r\n", 1};     // a Windows-1252 line
    const ParagraphOrigin first{"a", "\xE2\x80\xA9", 7};  // a UTF-8 line broken by U+2029 ...
    const ParagraphOrigin second{"b", "\r\n", 8};         // ... and its second paragraph
    const std::string cafe_text = "caf\xC3\xA9";
    struct Case {
        const char* what;
        std::vector<WindowParagraph> window;
        std::string bytes;
    } cases[] = {
        {"as found",
         {{cafe_text, &cafe}, {"ok", nullptr}, {"a", &first}, {"b", &second}, {"", nullptr}},
         "caf\xE9\r\nok\r\na\xE2\x80\xA9"
         "b\r\n"},
        {"edited line", {{"cafe", &cafe}}, "cafe"},
        {"typed line", {{cafe_text, nullptr}}, cafe_text},
        // A stamp or Enter at the start of a line leaves the origin above it.
        {"stamp above", {{"stamp", &cafe}, {cafe_text, nullptr}}, "stamp\r\ncaf\xE9"},
        {"lines typed above",
         {{"", &cafe}, {"typed", nullptr}, {cafe_text, nullptr}},
         "\r\ntyped\r\ncaf\xE9"},
        {"carried no further than a shown origin",
         {{"x", &cafe}, {"b", &second}, {cafe_text, nullptr}},
         "x\r\nb\r\n" + cafe_text},
        {"halves apart", {{"a", &first}, {"typed", nullptr}, {"b", &second}}, "a\r\ntyped\r\nb"},
        {"second half gone", {{"a", &first}, {"ok", nullptr}}, "a\r\nok"},
        {"empty window", {{"", nullptr}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(window_bytes(c.window), c.bytes) << c.what;
}

TEST(Transfer, FailuresLeaveTheTargetWhole) {
    TempDir d;
    struct Case {
        std::string path;
        int number;
    } cases[] = {{d.path("no/such/dir/save.rmx"), 76}, {d.root, 75}, {"", 52}};
    for (const Case& c : cases)
        for (Transfer how : {Transfer::CopyButton, Transfer::AppendMenu})
            EXPECT_EQ(transfer_results(how, c.path, "", "text").number, c.number) << c.path;

    EXPECT_EQ(transfer_message(Transfer::CopyButton, Error::of(76)), "Path not found\r\n");
    EXPECT_EQ(transfer_message(Transfer::CopyMenu, Error::of(61)), "Disk full\r\nMenuFileCopy2Traget");
    EXPECT_EQ(transfer_message(Transfer::AppendMenu, Error::of(70)),
              "Permission denied\r\nin Module File_Append_Click");
    EXPECT_EQ(transfer_message(Transfer::AppendButton, Error::of(70)),
              "Permission denied\r\n Command8 - Append File Click");
    EXPECT_STREQ(transfer_location(Transfer::CopyButton), " Cpy2Trgt_Click ");
}

TEST(Transfer, FullAndReadOnlyFileSystems) {
    TempDir d;
    if (!mount_tmpfs(d, "size=64k")) GTEST_SKIP() << "needs root to mount a small tmpfs";
    const std::string target = d.path("mnt/save.rmx");
    std::ofstream(target, std::ios::binary) << "precious\r\n";
    const std::string big(200 * 1024, 'r');
    EXPECT_EQ(transfer_results(Transfer::CopyButton, target, "", big).number, 61);
    EXPECT_EQ(d.read("mnt/save.rmx"), "precious\r\n");
    EXPECT_EQ(transfer_results(Transfer::AppendButton, target, "", big).number, 61);
    EXPECT_EQ(d.read("mnt/save.rmx"), "precious\r\n");
    EXPECT_EQ(std::system(("test $(ls -A '" + d.path("mnt") + "' | wc -l) -eq 1").c_str()), 0);

    ASSERT_EQ(::mount("tmpfs", d.path("mnt").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    EXPECT_EQ(transfer_results(Transfer::CopyButton, target, "", "x").number, 70);
    EXPECT_EQ(transfer_results(Transfer::AppendMenu, target, "", "x").number, 70);
    EXPECT_EQ(d.read("mnt/save.rmx"), "precious\r\n");
}
