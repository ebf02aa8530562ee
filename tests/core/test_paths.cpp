/*
 * Checks how names typed with backslashes and in the wrong letter case are resolved against real
 * directory entries, and how error numbers become message text. Each path test builds its own
 * TempTree, so entries added by one test do not alter the matches of another. The tests need a
 * file system that tells letter case apart. The error tests at the end use no files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "core/app/state.h"
#include "core/base/errors.h"
#include "core/base/paths.h"
#include "temp_dir.h"

using namespace rummix;

namespace {
// A scratch directory holding Data/Notes.TXT.
struct TempTree : rummix::test::TempDir {
    TempTree() {
        ::mkdir(path("Data").c_str(), 0755);
        write("Data/Notes.TXT", "x");
    }
};
}  // namespace

TEST(Paths, MapsBackslashesAndLetterCase) {
    TempTree t;
    EXPECT_EQ(map_path(t.root + "\\DATA\\notes.txt"), t.root + "/Data/Notes.TXT");
    EXPECT_EQ(map_path(t.root + "/data/NEW.TXT"), t.root + "/Data/NEW.TXT");  // new file as written
    // No entry matches the directory, so only the separators change and the rest stays as typed.
    EXPECT_EQ(map_path(t.root + "\\nowhere\\x.txt"), t.root + "/nowhere/x.txt");
}

TEST(Paths, AnExactNameWinsAndAGuessIsNeverMade) {
    TempTree t;
    // These pairs differ only in letter case, which is what makes a lookup under a third spelling
    // ambiguous.
    std::ofstream(t.root + "/Data/Report.txt") << "R";
    std::ofstream(t.root + "/Data/report.txt") << "r";
    ::mkdir((t.root + "/Logs").c_str(), 0755);
    ::mkdir((t.root + "/logs").c_str(), 0755);
    // The root is put before all three fields: mapped is the result of map_path, target that of
    // map_target_path. They differ only in the last row, where the directory is corrected in both
    // but the file name only for reading.
    struct Case {
        std::string given, mapped, target;
    } cases[] = {
        // Exactly as given: used as given, whatever else is there.
        {"/Data/Report.txt", "/Data/Report.txt", "/Data/Report.txt"},
        {"/Data/report.txt", "/Data/report.txt", "/Data/report.txt"},
        {"/logs/x", "/logs/x", "/logs/x"},
        // Two entries match without regard to case: none is chosen.
        {"/DATA/REPORT.TXT", "/Data/REPORT.TXT", "/Data/REPORT.TXT"},
        {"/LOGS/x", "/LOGS/x", "/LOGS/x"},
        // One entry matches: found for reading; a file to be written keeps
        // the name as typed.
        {"/data/NOTES.TXT", "/Data/Notes.TXT", "/Data/NOTES.TXT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map_path(t.root + c.given), t.root + c.mapped) << c.given;
        EXPECT_EQ(map_target_path(t.root + c.given), t.root + c.target) << c.given;
    }
}

TEST(Paths, ResultsFileShownAsOnDisk) {
    TempTree t;
    ::mkdir((t.root + "/Data/Temp").c_str(), 0755);
    AppState state;
    state.settings.temp_dir = t.root + "\\DATA\\TEMP";
    EXPECT_EQ(state.results_file(), t.root + "/Data/Temp/temp.rmx");
    EXPECT_EQ(state.work_file(), t.root + "/Data/Temp/temp.bak");
    // With the setting empty, system_temp_dir takes its place and the same results file comes out.
    state.settings.temp_dir.clear();
    state.system_temp_dir = t.root + "/Data/Temp";
    EXPECT_EQ(state.results_file(), t.root + "/Data/Temp/temp.rmx");
}

TEST(Paths, FileExists) {
    TempTree t;
    struct Case {
        std::string path;
        bool exists;
    } cases[] = {
        {t.root + "\\data\\notes.txt", true},
        {t.root + "\\DATA\\NOTES.TXT\\", true},  // one trailing backslash dropped
        {t.root + "\\data", false},              // a directory
        {t.root + "\\data\\missing.txt", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(File_Exists(c.path), c.exists) << c.path;
}

TEST(Paths, MakeFolderOneLevelOnly) {
    TempTree t;
    EXPECT_FALSE(Make_Folder(t.root + "\\data\\new"));
    // The order matters: the call above made the folder, so the same name now meets an existing
    // one. The last call fails differently because its parent is missing.
    EXPECT_EQ(Make_Folder(t.root + "\\data\\new").number, err::PathFileAccess);
    EXPECT_EQ(Make_Folder(t.root + "\\data\\none\\sub").number, err::PathNotFound);
}

// Error 7 is shown the same whatever ran out; what ran out is its cause.
TEST(Errors, NumberIsShownCauseTellsWhatHappened) {
    const Error host = error_from_errno(ENOMEM);
    const Error window = Error::of(err::OutOfMemory, Cause::ResultsWindowFull);
    EXPECT_EQ(host.number, err::OutOfMemory);
    EXPECT_EQ(host.cause, Cause::HostOutOfMemory);
    EXPECT_EQ(window.cause, Cause::ResultsWindowFull);
    // The text depends on the number and the location alone, so two different causes read alike.
    EXPECT_EQ(common_error_message(host, "Here"), common_error_message(window, "Here"));
    EXPECT_EQ(common_error_message(window, "Here"), "Error #  7\r\nOut of memory\r\nHere");
}

TEST(Errors, CommonMessageHasLeadingBlank) {
    // Two blanks stand before 53 just as before 7, so the number is not padded to a fixed width.
    EXPECT_EQ(common_error_message(Error::of(53), "Here"), "Error #  53\r\nFile not found\r\nHere");
}
