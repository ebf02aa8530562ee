#include "core/search/out_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/file_write.h"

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
    unique_ = unique;
    Error e;
    if (unique) {
        fd_ = create_own_unique(host_path, path_, e);
    } else {
        path_ = host_path;
        const int old = hold(host_path);
        fd_ = create_own_file(host_path, e);
        release(old, releaser_);
    }
    if (fd_ < 0) {
        path_.clear();  // nothing of ours is there to remove
        return e;
    }
    buf_.resize(256 * 1024);
    used_ = 0;
    return {};
}

Error OutFile::write(std::string_view s) {
    if (s.empty()) return {};  // an empty view may hold no address at all
    if (used_ + s.size() > buf_.size()) {
        if (Error e = flush()) return e;
        if (s.size() > buf_.size())
            return write_all(fd_, s.data(), s.size()) ? Error{} : error_from_errno(errno);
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
    if (unique_) touch_own_unique(fd_);  // not a leftover while it is published
    if (::close(fd_) != 0 && !e) e = error_from_errno(errno);
    fd_ = -1;
    return e;
}

Error publish_results(const OutFile& work, const std::string& results, Worker& releaser) {
    if (is_same_file(work.path(), results)) return {};  // one file under both names
    const int old = hold(results);
    Error e =
        work.own() ? move_file_replacing(work.path(), results) : copy_file_replacing(work.path(), results);
    release(old, releaser);
    return e;
}

bool is_same_file(const std::string& source_host, const std::string& out_host) {
    if (source_host == out_host) return true;
    struct stat a, b;
    return ::stat(source_host.c_str(), &a) == 0 && ::stat(out_host.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace rummix::search
