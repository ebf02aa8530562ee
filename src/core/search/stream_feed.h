#pragma once
// A source that is not a regular file (a pipe, a FIFO, a terminal, a device)
// read on a thread of its own, a chunk at a time, so that a slow or silent
// writer never holds up the thread that searches: that one takes what has
// come and waits no longer than it says. At most a few chunks wait to be
// taken, so memory stays bounded however fast the writer is; the feed ends
// its thread at once when it is destroyed, even while it waits for data.
//
// A feed that decodes tells from the first bytes whether the source is
// compressed or UTF-16 text (see decode.h) and hands over what it decodes
// to, in chunks of the same bounded size; a regular file is read through
// such a feed too when it needs decoding. The thread checks for its end
// before every chunk, so a source that expands without end (a
// decompression bomb) is given up at once.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/worker.h"
#include "core/search/decode.h"

namespace rummix::search {

class StreamFeed {
public:
    // fd stays the caller's; chunk is the most one read() takes (and the
    // least room a decoded chunk has). decode: the source is told by its
    // first bytes and decoded.
    StreamFeed(int fd, std::size_t chunk, bool decode = false);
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
    // source_at is set to the bytes of the source read to make the chunks
    // taken so far.
    Got take(std::vector<char>& into, std::chrono::steady_clock::time_point until, Error& err,
             std::uint64_t* source_at = nullptr);
    // What the source was read as ("" for bytes as they are); known once a
    // chunk (or the end) has been taken.
    std::string read_as() const;
    // The failure taken was damaged data, not a failed read.
    bool damaged() const;

private:
    void run();
    // Reads the next bytes into buf (Failed: err set).
    enum class Read { Data, End, Failed, Stop };
    Read read_some(std::vector<char>& buf, Error& err);
    // Waits for room and hands buf over; false when the feed ends.
    bool hand_over(std::vector<char>& buf, std::uint64_t source_at);
    // A buffer of the given size, a spare one when there is one.
    std::vector<char> fresh_chunk(std::size_t size);
    // buf serves as a spare.
    void keep_spare(std::vector<char>& buf);
    // Decodes [in, in_end) (at the source's end, with in_end null: what the
    // decoder still holds); false when done for good (damage, or the end).
    bool decode_some(const std::uint8_t* in, const std::uint8_t* in_end);
    void end_with(Error e);

    static constexpr std::size_t kMostChunks = 4;
    const int fd_;
    const std::size_t chunk_;
    const bool decode_;
    Form form_ = Form::Plain;
    std::unique_ptr<Decoder> decoder_;
    std::uint64_t source_read_ = 0;  // bytes of the source given to the decoder
    int wake_ = -1;                  // an eventfd: written once to end the thread

    mutable std::mutex m_;
    std::condition_variable data_cv_, space_cv_;
    std::deque<std::vector<char>> ready_;
    std::deque<std::uint64_t> ready_at_;  // source_at of each chunk in ready_
    std::string read_as_;
    bool damaged_ = false;
    std::vector<std::vector<char>> spare_;
    bool end_ = false, stop_ = false;
    Error error_;
    bool started_ = false;
    Worker worker_;  // last: its thread is joined before the rest goes
};

}  // namespace rummix::search
