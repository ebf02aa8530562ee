// The choice of program directory for an installed program: the run directory
// or the per-user directory, seeded from the installed data directory without
// ever replacing a user's file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/program_dir.h"
#include "core/app/startup.h"
#include "temp_dir.h"

using namespace rummix;

namespace {

EnvironmentEntry env_of(std::vector<std::string> entries) {
    return [entries](int n) { return n >= 1 && n <= static_cast<int>(entries.size()) ? entries[n - 1] : ""; };
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// An installed tree: <root>/bin (the run directory), <root>/share/rummix (the
// shipped files) and <root>/home (an empty home directory).
struct Installed {
    rummix::test::TempDir dir;
    const std::string root = dir.root, bin = root + "/bin", data = root + "/share/rummix",
                      home = root + "/home", user = home + "/.config/rummix";
    Installed() {
        for (const std::string& d : {bin, data, home}) std::filesystem::create_directories(d);
        write(data + "/RUMMIX.INI", "RUMMIX32 shipped\r\n");
        write(data + "/tips.txt", "a tip\r\n");
    }
    WhereIsRummix start(const std::string& home_entry) {
        return Where_Is_Rummix(bin, env_of({"PATH=/bin", home_entry}));
    }
    WhereIsRummix start() { return start("HOME=" + home); }
};

}  // namespace

TEST(ProgramDir, ChoiceTable) {
    using C = ProgramDirChoice;
    struct Case {
        bool run_has, run_writable, user_exists, user_has;
        C expected;
    } cases[] = {
        {true, true, false, false, C::Run},     // a writable configuration beside the program
        {true, true, true, true, C::Run},       // ... wins over the per-user one
        {false, false, true, true, C::User},    // none beside the program: the per-user one
        {true, false, true, true, C::User},     // read-only beside the program: the per-user one
        {true, false, true, false, C::Run},     // read-only, per-user has none: read what there is
        {true, false, false, false, C::Run},    // read-only, no per-user directory
        {false, false, true, false, C::User},   // per-user directory without a configuration
        {false, false, false, false, C::None},  // nowhere at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(choose_program_directory({c.run_has, c.run_writable, c.user_exists, c.user_has}),
                  c.expected)
            << c.run_has << c.run_writable << c.user_exists << c.user_has;
}

TEST(ProgramDir, UserDirectoryFromEnvironment) {
    struct Case {
        std::vector<std::string> env;
        std::string expected;
    } cases[] = {
        {{"HOME=/home/ann"}, "/home/ann/.config/rummix"},
        {{"XDG_CONFIG_HOME=/cfg", "HOME=/home/ann"}, "/cfg/rummix"},
        {{"XDG_CONFIG_HOME=rel/cfg", "HOME=/home/ann"}, "/home/ann/.config/rummix"},  // relative: ignored
        {{"XDG_CONFIG_HOME=", "HOME=/home/ann"}, "/home/ann/.config/rummix"},
        {{"MYHOME=/x", "HOME=/home/ann"}, "/home/ann/.config/rummix"},  // the name itself, not a suffix
        {{"HOME="}, ""},
        {{"HOME=relative"}, ""},
        {{"PATH=/bin"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(user_program_directory(env_of(c.env)), c.expected);
    EXPECT_EQ(installed_data_directory("/usr/bin"), "/usr/share/rummix");
    EXPECT_EQ(installed_data_directory("/opt/r/bin/"), "/opt/r/share/rummix");
}

TEST(ProgramDir, WritableConfigurationBesideTheProgramLeavesHomeAlone) {
    Installed t;
    write(t.bin + "/Rummix.ini", "RUMMIX32 portable\r\n");
    const WhereIsRummix found = t.start();
    EXPECT_EQ(found.found_dir, t.bin);
    EXPECT_TRUE(found.message.empty());
    EXPECT_FALSE(exists(t.home + "/.config"));
}

TEST(ProgramDir, FirstStartSeedsPerUserDirectoryAndLaterStartsKeepIt) {
    Installed t;
    WhereIsRummix found = t.start();
    EXPECT_EQ(found.found_dir, t.user);
    EXPECT_TRUE(found.message.empty());
    EXPECT_EQ(found.system_temp_dir, t.user);  // no TEMP entry: the program directory
    EXPECT_EQ(read(t.user + "/RUMMIX.INI"), "RUMMIX32 shipped\r\n");
    EXPECT_EQ(read(t.user + "/tips.txt"), "a tip\r\n");

    // A stored setting survives the next start, and a file the user removed
    // comes back from the shipped ones.
    write(t.user + "/RUMMIX.INI", "RUMMIX32 shipped\r\nDEFAULT_FONT_SIZE = 14\r\n");
    ::unlink((t.user + "/tips.txt").c_str());
    found = t.start();
    EXPECT_EQ(found.found_dir, t.user);
    EXPECT_EQ(read(t.user + "/RUMMIX.INI"), "RUMMIX32 shipped\r\nDEFAULT_FONT_SIZE = 14\r\n");
    EXPECT_EQ(read(t.user + "/tips.txt"), "a tip\r\n");

    // XDG_CONFIG_HOME, when set, holds it instead (and is made when missing).
    found = t.start("XDG_CONFIG_HOME=" + t.root + "/xdg");
    EXPECT_EQ(found.found_dir, t.root + "/xdg/rummix");
    EXPECT_EQ(read(t.root + "/xdg/rummix/RUMMIX.INI"), "RUMMIX32 shipped\r\n");
}

TEST(ProgramDir, SeedingNeverReplacesWhatTheUserHas) {
    Installed t;
    std::filesystem::create_directories(t.user);
    // The user's configuration under another letter case stays as it is.
    write(t.user + "/rummix.ini", "RUMMIX32 mine\r\n");
    WhereIsRummix found = t.start();
    EXPECT_EQ(found.found_dir, t.user);
    EXPECT_EQ(read(t.user + "/rummix.ini"), "RUMMIX32 mine\r\n");
    EXPECT_FALSE(exists(t.user + "/RUMMIX.INI"));
    EXPECT_EQ(read(t.user + "/tips.txt"), "a tip\r\n");

    // A directory or a dangling link in the configuration's place is kept:
    // the start-up reports the configuration missing in the per-user directory.
    for (const char* setup : {"mkdir '%s/RUMMIX.INI'", "ln -s nowhere '%s/RUMMIX.INI'"}) {
        ::unlink((t.user + "/rummix.ini").c_str());
        std::filesystem::remove_all(t.user + "/RUMMIX.INI");
        char cmd[512];
        std::snprintf(cmd, sizeof cmd, setup, t.user.c_str());
        std::system(cmd);
        found = t.start();
        EXPECT_EQ(found.found_dir, t.user) << setup;
        EXPECT_EQ(found.message, missing_config_message(t.user)) << setup;
        EXPECT_TRUE(exists(t.user + "/RUMMIX.INI")) << setup;
        EXPECT_FALSE(has_config(t.user)) << setup;
    }
    EXPECT_EQ(read(t.user + "/tips.txt"), "a tip\r\n");
    // No temporary copy is left behind.
    EXPECT_NE(std::system(("ls -A '" + t.user + "' | grep -q '^[.]'").c_str()), 0);
}

TEST(ProgramDir, NoPlaceForAConfiguration) {
    // HOME pointing nowhere: nothing is made, the run directory is named.
    Installed t;
    WhereIsRummix found = t.start("HOME=" + t.root + "/gone");
    EXPECT_EQ(found.found_dir, "");
    EXPECT_EQ(found.message, missing_config_message(t.bin));
    EXPECT_EQ(found.system_temp_dir, t.bin);
    EXPECT_FALSE(exists(t.root + "/gone"));

    found = t.start("PATH=/usr/bin");  // HOME unset
    EXPECT_EQ(found.found_dir, "");

    // Shipped files missing: the per-user directory is made, but holds no
    // configuration, and the message names it.
    std::filesystem::remove_all(t.data);
    found = t.start();
    EXPECT_EQ(found.found_dir, t.user);
    EXPECT_EQ(found.message, missing_config_message(t.user));
}

TEST(ProgramDir, ReadOnlyConfigurationBesideTheProgram) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    Installed t;
    write(t.bin + "/RUMMIX.INI", "RUMMIX32 read-only\r\n");
    ::chmod(t.bin.c_str(), 0555);
    EXPECT_EQ(t.start().found_dir, t.user);  // the per-user copy is used

    // An unwritable per-user directory without a configuration: the read-only
    // one beside the program is still read.
    std::filesystem::remove_all(t.home + "/.config");
    std::filesystem::create_directories(t.user);
    ::chmod(t.user.c_str(), 0555);
    const WhereIsRummix found = t.start();
    EXPECT_EQ(found.found_dir, t.bin);
    EXPECT_TRUE(found.message.empty());
}

TEST(ProgramDir, ReadOnlyConfigurationWithNothingToSeedLeavesHomeAlone) {
    // A read-only copy of the program with its own configuration and no
    // shipped files to seed from: the configuration beside it is read, and
    // no empty per-user directory is made.
    Installed t;
    std::filesystem::remove_all(t.data);
    if (::geteuid() == 0) {
        // Root writes any file: a read-only file system stands in.
        if (::mount("tmpfs", t.bin.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs";
        write(t.bin + "/RUMMIX.INI", "RUMMIX32 read-only\r\n");
        ASSERT_EQ(::mount(nullptr, t.bin.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else {
        write(t.bin + "/RUMMIX.INI", "RUMMIX32 read-only\r\n");
        ::chmod((t.bin + "/RUMMIX.INI").c_str(), 0444);
        ::chmod(t.bin.c_str(), 0555);
    }
    ASSERT_FALSE(config_writable(t.bin));
    const WhereIsRummix found = t.start();
    if (::geteuid() == 0) ::umount2(t.bin.c_str(), MNT_DETACH);
    EXPECT_EQ(found.found_dir, t.bin);
    EXPECT_TRUE(found.message.empty());
    EXPECT_FALSE(exists(t.home + "/.config"));
}
