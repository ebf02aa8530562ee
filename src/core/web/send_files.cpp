/*
 * Writes a text to a file, copies one file over another and compares two directories, all with
 * plain system calls. Each path goes through map_path first, and a failed call's errno comes back
 * as an Error, an empty one standing for success. A copy is built in a temporary file beside the
 * target and takes the target's name in the last step, so a read or write that fails midway leaves
 * the target as it was.
 */
#include "web/send_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/paths.h"
#include "base/text.h"

namespace rummix::web {

namespace {

// write may take fewer bytes than asked, so data and size move on by n until nothing is left. On
// false, errno still holds the cause, which the caller must read before another call changes it.
bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// "/a" gives "/", "/x/a" gives "/x" and a bare "a" gives ".".
std::string directory_of(const std::string& host_path) {
    size_t slash = host_path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host_path.substr(0, slash);
}

}  // namespace

Error write_send_file(const std::string& program_path, const std::string& text) {
    const std::string host = map_path(program_path);
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return error_from_errno_creating(errno);
    std::string data = text;
    data += CRLF;
    int failure = write_all(fd, data.data(), data.size()) ? 0 : errno;
    // close can report a late write error; an earlier failure takes precedence.
    if (::close(fd) != 0 && !failure) failure = errno;
    return failure ? error_from_errno(failure) : Error{};
}

Error copy_replacing(const std::string& from, const std::string& to) {
    const std::string source = map_path(from);
    const std::string target = map_path(to);
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return error_from_errno(errno);
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return error_from_errno(e);
    }
    // rename cannot cross file systems, so the temporary file is made in the target's own
    // directory.
    std::string tmpl = directory_of(target) + "/.rummix.copy.XXXXXX";
    int out = ::mkstemp(tmpl.data());
    if (out < 0) {
        int e = errno;
        ::close(in);
        return error_from_errno_creating(e);
    }
    int failure = 0;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        if (n == 0) break;
        if (!write_all(out, buf, static_cast<size_t>(n))) {
            failure = errno;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && !failure) failure = errno;
    if (!failure && ::rename(tmpl.c_str(), target.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(tmpl.c_str());
        return error_from_errno(failure);
    }
    return {};
}

// Device and inode together identify a directory, whatever path leads to it.
bool same_directory(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(map_path(a).c_str(), &sa) == 0 && ::stat(map_path(b).c_str(), &sb) == 0 &&
           S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace rummix::web
