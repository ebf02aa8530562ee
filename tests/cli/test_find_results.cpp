// rummix-find's results file: what is there is written by the file rules
// (devices and FIFOs in place, modes kept, links not replaced), and a work
// file left behind by a killed run is cleared by the next.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <iterator>
#include <thread>

#include "cli_support.h"

using clitest::find;
using clitest::read_file;
using clitest::TempDir;

namespace {

struct stat lstat_of(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

const std::string kSource = "one cat\r\ntwo\r\nthree cat\r\n";
const std::string kFound = "one cat\r\nthree cat\r\n";

}  // namespace

// A FIFO with a reader gets the results; without one, and /dev/full, are
// errors (exit 2); a link to /dev/null stays a link; none is ever replaced.
TEST(FindResults, DevicesAndFifosAreWrittenInPlace) {
    TempDir d;
    const std::string src = d.write("src.txt", kSource);
    const std::string fifo = d.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buf[256];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
    });
    clitest::Outcome o;
    for (int i = 0; i < 200; ++i) {  // until the reader has the FIFO open
        o = find({"-q", "--find", "cat", "--results", fifo, src});
        if (o.status == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(got, kFound);
    EXPECT_TRUE(S_ISFIFO(lstat_of(fifo).st_mode));

    o = find({"-q", "--find", "cat", "--results", fifo, src});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "rummix-find: " + fifo + ": a FIFO that nobody reads; nothing was written\n");
    EXPECT_TRUE(S_ISFIFO(lstat_of(fifo).st_mode));

    o = find({"-q", "--find", "cat", "--results", "/dev/full", src});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "rummix-find: /dev/full: Disk full\n");
    EXPECT_TRUE(S_ISCHR(lstat_of("/dev/full").st_mode));

    ASSERT_EQ(::symlink("/dev/null", d.path("null").c_str()), 0);
    o = find({"-q", "--find", "cat", "--results", d.path("null"), src});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(S_ISLNK(lstat_of(d.path("null")).st_mode));
    EXPECT_TRUE(S_ISCHR(lstat_of("/dev/null").st_mode));

    // A link to nothing is refused and stays a link.
    ASSERT_EQ(::symlink(d.path("absent.rmx").c_str(), d.path("dangling.rmx").c_str()), 0);
    o = find({"-q", "--find", "cat", "--results", d.path("dangling.rmx"), src});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "rummix-find: " + d.path("dangling.rmx") +
                         ": a link to a file that does not exist; it is left as it is\n");
    EXPECT_TRUE(S_ISLNK(lstat_of(d.path("dangling.rmx")).st_mode));
    EXPECT_FALSE(clitest::file_exists(d.path("absent.rmx")));
    // Nothing else is left: src.txt, fifo, null, dangling.rmx.
    EXPECT_EQ(d.entries(), 4);
}

// An existing results file keeps its mode; a new one gets 0666 less the umask.
TEST(FindResults, ModesOfOldAndNewResultsFiles) {
    TempDir d;
    const std::string src = d.write("src.txt", kSource);
    const std::string kept = d.write("kept.rmx", "old\r\n");
    ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
    const mode_t before = ::umask(022);
    EXPECT_EQ(find({"-q", "--find", "cat", "--results", kept, src}).status, 0);
    ::umask(077);
    EXPECT_EQ(find({"-q", "--find", "cat", "--results", d.path("new.rmx"), src}).status, 0);
    ::umask(before);
    EXPECT_EQ(read_file(kept), kFound);
    EXPECT_EQ(lstat_of(kept).st_mode & 07777, 0600u);
    EXPECT_EQ(lstat_of(d.path("new.rmx")).st_mode & 07777, 0600u);
}

// A run killed before it ended leaves its work file (FILE.part.XXXXXX,
// unlocked): the next run with that results file removes it once it is a
// minute old. The work file of a run still going is locked and stays.
TEST(FindResults, WorkFileOfAKilledRunIsCleared) {
    TempDir d;
    const std::string src = d.write("src.txt", kSource);
    const std::string left = d.write("r.rmx.part.Ab12Cd", "half of a killed run");
    const std::string recent = d.write("r.rmx.part.Ef34Gh", "a run that just began");
    const timespec old_times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, left.c_str(), old_times, 0);
    EXPECT_EQ(find({"-q", "--find", "cat", "--results", d.path("r.rmx"), src}).status, 0);
    EXPECT_FALSE(clitest::file_exists(left));
    EXPECT_TRUE(clitest::file_exists(recent));
    EXPECT_EQ(read_file(d.path("r.rmx")), kFound);
}
