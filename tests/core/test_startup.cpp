#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/app/startup.h"
#include "temp_dir.h"

using namespace rummix;
using rummix::test::TempDir;

namespace {

EnvironmentEntry env_of(std::vector<std::string> entries) {
    // Entries count from 1, and a number outside the list gives an empty string, which the scan
    // takes as the end of the environment. The list is captured by copy because the parameter is
    // gone by the time the function is called.
    return [entries](int n) { return n >= 1 && n <= static_cast<int>(entries.size()) ? entries[n - 1] : ""; };
}

}  // namespace

TEST(Startup, SystemTempFromEnvironment) {
    struct Case {
        std::vector<std::string> env;
        std::string expected;
    } cases[] = {
        {{"HOME=/home/u", "TMPDIR=/tmp"}, ""},             // no TEMP entry at all
        {{"FULTEMP=/a", "TEMP=/b"}, "/b"},                 // FULTEMP entries are passed over
        {{"MYFULTEMPX=/a", "Temp=  c:\\Tmp"}, "c:\\Tmp"},  // name's case ignored, path's kept
        {{"HOME=/h", "", "TEMP=/late"}, ""},               // an empty entry ends the scan
        {{"XTEMP=/x=y", "TEMP=/t"}, "/x=y"},               // substring match, value after first "="
        {{}, ""},
    };
    // The third case shows both halves of the rule: blanks after the "=" are dropped, so "
    // c:\\Tmp" gives "c:\\Tmp", while the letter case of the path stays.
    for (const auto& c : cases) EXPECT_EQ(system_temp_from_environment(env_of(c.env)), c.expected);
}

TEST(Startup, WhereIsRummixFindsConfigurationInAnyLetterCase) {
    TempDir d;
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the search for it. Its mixed-case name is what the search has to match.
    std::ofstream(d.root + "/Rummix.Ini") << "title\r\n";
    auto found = Where_Is_Rummix(d.root, env_of({"PATH=/bin"}));
    EXPECT_EQ(found.found_dir, d.root);
    EXPECT_EQ(found.system_temp_dir, d.root);  // no TEMP entry: the run directory
    EXPECT_TRUE(found.message.empty());

    // With a TEMP entry the run directory is no longer used as the temporary directory.
    found = Where_Is_Rummix(d.root, env_of({"TEMP=/var/tmp"}));
    EXPECT_EQ(found.system_temp_dir, "/var/tmp");
}

TEST(Startup, WhereIsRummixWithoutConfiguration) {
    TempDir d;
    auto found = Where_Is_Rummix(d.root, env_of({}));
    EXPECT_EQ(found.found_dir, "");
    EXPECT_EQ(found.system_temp_dir, d.root);
    // The text names the directory that was searched, so it is built from d.root; found_dir stays
    // empty while the temporary directory still falls back to the run directory.
    EXPECT_EQ(found.message, "Oops ! No RUMMIX.INI file in directory:   " + d.root +
                                 "\r\nYou are missing important settings and file locations. \r\n"
                                 "Some operations will not work properly.\r\n\r\n"
                                 "rummix.ini should be in the directory with the program's EXE.");
    EXPECT_EQ(missing_config_note("\\RUMMIX.INI"),
              "Missing initialization file: \\RUMMIX.INI  While loading. \r\n");
}

TEST(Startup, ProgramDirectoryAndTarget) {
    // Paths keep their letter case: /opt/Rummix and /opt/rummix may both exist.
    EXPECT_EQ(program_directory_from("/opt/Rummix"), "/opt/Rummix");
    // Everything up to the first "=" goes, then the blanks after it; the second "=" belongs to the
    // path and stays.
    EXPECT_EQ(program_directory_from("x=  /opt/a=b"), "/opt/a=b");
    EXPECT_EQ(program_directory_from(""), "");
    EXPECT_EQ(default_target_path("/opt/Rummix"), "/opt/Rummix/save.rmx");
    // The file name is joined on with a slash even when the directory is empty, which gives a path
    // in the root directory.
    EXPECT_EQ(default_target_path(""), "/save.rmx");
}

TEST(Startup, CommandLineSource) {
    // Leading blanks go, but the letter case is kept, since it matters to the file system.
    EXPECT_EQ(command_line_source("  C:\\Data\\Notes.TXT"), "C:\\Data\\Notes.TXT");
    EXPECT_EQ(command_line_source("/tmp/My File.txt  "),
              "/tmp/My File.txt  ");  // inner and trailing blanks kept
    EXPECT_EQ(command_line_source("   "), "");
}

TEST(Startup, ButtonCaptions) {
    struct Case {
        const char* path;
        const char* caption;
    } cases[] = {
        {"c:\\data\\archive.2023.log", "ARCHIVE.20"},
        {"c:\\data\\readme", ""},
        {"c:\\temp\\temp.rmx", "TEMP"},
        {"c:\\data\\phone.list.txt", "PHONE.LIST"},
        {"File07", ""},
        {"notes.txt", "NOTES"},
        {"c:\\dir.d\\plain", ""},                      // only the name after the last backslash counts
        {"/home/me/data/addresses.txt", "ADDRESSES"},  // slashes separate as well
        {"/srv/logs.d/plain", ""},
        {"c:\\mixed/dir\\notes.data.txt", "NOTES.DATA"},
        {"", ""},
    };
    // The caption is the name without its last extension, in capitals, cut to ten characters:
    // archive.2023.log becomes ARCHIVE.2023, then ARCHIVE.20. A name with no dot gives no caption.
    for (const auto& c : cases) EXPECT_EQ(startup_caption(c.path), c.caption) << c.path;
}

TEST(Startup, StatusPanels) {
    AppState s;
    s.program_dir = "/OPT/RUMMIX";
    s.settings.temp_dir = "/TMP";
    auto p = startup_status_panels(s);
    const char* texts[] = {"Lines: ", "%Done: ",           "Time: ",    "Found:", "Mode: Text/Normal",
                           "Bank 1",  "Path: /OPT/RUMMIX", "Temp: /TMP"};
    const int widths[] = {1500, 1000, 1200, 1700, 1800, 800, 4200, 4200};
    // Text and width are matched by position, so the order of the panels is part of what is
    // checked.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(p[i].text, texts[i]);
        EXPECT_EQ(p[i].width_twips, widths[i]);
    }
    s.settings.auto_detect = true;
    // Panel 4 is the mode. Text mode ends in /Normal or /Auto, while CSV gains /Auto with
    // detection on and no suffix with it off.
    EXPECT_EQ(startup_status_panels(s)[4].text, "Mode: Text/Auto");
    // After a re-read the mode chosen before is still in force.
    s.csv_mode = true;
    EXPECT_EQ(startup_status_panels(s)[4].text, "Mode: CSV/Auto");
    s.settings.auto_detect = false;
    EXPECT_EQ(startup_status_panels(s)[4].text, "Mode: CSV");
    // CSV is cleared before sentence mode is set, so this test says nothing about which wins when
    // both are on.
    s.csv_mode = false;
    s.sentence_mode = true;
    EXPECT_EQ(startup_status_panels(s)[4].text, "Mode: Sentence");
}

TEST(Startup, ColoursAndFaces) {
    EXPECT_EQ(background_colour(10), 0x00C0FFC0u);
    EXPECT_EQ(background_colour(9), 0x00FFFFC0u);
    EXPECT_EQ(background_colour(8), 0x00C0FFFFu);
    EXPECT_EQ(background_colour(7), 0x00C0E0FFu);
    // A choice outside 7 to 10 gets the same colour as 10.
    EXPECT_EQ(background_colour(3), 0x00C0FFC0u);

    EXPECT_EQ(face_family("TIMES"), "Times New Roman");
    EXPECT_EQ(face_family("courier new"), "Courier New");
    // Two names contain "courier new" when letter case is ignored; the later one is picked, in its
    // own spelling.
    EXPECT_EQ(pick_results_face({"A", "Courier New", "x courier new bold", "B"}), "x courier new bold");
    // With no Courier New among them, the first face in the list is taken.
    EXPECT_EQ(pick_results_face({"DejaVu Sans", "Liberation Mono"}), "DejaVu Sans");
    EXPECT_EQ(pick_results_face({}), "");
}

TEST(Startup, PercentGeometry) {
    // Zero percent means no geometry is set, so the result is empty.
    EXPECT_FALSE(percent_geometry(0, 15360, 11520, 10, 10));
    auto g = percent_geometry(75, 15360, 11520, 30, 40);
    // The checks below read through the result, so an empty one must stop the test here.
    ASSERT_TRUE(g);
    // The window takes 75 percent of the screen: 15360 * 0.75 = 11520 wide and 11520 * 0.75 = 8640
    // high. The last two arguments come back as left and top.
    EXPECT_EQ(g->window_width, 11520);
    EXPECT_EQ(g->window_height, 8640);
    EXPECT_EQ(g->pad_height, 4190);
    EXPECT_EQ(g->pad_width, 11190);
    EXPECT_EQ(g->header_width, 10935);
    EXPECT_EQ(g->header_height, 400);
    EXPECT_EQ(g->window_left, 30);
    EXPECT_EQ(g->window_top, 40);
}

TEST(Startup, ErrorMessage) {
    AppState s;
    s.program_dir = "/OPT/R";
    s.run_dir = "/opt/r";
    EXPECT_EQ(startup_error_message(Error::of(53), s),
              "Error #  53\r\nFile not found\r\nLoad Rummix Main Form\r\non line#      ");
    // The third argument is the line number put at the end; without it the text stops after the
    // blanks.
    EXPECT_EQ(startup_error_message(Error::of(53), s, "200"),
              "Error #  53\r\nFile not found\r\nLoad Rummix Main Form\r\non line#      200");
    // Error 76 has a text of its own, which shows both the program directory and the run
    // directory.
    EXPECT_EQ(startup_error_message(Error::of(76), s),
              "Path to INI file does not match environment parameter /OPT/R.\r\n"
              "or possibly a bad INI file. \r\ncalling path was: /opt/r\r\n");
}

TEST(Startup, ResetKeepsWhatHasNoStartValue) {
    AppState s;
    // Each field gets a value unlike its start value, so that a field that was reset can be told
    // from one that was kept.
    s.settings.temp_dir = "/T";
    s.settings.browser_path = "/usr/bin/b";
    s.settings.buttons[4].header = "NAME PHONE";
    s.settings.buttons[4].path = "c:\\x.txt";
    s.settings.buttons[4].help = "mine";
    s.settings.colour_choice = 7;
    s.settings.font_size = 14;
    s.settings.status_interval = 9;
    s.settings.engines[Dogpile] = false;
    s.source_path = "/data/a.txt";
    s.csv_mode = true;
    s.current_bank = 3;
    s.search_to_end = true;
    s.endings.question = false;
    s.printer_font = "Arial";
    s.printer_font_size = 14;

    reset_to_start_values(s);

    EXPECT_EQ(s.settings.temp_dir, "/T");
    EXPECT_EQ(s.settings.browser_path, "/usr/bin/b");
    EXPECT_EQ(s.settings.buttons[4].header, "NAME PHONE");
    EXPECT_EQ(s.source_path, "/data/a.txt");
    EXPECT_TRUE(s.csv_mode);

    // Only part of a button is reset: its header was kept above, while path and help go back. The
    // default name counts from 1, so index 4 gives File05.
    EXPECT_EQ(s.settings.buttons[4].path, "File05");
    EXPECT_EQ(s.settings.buttons[4].help, kUnassignedHelp);
    EXPECT_EQ(s.settings.colour_choice, 10);
    EXPECT_FALSE(s.settings.font_size);
    EXPECT_EQ(s.settings.status_interval, 50);
    EXPECT_TRUE(s.settings.engines[Dogpile]);
    EXPECT_EQ(s.current_bank, 1);
    EXPECT_FALSE(s.search_to_end);
    EXPECT_TRUE(s.endings.question);
    EXPECT_EQ(s.printer_font, "Courier New");
    EXPECT_EQ(s.printer_font_size, 9);
}
