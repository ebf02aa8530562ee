#pragma once
// A thread of its owner's: tasks run on it one after another, in the order
// they were posted. The thread starts with the first task and is joined when
// the worker is destroyed, after every task posted has run, so nothing the
// tasks use is gone while they run. This is the one way the search runs work
// on another thread.
//
// A search posts and waits for a task every fraction of a millisecond (the
// second reader's block, say). Putting a thread to sleep and waking it takes
// tens of microseconds on a virtual machine, so both sides look again for a
// short while before they sleep: the worker for the next task, wait() for
// the last one to end.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace rummix {

class Worker {
public:
    Worker() = default;
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues task; false when no thread can be had (the task is not taken,
    // and the caller does the work itself).
    bool post(std::function<void()> task);
    // Waits until every task posted so far has run.
    void wait();
    // The same, waiting no longer than until; true when they have all run.
    bool wait_until(std::chrono::steady_clock::time_point until);

    // For tests of a host that has no thread to give: while refused, no
    // worker that has not started its thread yet can start one (post returns
    // false). Process-wide.
    static void refuse_threads(bool refused);

private:
    void loop();
    bool idle() const { return tasks_.empty() && !busy_; }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false, quit_ = false;
    // The same as tasks_.size() and tasks posted but not yet run to their
    // end, for a look without the lock.
    std::atomic<std::size_t> queued_{0}, unfinished_{0};
    std::thread thread_;  // last: joined before the rest goes
};

}  // namespace rummix
