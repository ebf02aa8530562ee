#include "search/source_reader.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include "base/unnamed_file.h"
#include "search/scan.h"
#include "search/stream_feed.h"

namespace rummix::search {

namespace {

// ---- fault guard ----
//
// When a mapped file is cut short by someone else, touching a page past its
// new end raises SIGBUS. The guard knows the windows that are mapped; a fault
// inside one of them puts zero pages over the rest of that window and marks it
// torn, so the scan goes on and the reader ends the stream at the file's new
// length. A fault anywhere else goes to the handler that was there before.

constexpr int kGuardSlots = 16;

struct GuardSlot {
    std::atomic<char*> lo{nullptr};
    std::atomic<std::size_t> len{0};
    std::atomic<bool> torn{false};
    std::atomic<bool> used{false};
};

GuardSlot g_slots[kGuardSlots];
struct sigaction g_previous;
std::uintptr_t g_page = 4096;

void on_bus_error(int sig, siginfo_t* info, void* context) {
    char* at = static_cast<char*>(info->si_addr);
    for (GuardSlot& s : g_slots) {
        char* lo = s.lo.load(std::memory_order_acquire);
        std::size_t len = s.len.load(std::memory_order_acquire);
        if (lo == nullptr || at < lo || at >= lo + len) continue;
        auto page = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(at) & ~(g_page - 1));
        void* r = ::mmap(page, static_cast<std::size_t>(lo + len - page), PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (r != MAP_FAILED) {
            s.torn.store(true, std::memory_order_release);
            return;
        }
    }
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction != nullptr) {
        g_previous.sa_sigaction(sig, info, context);
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
    } else {
        // The fault happens again on return, now with the default action.
        ::signal(SIGBUS, SIG_DFL);
    }
}

void install_guard() {
    static std::once_flag once;
    std::call_once(once, [] {
        long page = ::sysconf(_SC_PAGESIZE);
        if (page > 0) g_page = static_cast<std::uintptr_t>(page);
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_sigaction = on_bus_error;
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGBUS, &sa, &g_previous);
    });
}

int guard_window(char* lo, std::size_t len) {
    for (int i = 0; i < kGuardSlots; ++i) {
        bool expected = false;
        if (!g_slots[i].used.compare_exchange_strong(expected, true)) continue;
        g_slots[i].torn.store(false);
        g_slots[i].len.store(len, std::memory_order_release);
        g_slots[i].lo.store(lo, std::memory_order_release);
        return i;
    }
    return -1;
}

bool release_window(int slot) {
    if (slot < 0) return false;
    g_slots[slot].lo.store(nullptr, std::memory_order_release);
    bool torn = g_slots[slot].torn.load(std::memory_order_acquire);
    g_slots[slot].used.store(false, std::memory_order_release);
    return torn;
}

std::size_t page_size() {
    static const std::size_t page = [] {
        long p = ::sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<std::size_t>(p) : std::size_t{4096};
    }();
    return page;
}

std::uint64_t round_up(std::uint64_t n, std::uint64_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

SourceReader::SourceReader() = default;
SourceReader::~SourceReader() { close(); }

Error SourceReader::open(const std::string& host_path, std::size_t read_size, bool map) {
    close();
    // Without blocking: a FIFO with no writer yet opens at once, and its
    // feed waits for the writer.
    int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return error_from_errno(errno);
    return start(fd, read_size, map);
}

Error SourceReader::open_fd(int fd, std::size_t read_size, bool map) {
    close();
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        const int e = errno;
        ::close(fd);
        return error_from_errno(e);
    }
    return start(fd, read_size, map);
}

Error SourceReader::start(int fd, std::size_t read_size, bool map) {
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
    } else {
        feed_ = std::make_unique<StreamFeed>(fd, read_size_);
        if (Error e; !feed_->started(e)) {
            feed_.reset();
            ::close(fd);
            return e;
        }
    }
    fd_ = fd;
    length_ = regular_ ? static_cast<std::uint64_t>(st.st_size) : 0;
    use_map_ = map && regular_ && st.st_size > 0;
    if (use_map_) {
        install_guard();
        window_ = static_cast<std::size_t>(round_up(static_cast<std::uint64_t>(read_size_) * 8, page_size()));
    } else {
        buf_.assign(read_size_, '\0');
    }
    data_ = use_map_ ? nullptr : buf_.data();
    beg_ = end_ = 0;
    base_ = 0;
    eof_ = false;
    waiting_ = false;
    return {};
}

Error SourceReader::spool_in(const std::string& dir) {
    if (regular_ || spool_ >= 0) return {};
    return make_unnamed_file(dir, spool_);
}

int SourceReader::take_spool() {
    const int fd = spool_;
    spool_ = -1;
    return fd;
}

void SourceReader::unmap() {
    drop_ahead();
    if (map_ == nullptr) return;
    release_window(guard_slot_);
    guard_slot_ = -1;
    ::munmap(map_, map_len_);
    map_ = nullptr;
    map_len_ = 0;
}

void SourceReader::map_ahead(std::uint64_t start, std::size_t len, char* old, std::size_t old_len) {
    drop_ahead();
    const int fd = fd_;
    const int flags = MAP_PRIVATE | (populate_ ? MAP_POPULATE : 0);
    ahead_start_ = start;
    ahead_len_ = len;
    auto job = [=]() -> void* {
        if (old != nullptr) ::munmap(old, old_len);
        if (len == 0) return nullptr;
        void* m = ::mmap(nullptr, len, PROT_READ, flags, fd, static_cast<off_t>(start));
        return m == MAP_FAILED ? nullptr : m;
    };
    try {
        ahead_ = std::async(std::launch::async, job);
    } catch (const std::system_error&) {
        // No thread to be had: the next window is mapped when it is needed.
        if (old != nullptr) ::munmap(old, old_len);
        ahead_len_ = 0;
    }
}

void SourceReader::drop_ahead() {
    if (!ahead_.valid()) return;
    if (void* m = ahead_.get()) ::munmap(m, ahead_len_);
    ahead_len_ = 0;
}

void SourceReader::close() {
    unmap();
    feed_.reset();  // its thread ends before the descriptor goes
    if (spool_ >= 0) ::close(spool_);
    spool_ = -1;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    eof_ = true;
    data_ = buf_.data();
    beg_ = end_ = 0;
}

bool SourceReader::fill(Error& err) {
    waiting_ = false;
    if (fd_ < 0) {
        err = Error::of(err::BadFileNameOrNumber);
        return false;
    }
    if (feed_) return fill_stream(err);
    return use_map_ ? fill_map(err) : fill_read(err);
}

bool SourceReader::fill_stream(Error& err) {
    if (beg_ > 0) {
        std::memmove(buf_.data(), buf_.data() + beg_, end_ - beg_);
        base_ += beg_;
        end_ -= beg_;
        beg_ = 0;
    }
    switch (feed_->take(chunk_, wait_until_, err)) {
    case StreamFeed::Got::NotYet: waiting_ = true; return false;
    case StreamFeed::Got::Failed: return false;
    case StreamFeed::Got::End: eof_ = true; return true;
    case StreamFeed::Got::Data: break;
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
    if (buf_.size() < end_ + chunk_.size()) buf_.resize(end_ + chunk_.size());
    std::memcpy(buf_.data() + end_, chunk_.data(), chunk_.size());
    end_ += chunk_.size();
    data_ = buf_.data();
    return true;
}

bool SourceReader::fill_read(Error& err) {
    if (beg_ > 0) {
        std::memmove(buf_.data(), buf_.data() + beg_, end_ - beg_);
        base_ += beg_;
        end_ -= beg_;
        beg_ = 0;
    }
    if (buf_.size() < end_ + read_size_) buf_.resize(end_ + read_size_);
    data_ = buf_.data();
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

bool SourceReader::fill_map(Error& err) {
    const std::uint64_t unread = base_ + beg_;  // file offset of the first unread byte
    const std::uint64_t have = base_ + end_;    // file offset just after the bytes on hand
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        err = error_from_errno(errno);
        return false;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const bool torn = guard_slot_ >= 0 && g_slots[guard_slot_].torn.load(std::memory_order_acquire);
    if (torn || size <= have) {
        // Nothing more; what lies past a new, smaller end is not part of the file.
        if (size < have) end_ = size <= unread ? beg_ : static_cast<std::size_t>(size - base_);
        eof_ = true;
        return true;
    }
    const std::uint64_t start = unread / page_size() * page_size();
    std::uint64_t len = window_;
    if (have - start >= window_ / 2) len = round_up(have - start, page_size()) + window_;  // a long line
    len = std::min(len, size - start);

    // The window mapped ahead serves when it holds the unread bytes and more.
    void* m = MAP_FAILED;
    std::uint64_t at = start;
    if (ahead_.valid()) {
        void* next = ahead_.get();
        const std::uint64_t next_end = ahead_start_ + ahead_len_;
        if (next != nullptr && ahead_start_ <= unread && next_end > have && next_end <= size) {
            m = next;
            at = ahead_start_;
            len = next_end - at;
        } else if (next != nullptr) {
            ::munmap(next, ahead_len_);
        }
        ahead_len_ = 0;
    }
    char* old = map_;
    const std::size_t old_len = map_len_;
    if (map_ != nullptr) {
        release_window(guard_slot_);
        guard_slot_ = -1;
        map_ = nullptr;
        map_len_ = 0;
    }
    if (m == MAP_FAILED) {
        if (old != nullptr) ::munmap(old, old_len);
        old = nullptr;
        m = ::mmap(nullptr, static_cast<std::size_t>(len), PROT_READ, MAP_PRIVATE | (populate_ ? MAP_POPULATE : 0), fd_,
                   static_cast<off_t>(start));
    }
    if (m == MAP_FAILED) {
        // This file cannot be mapped after all: read it from here on.
        use_map_ = false;
        buf_.assign(read_size_, '\0');
        if (::lseek(fd_, static_cast<off_t>(unread), SEEK_SET) < 0) {
            err = error_from_errno(errno);
            return false;
        }
        data_ = buf_.data();
        base_ = unread;
        beg_ = end_ = 0;
        return fill_read(err);
    }
    ::madvise(m, static_cast<std::size_t>(len), MADV_SEQUENTIAL);
    map_ = static_cast<char*>(m);
    map_len_ = static_cast<std::size_t>(len);
    guard_slot_ = guard_window(map_, map_len_);
    data_ = map_;
    base_ = at;
    beg_ = static_cast<std::size_t>(unread - at);
    end_ = static_cast<std::size_t>(len);
    if (at + len >= size) {
        eof_ = true;
        if (old != nullptr) ::munmap(old, old_len);
        return true;
    }
    // The next window begins a little before this one ends, so that it holds
    // the line this one leaves unfinished (unless that line is long).
    const std::uint64_t next = std::max(at, (at + len) / page_size() * page_size() - 2 * page_size());
    map_ahead(next, static_cast<std::size_t>(std::min<std::uint64_t>(window_, size - next)), old, old_len);
    return true;
}

bool SourceReader::next_line(std::string_view& line, std::uint64_t& end_offset, Error& err, std::size_t longest) {
    partial_ = false;
    std::size_t scan_from = beg_;
    for (;;) {
        const char* data = data_;
        const char* p = data == nullptr ? nullptr : scan::find_line_end(data + scan_from, data + end_);
        if (p != nullptr && p < data + end_) {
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
        if (end_ - beg_ >= longest) {
            // No end in sight: hand over what is on hand as a piece of the line.
            line = std::string_view(data + beg_, end_ - beg_);
            beg_ = end_;
            end_offset = base_ + end_;
            partial_ = true;
            return true;
        }
        scan_from = end_ - beg_;
        if (!fill(err)) return false;
        scan_from += beg_;
    }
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
