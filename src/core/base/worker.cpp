#include "core/base/worker.h"

#include <atomic>
#include <system_error>

namespace rummix {

namespace {
std::atomic<bool> threads_refused{false};

// How long a thread about to sleep looks again whether it still has to.
constexpr auto kSpin = std::chrono::microseconds(50);

template <class Ready>
bool spin_until(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    do {
        for (int i = 0; i < 16; ++i) {
            if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    } while (std::chrono::steady_clock::now() < until);
    return false;
}
}  // namespace

void Worker::refuse_threads(bool refused) { threads_refused = refused; }

Worker::~Worker() {
    if (!thread_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return idle(); });
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

bool Worker::post(std::function<void()> task) {
    if (!thread_.joinable()) {
        if (threads_refused) return false;
        try {
            thread_ = std::thread([this] { loop(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++queued_;
        ++unfinished_;
    }
    cv_.notify_all();
    return true;
}

void Worker::wait() {
    // The tasks' work is seen once unfinished_ is seen at 0 (it is counted
    // down after each task).
    if (spin_until([this] { return unfinished_.load() == 0; })) return;
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return idle(); });
}

bool Worker::wait_until(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    return cv_.wait_until(lock, until, [this] { return idle(); });
}

void Worker::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (tasks_.empty() && !quit_) {
            lock.unlock();
            spin_until([this] { return queued_.load() != 0; });
            lock.lock();
        }
        cv_.wait(lock, [this] { return !tasks_.empty() || quit_; });
        if (tasks_.empty()) return;  // quit, with nothing left to run
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        --queued_;
        busy_ = true;
        lock.unlock();
        task();
        task = nullptr;  // what it holds goes before the worker counts as idle
        lock.lock();
        busy_ = false;
        --unfinished_;
        cv_.notify_all();
    }
}

}  // namespace rummix
