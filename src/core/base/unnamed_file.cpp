/*
 * Provides scratch files that have no directory entry once made, and an owner that reuses one
 * descriptor until it is destroyed.
 */
#include "core/base/unnamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace rummix {

Error make_unnamed_file(const std::string& dir, int& fd) {
    fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return {};
    // A file system without unnamed files: a unique name, removed at once.
    std::string name = dir + "/rummix-spool.XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return error_from_errno_creating(errno);
    ::unlink(name.c_str());
    return {};
}

}  // namespace rummix

namespace rummix {

ScratchFile::~ScratchFile() {
    if (fd_ >= 0) ::close(fd_);
}

Error ScratchFile::empty(const std::string& dir) {
    if (fd_ < 0) return make_unnamed_file(dir, fd_);
    // ftruncate leaves the file offset where it was, so without the seek the next write would
    // start past the end and leave a gap of zero bytes.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return error_from_errno(errno);
    return {};
}

}  // namespace rummix
