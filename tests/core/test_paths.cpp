#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/errors.h"
#include "base/paths.h"

using namespace rummix;

namespace {
struct TempTree {
    std::string root;
    TempTree() {
        char tmpl[] = "/tmp/rummix-paths-XXXXXX";
        root = ::mkdtemp(tmpl);
        ::mkdir((root + "/Data").c_str(), 0755);
        std::ofstream(root + "/Data/Notes.TXT") << "x";
    }
    ~TempTree() { std::system(("rm -rf '" + root + "'").c_str()); }
};
}  // namespace

TEST(Paths, MapsBackslashesAndLetterCase) {
    TempTree t;
    EXPECT_EQ(map_path(t.root + "\\DATA\\notes.txt"), t.root + "/Data/Notes.TXT");
    EXPECT_EQ(map_path(t.root + "/data/NEW.TXT"), t.root + "/Data/NEW.TXT");  // new file as written
    EXPECT_EQ(map_path(t.root + "\\nowhere\\x.txt"), t.root + "/nowhere/x.txt");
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
    EXPECT_EQ(common_error_message(host, "Here"), common_error_message(window, "Here"));
    EXPECT_EQ(common_error_message(window, "Here"), "Error #  7\r\nOut of memory\r\nHere");
}

TEST(Errors, CommonMessageHasLeadingBlank) {
    EXPECT_EQ(common_error_message(Error::of(53), "Here"), "Error #  53\r\nFile not found\r\nHere");
}
