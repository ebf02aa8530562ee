#include "search/source_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "search/scan.h"

namespace rummix::search {

Error SourceReader::open(const std::string& host_path, std::size_t read_size) {
    close();
    int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return error_from_errno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return error_from_errno(e);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Error::of(err::PathFileAccess);
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    fd_ = fd;
    length_ = static_cast<std::uint64_t>(st.st_size);
    read_size_ = read_size == 0 ? 1 : read_size;
    buf_.assign(read_size_, '\0');
    beg_ = end_ = 0;
    base_ = 0;
    eof_ = false;
    return {};
}

void SourceReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    eof_ = true;
    beg_ = end_ = 0;
}

bool SourceReader::fill(Error& err) {
    if (fd_ < 0) {
        err = Error::of(err::BadFileNameOrNumber);
        return false;
    }
    if (beg_ > 0) {
        std::memmove(buf_.data(), buf_.data() + beg_, end_ - beg_);
        base_ += beg_;
        end_ -= beg_;
        beg_ = 0;
    }
    if (buf_.size() < end_ + read_size_) buf_.resize(end_ + read_size_);
    for (;;) {
        ssize_t n = ::read(fd_, buf_.data() + end_, read_size_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = error_from_errno(errno);
            return false;
        }
        if (n == 0) eof_ = true;
        end_ += static_cast<std::size_t>(n);
        return true;
    }
}

bool SourceReader::next_line(std::string_view& line, std::uint64_t& end_offset, Error& err) {
    std::size_t scan_from = beg_;
    for (;;) {
        const char* data = buf_.data();
        const char* p = scan::find_line_end(data + scan_from, data + end_);
        if (p < data + end_) {
            auto i = static_cast<std::size_t>(p - data);
            if (*p == '\r' && i + 1 == end_ && !eof_) {
                // Whether an LF follows is in the next read.
                scan_from = i - beg_;
                if (!fill(err)) return false;
                scan_from += beg_;
                continue;
            }
            std::size_t next = i + 1;
            if (*p == '\r' && next < end_ && data[next] == '\n') ++next;
            line = std::string_view(data + beg_, i - beg_);
            beg_ = next;
            end_offset = base_ + next;
            return true;
        }
        if (eof_) {
            if (beg_ == end_) return false;
            line = std::string_view(data + beg_, end_ - beg_);
            beg_ = end_;
            end_offset = base_ + end_;
            return true;
        }
        scan_from = end_ - beg_;
        if (!fill(err)) return false;
        scan_from += beg_;
    }
}

const char* SourceReader::whole_end() const {
    const char* b = buf_.data() + beg_;
    const char* e = buf_.data() + end_;
    if (b == e) return b;
    // A CR in the last byte may still be followed by an LF in the next read.
    const char* lim = (!eof_ && e[-1] == '\r') ? e - 1 : e;
    return scan::line_start(b, lim);
}

}  // namespace rummix::search
