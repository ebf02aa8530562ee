/*
 * Checks the code that adds lines to the configuration file and backs it up, by running it on real
 * files in a temporary directory. Settings go to disk through append_config() or
 * Update_ButtonKeys(), then come back through load() into a Settings or are compared byte for
 * byte. The failure tests take away the file, the permission or the room to write, then read the
 * files again to see that the old content is still there. An Error tests true on failure, so
 * EXPECT_FALSE around such a call means that it worked.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/text.h"
#include "core/config/loader.h"
#include "core/config/show.h"
#include "core/config/writer.h"
#include "temp_dir.h"

using namespace rummix;
using namespace rummix::config;
using rummix::test::TempDir;

namespace {

// Limits the size of files this process may write, for the test's lifetime.
struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes) {
        // Past the limit the system sends SIGXFSZ, which by default ends the process. Once
        // ignored, the write fails with an error that the tested code can report. The destructor
        // restores the limit but leaves the signal ignored.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit
        // again, so lowering that too would keep the destructor from restoring it.
        rlimit l = old;
        l.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old); }
};

}  // namespace

TEST(ConfigWriter, EveryWriterRoundTrips) {
    TempDir d;
    ::mkdir((d.root + "/Scratch").c_str(), 0755);
    // A first line that is plain text, not a setting; the load below must still report no errors.
    d.write("RUMMIX.INI", "RUMMIX settings\r\n");
    // The directory is made as Scratch but named here in capitals after a backslash. The load must
    // raise no error and keep the text as written.
    const std::string temp = d.root + "\\SCRATCH";

    // Starts with every engine off. A fresh Settings has some engines on, so the comparison after
    // the load holds only if FALSE lines are written and read too.
    std::array<bool, EngineCount> engines{};
    engines[Yahoo] = true;
    engines[Lycos] = true;
    std::vector<std::string> lines = {
        set_temp_line(temp),
        status_interval_line(2000),
        csv_spacing_line("7"),
        sentence_extension_line("TXT"),
        auto_detect_line(true),
        highlight_terms_line(false),
        winword_line("C:\\OFFICE\\WORD.EXE"),
        excel_line("C:\\OFFICE\\XL.EXE"),
        webbrowser_line("C:\\NET\\BROWSE.EXE"),
        do_not_show_tips_line(),
    };
    for (const auto& l : engine_lines(engines)) lines.push_back(l);
    ASSERT_FALSE(append_config(d.root, lines));
    // Button numbers are text counted from 1, so "07" is read back from buttons[6]. "YES" stores
    // the header as well, which comes back in capitals with its two inner spaces kept.
    auto r =
        Update_ButtonKeys(d.root, "07", "C:\\Data\\Big File.TXT", "Prices for Spring", "YES", "Name  Street");
    EXPECT_TRUE(r.written);
    EXPECT_FALSE(r.backup_error);

    Settings s;
    LoadOutcome out = load(config_path(d.root), s, "");
    EXPECT_FALSE(out.fatal);
    EXPECT_TRUE(out.errors.empty());
    EXPECT_EQ(s.temp_dir, temp);
    EXPECT_EQ(s.status_interval, 2000);
    EXPECT_EQ(s.csv_spacing, 7);
    EXPECT_EQ(s.sentence_extension, "TXT");
    EXPECT_TRUE(s.auto_detect);
    EXPECT_FALSE(s.highlight_terms);
    EXPECT_EQ(s.word_path, "C:\\OFFICE\\WORD.EXE");
    EXPECT_EQ(s.excel_path, "C:\\OFFICE\\XL.EXE");
    EXPECT_EQ(s.browser_path, "C:\\NET\\BROWSE.EXE");
    EXPECT_FALSE(s.show_tips);
    EXPECT_EQ(s.engines, engines);
    EXPECT_EQ(s.buttons[6].path, "C:\\Data\\Big File.TXT");
    EXPECT_EQ(s.buttons[6].help, "Prices for Spring");
    EXPECT_EQ(s.buttons[6].header, "NAME  STREET");

    // The flag writers that turn things back on, and a second assignment without a header:
    // the later path wins and the earlier header stays in force.
    ASSERT_FALSE(
        append_config(d.root, {do_show_tips_line(), auto_detect_line(false), highlight_terms_line(true)}));
    // "NO" keeps the last argument out of the file. The empty help text does count: it replaces
    // "Prices for Spring".
    r = Update_ButtonKeys(d.root, "07", "c:\\other.txt", "", "NO", "IGNORED");
    EXPECT_TRUE(r.written);
    Settings again;
    load(config_path(d.root), again, "");
    EXPECT_TRUE(again.show_tips);
    EXPECT_FALSE(again.auto_detect);
    EXPECT_TRUE(again.highlight_terms);
    EXPECT_EQ(again.buttons[6].path, "c:\\other.txt");
    EXPECT_EQ(again.buttons[6].help, "");
    EXPECT_EQ(again.buttons[6].header, "NAME  STREET");
}

TEST(ConfigWriter, ExactBytesAppended) {
    TempDir d;
    d.write("RUMMIX.INI", "T\r\n");
    // The last two flags are false and true, yet the last two lines expected below are TRUE and
    // FALSE: Thunderstone is written before Lycos although its flag comes after.
    std::array<bool, EngineCount> engines{true, false, true, false, true, false, true};
    ASSERT_FALSE(append_config(d.root, {set_temp_line("C:\\TMP"), status_interval_line(75)}));
    ASSERT_FALSE(append_config(d.root, engine_lines(engines)));
    EXPECT_EQ(d.read("RUMMIX.INI"),
              "T\r\n"
              "SET TEMP = C:\\TMP\r\n\r\n"
              "STATUSBARCHANGESONLINESEQUAL =75\r\n\r\n"
              "SEARCHENGINE_DOGPILE = TRUE\r\n"
              "SEARCHENGINE_YAHOO = FALSE\r\n"
              "SEARCHENGINE_ALTAVISTA = TRUE\r\n"
              "SEARCHENGINE_GO2NET = FALSE\r\n"
              "SEARCHENGINE_WEBCRAWLER = TRUE\r\n"
              "SEARCHENGINE_THUNDERSTONE = TRUE\r\n"
              "SEARCHENGINE_LYCOS = FALSE\r\n");
}

TEST(ConfigWriter, AppendFindsTheFileWhateverItsCaseAndCreatesRummixIni) {
    TempDir d;
    d.write("rummix.ini", "T\r\n");
    ASSERT_FALSE(append_config(d.root, {"Do_ShowTips"}));
    EXPECT_EQ(d.read("rummix.ini"), "T\r\nDo_ShowTips\r\n");
    // On a file system that tells case apart, an exact match on the name would have made a second
    // file here.
    EXPECT_FALSE(std::filesystem::exists(d.path("RUMMIX.INI")));

    TempDir empty;
    ASSERT_FALSE(append_config(empty.root, {"first"}));
    EXPECT_EQ(empty.read("RUMMIX.INI"), "first\r\n");
}

TEST(ConfigWriter, BakIniCopiesBytesAndReplaces) {
    TempDir d;
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The 14 bytes are the 13 written out plus the literal's closing zero.
    const std::string bytes = std::string("T\r\nA\0B\xff\r\nlast", 14);
    d.write("Rummix.INI", bytes);
    d.write("rummix.bak", "an older and much longer backup that must be replaced entirely");
    ::chmod((d.root + "/rummix.bak").c_str(), 0600);
    EXPECT_FALSE(Bak_ini(d.root));
    EXPECT_EQ(d.read("rummix.bak"), bytes);
    EXPECT_EQ(d.entries(), 2);  // no temporary file left behind

    // A backup already there keeps its permission bits; a new one takes the
    // configuration file's, less the umask.
    struct stat st;
    ::stat((d.root + "/rummix.bak").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::unlink((d.root + "/rummix.bak").c_str());
    ::chmod((d.root + "/Rummix.INI").c_str(), 0664);
    // Set here so that the result does not depend on the caller's umask: 0664 less 022 gives 0644.
    const mode_t umask_before = ::umask(022);
    EXPECT_FALSE(Bak_ini(d.root));
    ::umask(umask_before);
    ::stat((d.root + "/rummix.bak").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(ConfigWriter, BakIniFailureLeavesThePreviousBackupWhole) {
    TempDir d;
    d.write("rummix.bak", "previous");
    Error e = Bak_ini(d.root);  // no configuration file
    EXPECT_EQ(e.number, err::FileNotFound);
    EXPECT_EQ(bak_ini_message(e), "Error #  53\r\nFile not found\r\nFunction Bak_ini() in Rummix's Main ");
    EXPECT_EQ(d.read("rummix.bak"), "previous");

    // A copy that cannot be written whole: the old backup stays, no partial file is left.
    d.write("RUMMIX.INI", std::string(4096, 'x'));
    {
        // Room for 1000 of the 4096 bytes, so the copy breaks off part-way rather than at the
        // start.
        FileSizeLimit limit(1000);
        EXPECT_TRUE(Bak_ini(d.root));
    }
    EXPECT_EQ(d.read("rummix.bak"), "previous");
    EXPECT_EQ(d.entries(), 2);
}

TEST(ConfigWriter, FailedAppendLosesNothingAndLeavesNoHalfLine) {
    TempDir d;
    const std::string before = "T\r\nWEBBROWSER = A\r\n";
    d.write("RUMMIX.INI", before);
    {
        // The old content is 19 bytes and the limit 29, so ten bytes of the new line could still
        // reach the file. Those must be gone afterwards.
        FileSizeLimit limit(before.size() + 10);
        EXPECT_TRUE(append_config(d.root, {webbrowser_line("C:\\A\\VERY\\LONG\\PATH\\BROWSER.EXE")}));
    }
    EXPECT_EQ(d.read("RUMMIX.INI"), before);

    // In a directory that does not exist both steps fail, and each reports its own error:
    // backup_error for the copy, append_error for the new lines.
    auto r = Update_ButtonKeys(d.root + "/missing", "01", "x", "y", "NO", "");
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.backup_error.number, err::FileNotFound);
    EXPECT_EQ(update_button_keys_message(r.append_error),
              r.append_error.description + " while trying to backup or update rummix's INI file.");
}

TEST(ConfigWriter, FailedAppendNeverCutsAnotherWritersLine) {
    // Another running instance appends its lines while every append here
    // fails (this process may not write past the file's first bytes): none
    // of the other's lines is lost.
    TempDir d;
    d.write("RUMMIX.INI", "T\r\n");
    const std::string ini = d.root + "/RUMMIX.INI";
    constexpr int kLines = 20000;
    // Forked before the limit is set, so the child can write freely while the parent cannot.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = ::open(ini.c_str(), O_WRONLY | O_APPEND);
        for (int i = 0; i < kLines; ++i) {
            // Each line goes out in one write() on a descriptor opened with O_APPEND, so it lands
            // whole at the current end of the file.
            const std::string line = "Help_File01_Text= other " + std::to_string(i) + "\r\n";
            // _exit() ends the child without running the test framework's exit code a second time.
            if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0, failures = 0;
    {
        // Three bytes is just the length of "T\r\n", so no append made here can add anything.
        // Cutting the file back to an earlier length after a failure would drop lines the child
        // had added meanwhile.
        FileSizeLimit limit(3);
        // waitpid() gives 0 while the child still runs; the call that ends the loop also fills in
        // status.
        while (::waitpid(other, &status, WNOHANG) == 0)
            if (append_config(d.root, {webbrowser_line("/mine")})) ++failures;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Without at least one failed append during the child's run, the counts below would prove
    // nothing.
    EXPECT_GT(failures, 0);
    const std::string text = d.read("RUMMIX.INI");
    int others = 0;
    for (size_t at = 0; (at = text.find(" other ", at)) != std::string::npos; ++at) ++others;
    EXPECT_EQ(others, kLines);
    EXPECT_EQ(text.find("/mine"), std::string::npos);
}

TEST(ConfigWriter, ReadOnlyFileAndDirectory) {
    TempDir d;
    d.write("RUMMIX.INI", "T\r\nkept\r\n");
    d.write("rummix.bak", "old");
    ::chmod((d.root + "/RUMMIX.INI").c_str(), 0444);
    ::chmod(d.root.c_str(), 0555);
    // Root may write whatever the mode bits say, so the errors expected below would not occur.
    if (::access((d.root + "/RUMMIX.INI").c_str(), W_OK) == 0)
        GTEST_SKIP() << "permissions are not enforced for this user";
    EXPECT_EQ(append_config(d.root, {"Do_ShowTips"}).number, err::PermissionDenied);
    EXPECT_EQ(Bak_ini(d.root).number, err::PermissionDenied);
    EXPECT_EQ(d.read("RUMMIX.INI"), "T\r\nkept\r\n");
    EXPECT_EQ(d.read("rummix.bak"), "old");
}

TEST(ConfigShow, OrderAndValues) {
    Settings s;
    s.font_size = 12;
    s.show_tips = false;
    s.engines[Lycos] = false;
    // The leading space must survive: the line ends in two spaces and ID. Index 39 is shown as
    // File40.
    s.buttons[39].header = " ID";
    std::string text = show_settings(s);
    EXPECT_TRUE(
        text.starts_with("DEFAULT_FONT = COURIER NEW\n"
                         "BACKGROUND_COLOR_CHOICE = 10\n"
                         "DO_SHOWTIPS = FALSE\n"
                         "WEBBROWSER = \n"
                         "SENTENCE MODE FILE EXTENSION = \n"
                         "DEFAULT_FONT_SIZE = 12\n"
                         "EXCEL = \n"))
        << text.substr(0, 200);
    for (const char* line :
         {"\nSCREEN_LEFTEDGE = 10\nFILE EXTENSION AUTO DETECT MODE = FALSE\n"
          "HIGHLIGHT SEARCH TERMS = TRUE\nSEARCHENGINE_THUNDERSTONE = TRUE\nSEARCHENGINE_LYCOS = FALSE\n",
          "\nSEARCHENGINE_WEBCRAWLER = TRUE\nSET TEMP = \nFIND_FILE01 = File01\n",
          "\nFIND_FILE40 = File40\nHELP_FILE01_TEXT = This is key",
          "\nHEADER_FILE39 = \nHEADER_FILE40 =  ID\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // 24 single settings and three lines (find, help, header) for each of the 40 buttons make 144
    // lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24 + 3 * 40);
    EXPECT_TRUE(text.ends_with("HEADER_FILE40 =  ID\n"));

    // An unset size still gets its line, with nothing after the equals sign.
    s.font_size.reset();
    EXPECT_NE(show_settings(s).find("\nDEFAULT_FONT_SIZE = \n"), std::string::npos);
}
