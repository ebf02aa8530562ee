#pragma once
// A source that is not a regular file (a pipe, a FIFO, a terminal, a device)
// read on a thread of its own, a chunk at a time, so that a slow or silent
// writer never holds up the thread that searches: that one takes what has
// come and waits no longer than it says. At most a few chunks wait to be
// taken, so memory stays bounded however fast the writer is; the feed ends
// its thread at once when it is destroyed, even while it waits for data.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "base/errors.h"
#include "base/worker.h"

namespace rummix::search {

class StreamFeed {
public:
    // fd is open without blocking and stays the caller's; chunk is the most
    // one read() takes.
    StreamFeed(int fd, std::size_t chunk);
    ~StreamFeed();
    StreamFeed(const StreamFeed&) = delete;
    StreamFeed& operator=(const StreamFeed&) = delete;

    // False when no thread could be started (err says why).
    bool started(Error& err) const;

    enum class Got { Data, End, Failed, NotYet };
    // The next chunk, swapped into `into` (whose old buffer the feed reuses):
    // Data; End once the writer is done; Failed with err set on a read
    // error; NotYet when nothing came before `until` (time_point::max():
    // no limit).
    Got take(std::vector<char>& into, std::chrono::steady_clock::time_point until, Error& err);

private:
    void run();

    static constexpr std::size_t kMostChunks = 4;
    const int fd_;
    const std::size_t chunk_;
    int wake_ = -1;  // an eventfd: written once to end the thread

    std::mutex m_;
    std::condition_variable data_cv_, space_cv_;
    std::deque<std::vector<char>> ready_;
    std::vector<std::vector<char>> spare_;
    bool end_ = false, stop_ = false;
    Error error_;
    bool started_ = false;
    Worker worker_;  // last: its thread is joined before the rest goes
};

}  // namespace rummix::search
