#include "base/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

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
    if (!write_all(fd, data.data(), data.size())) failure = errno;
    if (!failure && S_ISREG(st.st_mode) && ::fsync(fd) != 0) failure = errno;
    if (failure && S_ISREG(st.st_mode)) {
        // Nothing that was in the file is lost, and nothing half-written stays behind.
        if (::ftruncate(fd, st.st_size) != 0) { /* the error already reported says enough */ }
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

Error replace_file(const std::string& host_path, std::string_view data) {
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
        int failure = write_all(fd, data.data(), data.size()) ? 0 : errno;
        if (::close(fd) != 0 && !failure) failure = errno;
        return failure ? error_from_errno(failure) : Error{};
    }

    // A new file is made as any new file is (0666 less the umask); a replaced
    // one keeps the permission bits it had.
    std::string tmpl;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmpl = directory_of(path) + "/.rummix-save." + std::to_string(::getpid()) + "." +
               std::to_string(std::rand() % 1000000);
        fd = ::open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return error_from_errno_creating(errno);
    int failure = 0;
    if (!write_all(fd, data.data(), data.size())) failure = errno;
    if (!failure && existed && ::fchmod(fd, st.st_mode & 07777) != 0) { /* the new file keeps its default bits */ }
    if (!failure && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(tmpl.c_str(), path.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(tmpl.c_str());
        return error_from_errno(failure);
    }
    return {};
}

}  // namespace rummix
