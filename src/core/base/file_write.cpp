#include "core/base/file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <functional>
#include <random>

namespace rummix {

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

Error append_file(const std::string& host_path, std::string_view data) {
    int fd = ::open(host_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return error_from_errno_creating(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return error_from_errno(e);
    }
    int failure = 0;
    if (!S_ISREG(st.st_mode)) {
        if (!write_all(fd, data.data(), data.size())) failure = errno;
    } else {
        // One write of the whole text: a line another writer appends at the
        // same time (a second running instance) lands before or after it,
        // never inside it. A write cut short means the disk or quota is full.
        ssize_t n;
        do {
            n = ::write(fd, data.data(), data.size());
        } while (n < 0 && errno == EINTR);
        const std::size_t written = n < 0 ? 0 : static_cast<std::size_t>(n);
        if (n < 0) {
            failure = errno;
        } else if (written < data.size()) {
            failure = ENOSPC;
        }
        if (!failure && ::fsync(fd) != 0) failure = errno;
        // Whatever of the text got in is cut back, but only while the file
        // still ends with it: the offset after an append is the end of what
        // this write put in, and a file longer than that holds another
        // writer's line after ours, which must not be cut.
        struct stat now;
        const off_t end = written > 0 && failure ? ::lseek(fd, 0, SEEK_CUR) : -1;
        if (end >= static_cast<off_t>(written) && ::fstat(fd, &now) == 0 && now.st_size == end) {
            // A failure here leaves the half line; the error already reported says enough.
            (void)!::ftruncate(fd, end - static_cast<off_t>(written));
        }
    }
    if (::close(fd) != 0 && !failure) failure = errno;
    return failure ? error_from_errno(failure) : Error{};
}

std::string directory_of(const std::string& host_path) {
    size_t slash = host_path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host_path.substr(0, slash);
}

namespace {

// Writes the new content to the descriptor it is given, from where the
// descriptor stands; false with errno set on failure.
using Fill = std::function<bool(int fd)>;

// A new content and its length in bytes when it is known (-1 otherwise).
struct Content {
    Fill fill;
    off_t size = -1;
};

// A write the rules refuse; the caller names the file.
Error refused(int number, const char* why) { return Error{number, why}; }

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six letters or digits, not guessable from outside.
std::string random_suffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string s(6, '0');
    for (char& c : s) c = kChars[generator() % (sizeof kChars - 1)];
    return s;
}

// Creates a new file named prefix and six characters, exclusively and never
// through a link, with mode less the umask: its descriptor, or -1 with errno.
int create_fresh(const std::string& prefix, mode_t mode, std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix + random_suffix();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The prefix of a hidden new file beside path.
std::string beside(const std::string& path) {
    return directory_of(path) + "/." + base_name(path) + ".rummix-";
}

// Copies all that is left to read from in to out; false with errno set on failure.
bool copy_all(int in, int out) {
    // The kernel copies (or shares the blocks) where it can.
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return false;
        break;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!write_all(out, buf, static_cast<std::size_t>(n))) return false;
    }
}

Content data_content(std::string_view data) {
    return {[data](int fd) { return write_all(fd, data.data(), data.size()); },
            static_cast<off_t>(data.size())};
}

// Opens the file a copy is made from; its bits go into st.
Error open_source(const std::string& from, int& fd, struct stat& st) {
    fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return error_from_errno(errno);
    int failure = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (!failure && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failure = errno;
    if (failure) {
        ::close(fd);
        return error_from_errno(failure);
    }
    return {};
}

Content fd_content(int in, const struct stat& st) {
    return {[in](int out) { return copy_all(in, out); }, S_ISREG(st.st_mode) ? st.st_size : off_t{-1}};
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---- the target a user named ----

// What a user-named path leads to: the file (a link followed) or nothing.
struct Target {
    std::string path;  // the file itself, links resolved
    bool exists = false;
    struct stat st {};
};

Error find_target(const std::string& host_path, Target& t) {
    t.path = host_path;
    if (::lstat(host_path.c_str(), &t.st) != 0) {
        if (errno == ENOENT) return {};
        return error_from_errno_creating(errno);
    }
    t.exists = true;
    if (S_ISLNK(t.st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(host_path.c_str(), resolved)) {
            if (errno == ENOENT)
                return refused(err::PathFileAccess,
                               "a link to a file that does not exist; it is left as it is");
            return error_from_errno(errno);
        }
        t.path = resolved;
        if (::lstat(t.path.c_str(), &t.st) != 0) return error_from_errno(errno);
    }
    if (S_ISDIR(t.st.st_mode)) return error_from_errno(EISDIR);
    return {};
}

// Reserves the room for size bytes in the regular file fd (whose length is
// now): 0, or the errno of the failure. Where the file system cannot
// reserve, its free space is asked.
int reserve_room(int fd, off_t now, off_t size) {
    if (size <= now) return 0;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) return errno;
    struct statvfs fs;
    if (::fstatvfs(fd, &fs) != 0) return 0;  // no figure to go by
    const unsigned long long free_bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    return free_bytes < static_cast<unsigned long long>(size - now) ? ENOSPC : 0;
}

// Writes c into the file at t.path as it stands: nothing is created, emptied
// beforehand or renamed. A regular file gets the room first and is cut to the
// new length after; a FIFO without a reader is an error, not a wait.
Error write_in_place(const Target& t, const Content& c) {
    const int fd = ::open(t.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENXIO && S_ISFIFO(t.st.st_mode))
        return refused(err::DeviceUnavailable, "a FIFO that nobody reads; nothing was written");
    if (fd < 0) return error_from_errno(errno);
    struct stat st;
    int failure = ::fstat(fd, &st) != 0 ? errno : 0;
    if (!failure && !same_file(st, t.st)) {
        ::close(fd);
        return refused(err::PathFileAccess, "changed while it was being written; it is left as it is");
    }
    const bool regular = S_ISREG(st.st_mode);
    if (!failure && regular) failure = reserve_room(fd, st.st_size, c.size);
    if (!failure && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failure = errno;
    if (!failure && !c.fill(fd)) failure = errno;
    if (!failure && regular) {
        const off_t written = ::lseek(fd, 0, SEEK_CUR);
        if (written < 0 || ::ftruncate(fd, written) != 0 || ::fsync(fd) != 0) failure = errno;
    }
    if (::close(fd) != 0 && !failure) failure = errno;
    return failure ? error_from_errno(failure) : Error{};
}

// Writes c into a new file beside path, flushes it and renames it over path.
// With keep, the new file first takes keep's owner, group and mode; when the
// owner or group cannot be given, nothing is written and owner_kept is false.
// Otherwise the new file has mode less the umask, or mode itself with
// exact_mode. 0 or the errno of a failure; no new file is left behind.
int write_and_rename(const std::string& path, const Content& c, mode_t mode, bool exact_mode,
                     const struct stat* keep, bool& owner_kept) {
    owner_kept = true;
    std::string temp;
    const int fd = create_fresh(beside(path), keep ? 0600 : mode, temp);
    if (fd < 0) return errno;
    int failure = 0;
    if (keep) {
        struct stat ts;
        if (::fstat(fd, &ts) != 0) {
            failure = errno;
        } else if ((ts.st_uid != keep->st_uid || ts.st_gid != keep->st_gid) &&
                   ::fchown(fd, keep->st_uid, keep->st_gid) != 0) {
            owner_kept = false;
            failure = errno;
        }
        if (!failure && ::fchmod(fd, keep->st_mode & 07777) != 0) failure = errno;
    } else if (exact_mode && ::fchmod(fd, mode) != 0) {
        failure = errno;
    }
    if (!failure && !c.fill(fd)) failure = errno;
    if (!failure && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure) ::unlink(temp.c_str());
    return failure;
}

bool directory_takes_new_files(const std::string& path) {
    return ::faccessat(AT_FDCWD, directory_of(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Makes the user-named file at host_path hold c, by the rules in the header.
Error replace_with(const std::string& host_path, const Content& c) {
    Target t;
    if (Error e = find_target(host_path, t)) return e;
    bool owner_kept = true;
    if (!t.exists) {
        const int failure = write_and_rename(t.path, c, 0666, false, nullptr, owner_kept);
        return failure ? error_from_errno_creating(failure) : Error{};
    }
    if (!S_ISREG(t.st.st_mode)) return write_in_place(t, c);
    if (::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) return error_from_errno(errno);
    if (t.st.st_nlink == 1 && directory_takes_new_files(t.path)) {
        const int failure = write_and_rename(t.path, c, 0666, false, &t.st, owner_kept);
        if (!failure) return {};
        // A directory that takes no new file after all (a sticky one, a
        // read-only mount) or an owner that cannot be given: in place.
        if (owner_kept && failure != EACCES && failure != EPERM && failure != EROFS)
            return error_from_errno(failure);
    }
    return write_in_place(t, c);
}

// ---- the program's own files ----

// Whether the entry at path may be replaced by the program's own file: it is
// missing, or ours and not a directory. A regular file there gives its mode
// bits to mode (and existed is set), so that a file made again keeps its mode.
Error check_own_name(const std::string& path, mode_t* mode = nullptr, bool* existed = nullptr) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Error{} : error_from_errno_creating(errno);
    if (st.st_uid != ::geteuid())
        return refused(err::PermissionDenied, "belongs to another user; it is left as it is");
    if (S_ISDIR(st.st_mode)) return error_from_errno(EISDIR);
    if (mode && existed && S_ISREG(st.st_mode)) {
        *mode = st.st_mode & 0777;
        *existed = true;
    }
    return {};
}

// A new file gets mode less the umask; a regular file of ours there keeps its mode.
Error write_own(const std::string& path, const Content& c, mode_t mode) {
    bool existed = false;
    if (Error e = check_own_name(path, &mode, &existed)) return e;
    bool owner_kept;
    const int failure = write_and_rename(path, c, mode, existed, nullptr, owner_kept);
    return failure ? error_from_errno_creating(failure) : Error{};
}

constexpr int kStaleSeconds = 60;

// Removes the files prefix + "." + six characters that are ours, regular,
// unchanged for a minute and not locked by a run.
void remove_stale_own(const std::string& prefix) {
    const std::string dir = directory_of(prefix);
    const std::string start = base_name(prefix) + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) continue;
        const std::string path = dir + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            now - st.st_mtime < kStaleSeconds)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held;
        if (::fstat(fd, &held) == 0 && same_file(held, st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

}  // namespace

Error replace_file(const std::string& host_path, std::string_view data) {
    return replace_with(host_path, data_content(data));
}

Error copy_file_replacing(const std::string& from, const std::string& to) {
    int in;
    struct stat st;
    if (Error e = open_source(from, in, st)) return e;
    struct stat target;
    Error e;
    // A file copied onto itself stays as it is.
    if (::stat(to.c_str(), &target) != 0 || !same_file(st, target)) e = replace_with(to, fd_content(in, st));
    ::close(in);
    return e;
}

Error move_file_replacing(const std::string& from, const std::string& to) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return error_from_errno(errno);
    Target t;
    if (Error e = find_target(to, t)) return e;
    if (t.exists && same_file(st, t.st)) return {};
    const bool renamable = directory_of(from) == directory_of(t.path) &&
                           (!t.exists || (S_ISREG(t.st.st_mode) && t.st.st_nlink == 1));
    if (renamable && t.exists && ::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0)
        return error_from_errno(errno);
    bool moved = false;
    if (renamable) {
        // It takes the old file's owner, group and mode, or stays as made.
        const bool keeps = !t.exists || ((st.st_uid == t.st.st_uid && st.st_gid == t.st.st_gid) ||
                                         ::lchown(from.c_str(), t.st.st_uid, t.st.st_gid) == 0);
        if (keeps && t.exists && ::chmod(from.c_str(), t.st.st_mode & 07777) != 0)
            return error_from_errno(errno);
        moved = keeps && ::rename(from.c_str(), t.path.c_str()) == 0;
    }
    if (!moved) {
        if (Error e = copy_file_replacing(from, to)) return e;
        ::unlink(from.c_str());
    }
    return {};
}

Error write_own_file(const std::string& host_path, std::string_view data) {
    return write_own(host_path, data_content(data), 0666);
}

Error copy_own_file(const std::string& from, const std::string& to) {
    int in;
    struct stat st;
    if (Error e = open_source(from, in, st)) return e;
    // A new copy is no more open than the file copied.
    Error e = write_own(to, fd_content(in, st), st.st_mode & 0666);
    ::close(in);
    return e;
}

Error move_own_file(const std::string& from, const std::string& to) {
    if (Error e = check_own_name(to)) return e;
    return ::rename(from.c_str(), to.c_str()) == 0 ? Error{} : error_from_errno_creating(errno);
}

int create_own_file(const std::string& host_path, Error& error) {
    if ((error = check_own_name(host_path))) return -1;
    if (::unlink(host_path.c_str()) != 0 && errno != ENOENT) {
        error = error_from_errno(errno);
        return -1;
    }
    const int fd = ::open(host_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        error = errno == EEXIST ? refused(err::FileAlreadyExists,
                                          "made by another program meanwhile; it is left as it is")
                                : error_from_errno_creating(errno);
    return fd;
}

int create_own_unique(const std::string& prefix, std::string& path, Error& error) {
    remove_stale_own(prefix);
    const int fd = create_fresh(prefix + ".", 0666, path);
    if (fd < 0) {
        error = error_from_errno_creating(errno);
        return -1;
    }
    // Locked until closed: a run that is using it is never taken for a leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

void touch_own_unique(int fd) { ::futimens(fd, nullptr); }

Error copy_file_if_absent(const std::string& from, const std::string& to) {
    int in;
    struct stat st;
    if (Error e = open_source(from, in, st)) return e;
    std::string temp;
    const int fd = create_fresh(beside(to), st.st_mode & 0777, temp);
    int failure = fd < 0 ? errno : 0;
    if (!failure && !copy_all(in, fd)) failure = errno;
    if (fd >= 0 && !failure && ::fsync(fd) != 0) failure = errno;
    if (fd >= 0 && ::close(fd) != 0 && !failure) failure = errno;
    ::close(in);
    if (failure) {
        if (fd >= 0) ::unlink(temp.c_str());
        return error_from_errno_creating(failure);
    }
    // link() never replaces an entry; on a file system without hard links the
    // copy is renamed with the same promise.
    if (::link(temp.c_str(), to.c_str()) == 0 || errno == EEXIST) {
        ::unlink(temp.c_str());
        return {};
    }
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    failure = errno;
    ::unlink(temp.c_str());
    return failure == EEXIST ? Error{} : error_from_errno(failure);
}

}  // namespace rummix
