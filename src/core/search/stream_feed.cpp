#include "search/stream_feed.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace rummix::search {

StreamFeed::StreamFeed(int fd, std::size_t chunk) : fd_(fd), chunk_(chunk == 0 ? 1 : chunk) {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        error_ = error_from_errno(errno);
        return;
    }
    started_ = worker_.post([this] { run(); });
    if (!started_) error_ = Error::of(err::OutOfMemory, Cause::NoThread);
}

StreamFeed::~StreamFeed() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    space_cv_.notify_all();
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t w = ::write(wake_, &one, sizeof one);
    }
    worker_.wait();
    if (wake_ >= 0) ::close(wake_);
}

bool StreamFeed::started(Error& err) const {
    if (started_) return true;
    err = error_;
    return false;
}

StreamFeed::Got StreamFeed::take(std::vector<char>& into, std::chrono::steady_clock::time_point until, Error& err) {
    std::unique_lock<std::mutex> lock(m_);
    const auto come = [this] { return !ready_.empty() || end_; };
    if (until == std::chrono::steady_clock::time_point::max()) data_cv_.wait(lock, come);
    else data_cv_.wait_until(lock, until, come);
    if (!ready_.empty()) {
        into.swap(ready_.front());
        spare_.push_back(std::move(ready_.front()));
        ready_.pop_front();
        lock.unlock();
        space_cv_.notify_one();
        return Got::Data;
    }
    if (!end_) return Got::NotYet;
    if (error_) {
        err = error_;
        return Got::Failed;
    }
    return Got::End;
}

void StreamFeed::run() {
    std::vector<char> buf;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_);
            space_cv_.wait(lock, [this] { return stop_ || ready_.size() < kMostChunks; });
            if (stop_) return;
            if (buf.capacity() == 0 && !spare_.empty()) {
                buf = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        buf.resize(chunk_);
        // Waits for data, the writer's end or the feed's end, whichever comes first.
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int polled = ::poll(fds, 2, -1);
        if (polled < 0 && errno == EINTR) continue;
        if (polled > 0 && fds[1].revents != 0) return;
        const ssize_t n = polled < 0 ? -1 : ::read(fd_, buf.data(), buf.size());
        if (n < 0 && polled > 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        const int e = errno;
        std::lock_guard<std::mutex> lock(m_);
        if (n <= 0) {
            if (n < 0) error_ = error_from_errno(e);
            end_ = true;
            data_cv_.notify_all();
            return;
        }
        buf.resize(static_cast<std::size_t>(n));
        ready_.push_back(std::move(buf));
        buf = {};
        data_cv_.notify_all();
    }
}

}  // namespace rummix::search
