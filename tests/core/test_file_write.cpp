// The file rules: user-named targets (devices, FIFOs, links, permissions,
// owner, group, mode and hard links kept, a full disk) and the program's own
// files in shared directories (planted links, modes, races, leftovers).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "core/base/file_write.h"
#include "temp_dir.h"

using namespace rummix;
using rummix::test::TempDir;

namespace {

constexpr uid_t kOther = 65534;  // another user (nobody)

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct stat lstat_of(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// Runs fn in a child process (set up by prepare, which returns false when it
// cannot be done here) and gives back what fn returned: "" for success, else
// what went wrong; "skip" when prepare failed.
std::string in_child(const std::function<bool()>& prepare, const std::function<std::string()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string r = prepare() ? fn() : "skip";
        (void)!::write(fds[1], r.data(), r.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string r;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) r.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return r;
}

// fn as another, unprivileged user (root's permission checks are not the
// ones users meet); dir is handed to that user first.
std::string as_other_user(const std::string& dir, const std::function<std::string()>& fn) {
    if (::geteuid() != 0) return fn();
    if (::chown(dir.c_str(), kOther, kOther) != 0) return "skip";
    return in_child([] { return ::setgid(kOther) == 0 && ::setuid(kOther) == 0; }, fn);
}

// fn with a small file system (a tmpfs of the given size) mounted on dir, in
// a mount namespace of its own.
std::string on_small_disk(const std::string& dir, const char* size, const std::function<std::string()>& fn) {
    return in_child(
        [&] {
            if (::unshare(CLONE_NEWNS) != 0) return false;
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
            return ::mount("none", dir.c_str(), "tmpfs", 0, size) == 0;
        },
        fn);
}

#define CHECK(cond)                                                                       \
    do {                                                                                  \
        if (!(cond)) return std::string("line ") + std::to_string(__LINE__) + ": " #cond; \
    } while (0)

// A reader on a FIFO, collecting what comes until the writer closes it.
struct FifoReader {
    std::string got;
    std::thread t;
    explicit FifoReader(const std::string& path) {
        t = std::thread([this, path] {
            const int fd = ::open(path.c_str(), O_RDONLY);
            char buf[256];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                got.append(buf, static_cast<std::size_t>(n));
            ::close(fd);
        });
    }
    std::string wait() {
        t.join();
        return got;
    }
};

// The three ways a user-named file is written, one text each.
using Writer = std::function<Error(const TempDir&, const std::string& to, const std::string& text)>;
const std::pair<const char*, Writer> kWriters[] = {
    {"replace",
     [](const TempDir&, const std::string& to, const std::string& text) { return replace_file(to, text); }},
    {"copy", [](const TempDir& d, const std::string& to,
                const std::string& text) { return copy_file_replacing(d.write("from.txt", text), to); }},
    {"move", [](const TempDir& d, const std::string& to,
                const std::string& text) { return move_file_replacing(d.write(".work.txt", text), to); }},
};

}  // namespace

// A FIFO, a device and a link to a device are written in place and stay what
// they are; a FIFO nobody reads and a full device are errors, not waits.
TEST(FileWrite, DevicesAndFifosAreWrittenInPlace) {
    for (const auto& [name, write] : kWriters) {
        TempDir d;
        ASSERT_EQ(::mkfifo(d.path("fifo").c_str(), 0600), 0);
        FifoReader reader(d.path("fifo"));
        // The reader may open the FIFO a little later: then there is no reader yet.
        Error e;
        for (int i = 0; i < 200; ++i) {
            e = write(d, d.path("fifo"), "through the fifo\r\n");
            if (e.number == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(e.number, 0) << name << ": " << e.description;
        EXPECT_EQ(reader.wait(), "through the fifo\r\n") << name;
        EXPECT_TRUE(S_ISFIFO(lstat_of(d.path("fifo")).st_mode)) << name;

        EXPECT_EQ(write(d, d.path("fifo"), "nobody reads").description,
                  "a FIFO that nobody reads; nothing was written")
            << name;
        EXPECT_TRUE(S_ISFIFO(lstat_of(d.path("fifo")).st_mode)) << name;

        ASSERT_EQ(::symlink("/dev/null", d.path("null").c_str()), 0);
        EXPECT_EQ(write(d, d.path("null"), "gone").number, 0) << name;
        EXPECT_TRUE(S_ISLNK(lstat_of(d.path("null")).st_mode)) << name;
        EXPECT_TRUE(S_ISCHR(lstat_of("/dev/null").st_mode));

        EXPECT_EQ(write(d, "/dev/full", "no room").number, 61) << name;
        EXPECT_TRUE(S_ISCHR(lstat_of("/dev/full").st_mode));
    }
}

// A link to nothing is refused: creating the file it names could put a file
// anywhere. The link stays, and nothing appears where it points.
TEST(FileWrite, DanglingLinkIsRefused) {
    for (const auto& [name, write] : kWriters) {
        TempDir d;
        ASSERT_EQ(::symlink(d.path("nowhere/../absent.txt").c_str(), d.path("link.txt").c_str()), 0);
        ASSERT_EQ(::symlink(d.path("absent.txt").c_str(), d.path("dangling.txt").c_str()), 0);
        const Error e = write(d, d.path("dangling.txt"), "text");
        EXPECT_EQ(e.number, 75) << name;
        EXPECT_EQ(e.description, "a link to a file that does not exist; it is left as it is");
        EXPECT_TRUE(S_ISLNK(lstat_of(d.path("dangling.txt")).st_mode)) << name;
        EXPECT_NE(::access(d.path("absent.txt").c_str(), F_OK), 0) << name;
    }
}

// Mode, owner, group and other hard links are kept, whichever way the file is
// written; a new file gets 0666 less the umask.
TEST(FileWrite, ModeOwnerAndLinksAreKept) {
    const bool root = ::geteuid() == 0;
    for (const auto& [name, write] : kWriters) {
        TempDir d;
        const std::string single = d.write("single.txt", "old single\r\n");
        const std::string linked = d.write("linked.txt", "old linked\r\n");
        ASSERT_EQ(::link(linked.c_str(), d.path("second.txt").c_str()), 0);
        for (const std::string& p : {single, linked}) {
            ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
            if (root) {
                ASSERT_EQ(::chown(p.c_str(), kOther, kOther), 0);
            }
        }
        const struct stat before = lstat_of(linked);
        ASSERT_EQ(write(d, single, "new single\r\n").number, 0) << name;
        ASSERT_EQ(write(d, linked, "new linked\r\n").number, 0) << name;
        EXPECT_EQ(read_file(single), "new single\r\n") << name;
        EXPECT_EQ(read_file(d.path("second.txt")), "new linked\r\n") << name;
        for (const std::string& p : {single, linked}) {
            const struct stat st = lstat_of(p);
            EXPECT_EQ(st.st_mode & 07777, 0640u) << name << " " << p;
            if (root) {
                EXPECT_EQ(st.st_uid, kOther) << name << " " << p;
                EXPECT_EQ(st.st_gid, kOther) << name << " " << p;
            }
        }
        EXPECT_EQ(lstat_of(linked).st_ino, before.st_ino) << name;
        EXPECT_EQ(lstat_of(linked).st_nlink, 2u) << name;

        for (mode_t mask : {022, 077}) {
            const std::string fresh = d.path("fresh" + std::to_string(mask));
            const mode_t old = ::umask(mask);
            const Error e = write(d, fresh, "fresh\r\n");
            ::umask(old);
            ASSERT_EQ(e.number, 0) << name;
            EXPECT_EQ(lstat_of(fresh).st_mode & 0777, 0666u & ~mask) << name;
        }
    }
}

// A file's own write permission is honoured (as append does), and a writable
// file in a directory that takes no new file is written in place.
TEST(FileWrite, PermissionsOfFileAndDirectory) {
    TempDir d;
    const std::string r = as_other_user(d.root, [&d] {
        for (const auto& [name, write] : kWriters) {
            const std::string locked = d.write("locked.txt", "keep me\r\n");
            CHECK(::chmod(locked.c_str(), 0444) == 0);
            CHECK(write(d, locked, "replaced").number == 70);
            CHECK(read_file(locked) == "keep me\r\n");
            CHECK(append_file(locked, "x").number == 70);

            CHECK(::mkdir(d.path("ro").c_str(), 0755) == 0);
            const std::string open = d.write("ro/open.txt", "old text that is longer\r\n");
            CHECK(::chmod(d.path("ro").c_str(), 0555) == 0);
            CHECK(write(d, open, "new\r\n").number == 0);
            CHECK(read_file(open) == "new\r\n");
            CHECK(::chmod(d.path("ro").c_str(), 0755) == 0);
            std::filesystem::remove_all(d.path("ro"));
            std::filesystem::remove(locked);
        }
        return std::string();
    });
    if (r == "skip") GTEST_SKIP() << "no other user to be";
    EXPECT_EQ(r, "");
}

// A full disk: the rename way leaves the old file whole and no new file
// behind; the in-place way (a file with another link) finds there is no room
// before it writes a byte.
TEST(FileWrite, FullDiskLeavesTheOldFileWhole) {
    TempDir d, elsewhere;
    const std::string big(200 * 1024, 'x');
    const std::string from = elsewhere.write("big.txt", big);
    const std::string r = on_small_disk(d.root, "size=64k", [&] {
        const std::string single = d.write("single.txt", "old single\r\n");
        const std::string linked = d.write("linked.txt", "old linked\r\n");
        CHECK(::link(linked.c_str(), d.path("second.txt").c_str()) == 0);
        CHECK(replace_file(single, big).number == 61);
        CHECK(copy_file_replacing(from, single).number == 61);
        CHECK(read_file(single) == "old single\r\n");
        CHECK(replace_file(linked, big).number == 61);
        CHECK(copy_file_replacing(from, linked).number == 61);
        CHECK(read_file(linked) == "old linked\r\n");
        CHECK(d.entries() == 3);
        return std::string();
    });
    if (r == "skip") GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(r, "");
}

// The program's own files: made afresh with 0666 less the umask (a regular
// file of ours keeps its mode), never written through a link; a link or file
// of another user at the name stops the write.
TEST(FileWrite, OwnFilesNeverGoThroughLinks) {
    TempDir d;
    const std::string victim = d.write("victim.txt", "precious\r\n");
    ASSERT_EQ(::symlink(victim.c_str(), d.path("temp.txt").c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), d.path("temp.csv").c_str()), 0);
    if (::geteuid() == 0) {
        // Planted by another user: left alone, with a message that names it.
        ASSERT_EQ(::lchown(d.path("temp.csv").c_str(), kOther, kOther), 0);
        const Error e = write_own_file(d.path("temp.csv"), "results");
        EXPECT_EQ(e.number, 70);
        EXPECT_EQ(e.description, "belongs to another user; it is left as it is");
        EXPECT_EQ(copy_own_file(victim, d.path("temp.csv")).number, 70);
        Error created;
        EXPECT_EQ(create_own_file(d.path("temp.csv"), created), -1);
        EXPECT_EQ(created.number, 70);
        EXPECT_TRUE(S_ISLNK(lstat_of(d.path("temp.csv")).st_mode));
    }
    // Ours: the link goes, a file takes its place.
    const mode_t old = ::umask(077);
    EXPECT_EQ(write_own_file(d.path("temp.txt"), "results\r\n").number, 0);
    ::umask(old);
    EXPECT_EQ(read_file(victim), "precious\r\n");
    EXPECT_EQ(read_file(d.path("temp.txt")), "results\r\n");
    EXPECT_TRUE(S_ISREG(lstat_of(d.path("temp.txt")).st_mode));
    EXPECT_EQ(lstat_of(d.path("temp.txt")).st_mode & 0777, 0600u);
    // A file of ours keeps its mode; a copy is no more open than its source.
    ::chmod(d.path("temp.txt").c_str(), 0640);
    EXPECT_EQ(write_own_file(d.path("temp.txt"), "again\r\n").number, 0);
    EXPECT_EQ(lstat_of(d.path("temp.txt")).st_mode & 0777, 0640u);
    ::chmod(victim.c_str(), 0600);
    EXPECT_EQ(copy_own_file(victim, d.path("copy.txt")).number, 0);
    EXPECT_EQ(lstat_of(d.path("copy.txt")).st_mode & 0777, 0600u);

    // An own file created open: through no link, the old data not emptied.
    ASSERT_EQ(::link(d.path("temp.txt").c_str(), d.path("temp.rmx").c_str()), 0);
    Error e;
    const int fd = create_own_file(d.path("temp.txt"), e);
    ASSERT_GE(fd, 0) << e.description;
    ::close(fd);
    EXPECT_EQ(read_file(d.path("temp.txt")), "");
    EXPECT_EQ(read_file(d.path("temp.rmx")), "again\r\n");
}

// Races: a link swapped in and out at the name while the program writes its
// own file there never gets a byte through; a file changed under an in-place
// write is left alone.
TEST(FileWrite, LinkSwappedInDuringWritesGetsNothing) {
    TempDir d;
    const std::string victim = d.write("victim.txt", "precious\r\n");
    std::atomic<bool> stop{false};
    std::thread planter([&] {
        const std::string link = d.path("temp.txt"), staged = d.path("staged");
        while (!stop) {
            ::symlink(victim.c_str(), staged.c_str());
            ::rename(staged.c_str(), link.c_str());
        }
    });
    int written = 0;
    for (int i = 0; i < 100; ++i) written += write_own_file(d.path("temp.txt"), "results\r\n").number == 0;
    for (int i = 0; i < 100; ++i) {
        Error e;
        const int fd = create_own_file(d.path("temp.txt"), e);
        if (fd >= 0) {
            (void)!::write(fd, "x", 1);
            ::close(fd);
        }
    }
    stop = true;
    planter.join();
    EXPECT_GT(written, 0);
    EXPECT_EQ(read_file(victim), "precious\r\n");
}

// A work file of a run killed before it ended is ours, unlocked and old: the
// next run clears it. One in use (locked), a fresh one or one of another
// pattern stays.
TEST(FileWrite, LeftoversOfAKilledRunAreCleared) {
    TempDir d;
    const std::string prefix = d.path("out.rmx.part");
    const std::string stale = d.write("out.rmx.part.abc123", "left behind");
    const std::string fresh = d.write("out.rmx.part.def456", "just made");
    const std::string other = d.write("out.rmx.part.toolong1", "not ours to judge");
    const std::string locked = d.write("out.rmx.part.ghi789", "in use");
    const timespec old_times[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
    for (const std::string& p : {stale, other, locked}) ::utimensat(AT_FDCWD, p.c_str(), old_times, 0);
    const int in_use = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(in_use, LOCK_EX), 0);

    std::string made;
    Error e;
    const int fd = create_own_unique(prefix, made, e);
    ASSERT_GE(fd, 0) << e.description;
    EXPECT_EQ(made.rfind(prefix + ".", 0), 0u);
    EXPECT_EQ(made.size(), prefix.size() + 7);
    EXPECT_NE(::access(stale.c_str(), F_OK), 0);
    for (const std::string& p : {fresh, other, locked}) EXPECT_EQ(::access(p.c_str(), F_OK), 0) << p;

    // The new one is locked while open: another run leaves it alone.
    ::utimensat(AT_FDCWD, made.c_str(), old_times, 0);
    std::string second;
    const int fd2 = create_own_unique(prefix, second, e);
    EXPECT_EQ(::access(made.c_str(), F_OK), 0);
    ::close(fd2);
    ::close(fd);
    ::close(in_use);
}
