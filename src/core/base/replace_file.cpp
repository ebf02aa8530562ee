/*
 * Replaces a file by way of a temporary one, with the first error kept in failure deciding how it
 * ends. Once failure is set, the later steps are skipped apart from the close, and the temporary
 * file is unlinked. Flush and close come before the rename, so the name passes to the new content
 * only after both have succeeded.
 */
#include "base/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/paths.h"

namespace rummix {

Error replace_file(const std::string& program_path, std::string_view data) {
    const std::string host = map_path(program_path);
    const size_t slash = host.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));

    struct stat old;
    const bool existed = ::stat(host.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) return error_from_errno(EISDIR);

    // rename cannot cross file systems, so the temporary file is made in the target's own
    // directory.
    std::string tmpl = dir + "/.rummix-replace.XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return error_from_errno_creating(errno);

    int failure = 0;
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // mkstemp makes the file private; a replaced file keeps its own bits, a
    // new one gets the usual ones.
    if (!failure) {
        mode_t mode = 0666;
        if (existed) {
            mode = old.st_mode & 07777;
        } else {
            // The umask can only be read by setting it, hence the second call that puts it back;
            // with 022 a new file gets 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode &= ~mask;
        }
        ::fchmod(fd, mode);
    }
    if (!failure && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(tmpl.c_str(), host.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(tmpl.c_str());
        return error_from_errno(failure);
    }
    return {};
}

}  // namespace rummix
