#include "base/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>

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

// Fills the descriptor it is given; false with errno set on failure.
using Fill = std::function<bool(int fd)>;

// Copies all that is left to read from in to out; false with errno set on failure.
bool copy_all(int in, int out) {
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

// Makes a new file beside path, under a name no other file has (created with
// O_EXCL, so nothing already there is opened), with mode less the umask,
// fills it and flushes it to the disk. Returns 0 and the file's name in temp,
// or the errno of the failure, in which case no new file is left behind.
int write_temp_beside(const std::string& path, mode_t mode, const Fill& fill, std::string& temp) {
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = directory_of(path) + "/.rummix-save." + std::to_string(::getpid()) + "." +
               std::to_string(std::rand() % 1000000);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return errno;
    int failure = fill(fd) ? 0 : errno;
    if (!failure && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (failure) ::unlink(temp.c_str());
    return failure;
}

// Makes the file at host_path hold what fill writes, as replace_file promises;
// a new file is made with new_mode less the umask.
Error replace_with(const std::string& host_path, mode_t new_mode, const Fill& fill) {
    std::string path = host_path;
    struct stat st;
    bool existed = ::lstat(path.c_str(), &st) == 0;
    if (existed && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) path = resolved;
        existed = ::stat(path.c_str(), &st) == 0;
    }
    if (existed && S_ISDIR(st.st_mode)) return error_from_errno(EISDIR);
    if (existed && !S_ISREG(st.st_mode)) {
        // A device or pipe cannot be renamed over; it is written in place.
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return error_from_errno(errno);
        int failure = fill(fd) ? 0 : errno;
        if (::close(fd) != 0 && !failure) failure = errno;
        return failure ? error_from_errno(failure) : Error{};
    }

    // A replaced file keeps the permission bits it had.
    const Fill fill_keeping_mode = [&](int fd) {
        if (!fill(fd)) return false;
        if (existed && ::fchmod(fd, st.st_mode & 07777) != 0) { /* the new file keeps its default bits */ }
        return true;
    };
    std::string temp;
    if (int failure = write_temp_beside(path, new_mode, fill_keeping_mode, temp))
        return error_from_errno_creating(failure);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int failure = errno;
        ::unlink(temp.c_str());
        return error_from_errno(failure);
    }
    return {};
}

// Opens the file a copy is made from; its bits go into st.
Error open_source(const std::string& from, int& fd, struct stat& st) {
    fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return error_from_errno(errno);
    int failure = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (failure) {
        ::close(fd);
        return error_from_errno(failure);
    }
    return {};
}

}  // namespace

Error replace_file(const std::string& host_path, std::string_view data) {
    return replace_with(host_path, 0666, [data](int fd) { return write_all(fd, data.data(), data.size()); });
}

Error copy_file_replacing(const std::string& from, const std::string& to) {
    int in;
    struct stat st;
    if (Error e = open_source(from, in, st)) return e;
    Error e = replace_with(to, st.st_mode & 0777, [in](int out) { return copy_all(in, out); });
    ::close(in);
    return e;
}

Error copy_file_if_absent(const std::string& from, const std::string& to) {
    int in;
    struct stat st;
    if (Error e = open_source(from, in, st)) return e;
    std::string temp;
    int failure = write_temp_beside(to, st.st_mode & 0777, [in](int out) { return copy_all(in, out); }, temp);
    ::close(in);
    if (failure) return error_from_errno_creating(failure);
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
