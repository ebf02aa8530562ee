#include "core/help/line_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/paths.h"

namespace rummix::help {

namespace {
char upper(int c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }
}  // namespace

ByteFile::~ByteFile() { close(); }

Error ByteFile::open(const std::string& program_path) {
    close();
    error_ = {};
    // Opened without waiting: a FIFO in the file's place would otherwise
    // hold the open (and the start) until some writer came.
    fd_ = ::open(map_path(program_path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return error_from_errno(errno);
    struct stat st;
    const bool stated = ::fstat(fd_, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        // Only a regular file is read: a directory, a FIFO or a device is not
        // the help or tips text, and reading one could wait or never end.
        const int e = stated ? EISDIR : errno;
        close();
        return error_from_errno(e);
    }
    return {};
}

void ByteFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pos_ = end_ = 0;
    file_pos_ = 0;
}

bool ByteFile::fill() {
    if (fd_ < 0 || error_) return false;
    for (;;) {
        const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = error_from_errno(errno);
            return false;
        }
        pos_ = 0;
        end_ = static_cast<size_t>(n);
        file_pos_ += n;
        return n > 0;
    }
}

bool ByteFile::seek(std::int64_t offset) {
    if (fd_ < 0 || ::lseek(fd_, offset, SEEK_SET) < 0) {
        error_ = error_from_errno(errno);
        return false;
    }
    pos_ = end_ = 0;
    file_pos_ = offset;
    return true;
}

CaselessFinder::CaselessFinder(std::string_view text) : back_(text.size() + 1, 0) {
    for (char c : text) text_ += upper(static_cast<unsigned char>(c));
    // back_[i]: the length of the longest proper border of text_[0, i).
    for (size_t i = 2; i <= text_.size(); ++i) {
        size_t k = back_[i - 1];
        while (k > 0 && text_[k] != text_[i - 1]) k = back_[k];
        if (text_[k] == text_[i - 1]) ++k;
        back_[i] = k;
    }
}

bool CaselessFinder::feed(int byte) {
    if (matched_ == text_.size()) return true;
    const char c = upper(byte);
    while (matched_ > 0 && text_[matched_] != c) matched_ = back_[matched_];
    if (text_[matched_] == c) ++matched_;
    return matched_ == text_.size();
}

bool contains_caseless(std::string_view text, std::string_view what) {
    if (what.empty()) return true;
    CaselessFinder finder(what);
    for (char c : text)
        if (finder.feed(static_cast<unsigned char>(c))) return true;
    return false;
}

}  // namespace rummix::help
