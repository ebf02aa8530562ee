#include "search/out_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_write.h"

namespace rummix::search {

namespace {

// The file at host_path held by a path-only descriptor (-1 when there is
// none), taken before its name goes: nothing is opened for reading and no
// special file reacts. Its last close, and with it the freeing, is left to
// the releaser.
int hold(const std::string& host_path) { return ::open(host_path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC); }

void release(int fd, Worker& releaser) {
    if (fd < 0) return;
    if (!releaser.post([fd] { ::close(fd); })) ::close(fd);
}

}  // namespace

Error OutFile::open(const std::string& host_path, bool unique) {
    close();
    if (unique) {
        path_ = host_path + ".XXXXXX";
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) return error_from_errno_creating(errno);
        ::fchmod(fd_, 0644);
    } else {
        path_ = host_path;
        const int old = hold(host_path);
        ::unlink(host_path.c_str());
        release(old, releaser_);
        fd_ = ::open(host_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) return error_from_errno_creating(errno);
    }
    buf_.resize(256 * 1024);
    used_ = 0;
    return {};
}

Error OutFile::write(std::string_view s) {
    if (used_ + s.size() > buf_.size()) {
        if (Error e = flush()) return e;
        if (s.size() > buf_.size()) return write_all(fd_, s.data(), s.size()) ? Error{} : error_from_errno(errno);
    }
    std::memcpy(buf_.data() + used_, s.data(), s.size());
    used_ += s.size();
    return {};
}

Error OutFile::flush() {
    const bool written = write_all(fd_, buf_.data(), used_);
    used_ = 0;
    return written ? Error{} : error_from_errno(errno);
}

Error OutFile::close(bool sync) {
    if (fd_ < 0) return {};
    Error e = flush();
    if (sync && !e && ::fsync(fd_) != 0) e = error_from_errno(errno);
    if (::close(fd_) != 0 && !e) e = error_from_errno(errno);
    fd_ = -1;
    return e;
}

Error publish_results(const std::string& work, const std::string& results, Worker& releaser) {
    if (is_same_file(work, results)) return {};  // one file under both names
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string tmp = results + ".link" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        if (::link(work.c_str(), tmp.c_str()) != 0) {
            if (errno == EEXIST) continue;
            break;
        }
        const int old = hold(results);
        const bool renamed = ::rename(tmp.c_str(), results.c_str()) == 0;
        const int e = errno;
        release(old, releaser);
        if (renamed) return {};
        ::unlink(tmp.c_str());
        return error_from_errno(e);
    }
    return copy_file_replacing(work, results);
}

bool is_same_file(const std::string& source_host, const std::string& out_host) {
    if (source_host == out_host) return true;
    struct stat a, b;
    return ::stat(source_host.c_str(), &a) == 0 && ::stat(out_host.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace rummix::search
