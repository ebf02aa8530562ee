#include "core/search/source_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/base/unnamed_file.h"
#include "core/search/decode.h"
#include "core/search/scan.h"
#include "core/search/stream_feed.h"

namespace rummix::search {

SourceReader::SourceReader() = default;
SourceReader::~SourceReader() { close(); }

Error SourceReader::open(const std::string& host_path, std::size_t read_size) {
    close();
    decode_ = !raw_;
    // Without blocking: a FIFO with no writer yet opens at once, and its
    // feed waits for the writer.
    int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return error_from_errno(errno);
    return start(fd, read_size);
}

Error SourceReader::open_fd(int fd, std::size_t read_size) {
    close();
    decode_ = false;
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        const int e = errno;
        ::close(fd);
        return error_from_errno(e);
    }
    return start(fd, read_size);
}

Error SourceReader::start(int fd, std::size_t read_size) {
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
    regular_ = S_ISREG(st.st_mode);
    read_size_ = read_size == 0 ? 1 : read_size;
    if (regular_) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
        if (decode_) {
            // What the file is, from its first bytes.
            std::uint8_t head[kFormBytes];
            ssize_t n;
            do n = ::pread(fd, head, sizeof head, 0);
            while (n < 0 && errno == EINTR);
            const std::size_t got = n > 0 ? static_cast<std::size_t>(n) : 0;
            decode_ = n >= 0 && form_of(head, got, got < sizeof head) != Form::Plain;
        }
    }
    // A small file read as it is takes a read its size (and a page more,
    // which tells its end): its buffer is not larger than it needs.
    if (regular_ && !decode_ && st.st_size > 0)
        read_size_ = std::min(read_size_, (static_cast<std::size_t>(st.st_size) / 4096 + 2) * 4096);
    if (!regular_ || decode_) {
        feed_ = std::make_unique<StreamFeed>(fd, read_size_, decode_);
        if (Error e; !feed_->started(e)) {
            feed_.reset();
            ::close(fd);
            return e;
        }
    }
    fd_ = fd;
    length_ = regular_ ? static_cast<std::uint64_t>(st.st_size) : 0;
    data_ = buf_.get();
    beg_ = end_ = 0;
    base_ = 0;
    read_until_ = 0;
    moved_ = false;
    eof_ = false;
    waiting_ = false;
    bom_checked_ = raw_;
    source_at_ = 0;
    damage_ = {};
    return {};
}

std::function<std::uint64_t()> SourceReader::progress() const {
    if (!decode_) return {};
    return [this] { return source_at_; };
}

Error SourceReader::spool_in(const std::string& dir) {
    if (regular_ || spool_ >= 0) return {};
    return make_unnamed_file(dir, spool_);
}

bool SourceReader::file_stat(struct stat& st) const { return fd_ >= 0 && ::fstat(fd_, &st) == 0; }

int SourceReader::take_spool() {
    const int fd = spool_;
    spool_ = -1;
    return fd;
}

void SourceReader::close() {
    feed_.reset();   // its thread ends before the descriptor goes
    ahead_.reset();  // so does the second reader's
    if (spool_ >= 0) ::close(spool_);
    spool_ = -1;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    eof_ = true;
    data_ = buf_.get();
    beg_ = end_ = 0;
}

bool SourceReader::read_by_two(std::uint64_t min_length) {
    if (fd_ < 0 || !regular_ || feed_ || min_length == 0 || length_ < min_length || base_ + end_ != 0)
        return false;
    ahead_ = std::make_unique<ReadAhead>(fd_, read_size_, length_);
    return true;
}

void SourceReader::set_block_job(BlockJob job) {
    if (ahead_) ahead_->set_job(std::move(job));
}

void SourceReader::grow_buffer(std::size_t size) {
    if (buf_size_ >= size) return;
    // Room for a read and the start of a line left over from the one
    // before; then twice as large at least: a new buffer's pages are made
    // afresh as they are touched.
    size = std::max(
        size, buf_size_ > 0 ? 2 * buf_size_ : read_size_ + std::min<std::size_t>(read_size_, 64 * 1024));
    RawBytes grown = raw_bytes(size);
    if (end_ > 0) std::memcpy(grown.get(), buf_.get(), end_);
    buf_ = std::move(grown);
    buf_size_ = size;
}

bool SourceReader::fill(Error& err) {
    waiting_ = false;
    if (fd_ < 0) {
        err = Error::of(err::BadFileNameOrNumber, Cause::SourceClosed);
        return false;
    }
    const bool filled = feed_ ? fill_stream(err) : fill_read(err);
    if (filled && !bom_checked_) check_bom();
    return filled;
}

void SourceReader::check_bom() {
    if (end_ < 3 && !eof_) return;  // the mark may still be coming
    bom_checked_ = true;
    if (base_ == 0 && beg_ == 0 && end_ >= 3 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0) beg_ = 3;
}

bool SourceReader::fill_stream(Error& err) {
    if (beg_ > 0) {
        std::memmove(buf_.get(), buf_.get() + beg_, end_ - beg_);
        base_ += beg_;
        end_ -= beg_;
        beg_ = 0;
    }
    const StreamFeed::Got got = feed_->take(chunk_, wait_until_, err, &source_at_);
    if (got != StreamFeed::Got::NotYet && decode_ && !told_ && on_read_as_) {
        if (const std::string as = feed_->read_as(); !as.empty()) {
            told_ = true;
            on_read_as_(as);
        }
    }
    switch (got) {
        case StreamFeed::Got::NotYet:
            waiting_ = true;
            return false;
        case StreamFeed::Got::Failed:
            if (!feed_->damaged()) return false;
            // The text decoded before the damage is read to its end first.
            damage_ = std::move(err);
            err = {};
            eof_ = true;
            return true;
        case StreamFeed::Got::End:
            eof_ = true;
            return true;
        case StreamFeed::Got::Data:
            break;
    }
    if (spool_ >= 0) {
        for (std::size_t done = 0; done < chunk_.size();) {
            const ssize_t w = ::write(spool_, chunk_.data() + done, chunk_.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                err = error_from_errno(errno);
                return false;
            }
            done += static_cast<std::size_t>(w);
        }
    }
    grow_buffer(std::max(end_ + chunk_.size(), read_size_));
    std::memcpy(buf_.get() + end_, chunk_.data(), chunk_.size());
    end_ += chunk_.size();
    data_ = buf_.get();
    return true;
}

void SourceReader::pass_to(std::uint64_t to, std::uint64_t until) {
    read_until_ = until;
    if (to <= base_ + end_ || eof_) {
        // Within the bytes on hand, or past the end of a file that shrank,
        // which then ends sooner.
        beg_ = static_cast<std::size_t>(std::min(to, base_ + end_) - base_);
        return;
    }
    base_ = to;
    beg_ = end_ = 0;
    moved_ = true;
}

bool SourceReader::fill_read(Error& err) {
    const std::uint64_t at = base_ + end_;
    // A read stops at read_until_ (a line start).
    const std::uint64_t until = read_until_ > at ? read_until_ : 0;
    if (ahead_) {
        ReadAhead::Bytes got;
        if (!ahead_->next(at, std::string_view(data_ + beg_, end_ - beg_), got, err, until)) return false;
        if (got.size == end_ - beg_) eof_ = true;
        data_ = got.data;
        base_ = got.base;
        beg_ = 0;
        end_ = got.size;
        return true;
    }
    if (beg_ > 0) {
        std::memmove(buf_.get(), buf_.get() + beg_, end_ - beg_);
        base_ += beg_;
        end_ -= beg_;
        beg_ = 0;
    }
    if (moved_) {
        if (::lseek(fd_, static_cast<off_t>(at), SEEK_SET) < 0) {
            err = error_from_errno(errno);
            return false;
        }
        moved_ = false;
    }
    grow_buffer(end_ + read_size_);
    data_ = buf_.get();
    const std::size_t want =
        until ? static_cast<std::size_t>(std::min<std::uint64_t>(read_size_, until - at)) : read_size_;
    for (;;) {
        ssize_t n = ::read(fd_, buf_.get() + end_, want);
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

bool SourceReader::next_line(std::string_view& line, std::uint64_t& end_offset, Error& err,
                             std::size_t longest) {
    partial_ = false;
    std::size_t scan_from = beg_;
    for (;;) {
        const char* data = data_;
        const char* p = data == nullptr ? nullptr : scan::find_line_end(data + scan_from, data + end_);
        if (p != nullptr && p < data + end_) {
            auto i = static_cast<std::size_t>(p - data);
            if (*p == '\r' && i + 1 == end_ && !eof_) {
                // Whether an LF follows is in the next read.
                if (!refill_from(base_ + i, scan_from, err)) return false;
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
            if (beg_ == end_) {
                if (damage_) err = damage_;
                return false;
            }
            line = std::string_view(data + beg_, end_ - beg_);
            beg_ = end_;
            end_offset = base_ + end_;
            return true;
        }
        if (end_ - beg_ >= longest) {
            // No end in sight: hand over what is on hand as a piece of the line.
            line = std::string_view(data + beg_, end_ - beg_);
            beg_ = end_;
            end_offset = base_ + end_;
            partial_ = true;
            return true;
        }
        if (!refill_from(base_ + end_, scan_from, err)) return false;
    }
}

bool SourceReader::refill_from(std::uint64_t offset, std::size_t& scan_from, Error& err) {
    if (!fill(err)) return false;
    // A fill may move the bytes on hand to the front of the buffer, and the
    // first one may pass over a byte-order mark: the scan goes on at the same
    // place in the source, never before the line's start.
    scan_from = std::max(static_cast<std::size_t>(offset - base_), beg_);
    return true;
}

const char* SourceReader::whole_end() const {
    const char* b = data_ + beg_;
    const char* e = data_ + end_;
    if (b == e) return b;
    // A CR in the last byte may still be followed by an LF in the next read.
    const char* lim = (!eof_ && e[-1] == '\r') ? e - 1 : e;
    return scan::line_start(b, lim);
}

}  // namespace rummix::search
