#include "core/base/worker.h"

#include <atomic>
#include <system_error>

namespace rummix {

namespace {
std::atomic<bool> threads_refused{false};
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
    }
    cv_.notify_all();
    return true;
}

void Worker::wait() {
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
        cv_.wait(lock, [this] { return !tasks_.empty() || quit_; });
        if (tasks_.empty()) return;  // quit, with nothing left to run
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        lock.unlock();
        task();
        task = nullptr;  // what it holds goes before the worker counts as idle
        lock.lock();
        busy_ = false;
        cv_.notify_all();
    }
}

}  // namespace rummix
