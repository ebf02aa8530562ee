#include "search/sweep_helper.h"

#include <system_error>

namespace rummix::search {

SweepHelper::~SweepHelper() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

bool SweepHelper::start(const scan::TermFinder& finder, const char* from, const char* to) {
    wait();
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { loop(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finder_ = &finder;
        from_ = from;
        to_ = to;
        job_ = true;
        busy_ = true;
    }
    cv_.notify_all();
    return true;
}

void SweepHelper::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return !busy_; });
}

void SweepHelper::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return job_ || quit_; });
        if (quit_) return;
        job_ = false;
        lock.unlock();
        sweep();
        lock.lock();
        busy_ = false;
        cv_.notify_all();
    }
}

void SweepHelper::sweep() {
    finds_.clear();
    complete_ = false;
    total_ends_ = 0;
    const char* p = from_;
    const char* const e = to_;
    std::uint64_t ends = 0;
    for (;;) {
        const char* c = scan::find_term_counting(*finder_, p, e, ends);
        if (c == e) {
            complete_ = true;
            total_ends_ = ends;
            return;
        }
        if (finds_.size() >= max_finds_) return;
        finds_.push_back({c, ends});
        // On to the next line: a second find in this one adds nothing.
        const char* le = scan::find_line_end(c, e);
        if (le == e) {  // cannot happen with whole lines; leave the rest to the caller
            finds_.pop_back();
            return;
        }
        p = le + 1;
        if (*le == '\r' && p < e && *p == '\n') ++p;
        ++ends;
    }
}

}  // namespace rummix::search
