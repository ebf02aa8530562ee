/*
 * Reads a descriptor on a worker thread and queues its bytes, decoded if their first bytes call
 * for it, for a reader that calls take. The worker loops in run: read_some waits for input, the
 * form is settled once, and chunks go through hand_over, which blocks while the queue is full.
 * Buffers circulate: take gives the reader's old one back as a spare for later chunks. The queue,
 * the spares and the end state are shared under one mutex, while the decoder is used by the worker
 * alone. The end or an error is recorded once, by end_with, and reaches the reader after the
 * queued chunks.
 */
#include "core/search/stream_feed.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace rummix::search {

namespace {
// The least room of a decoded chunk, however small the reads.
constexpr std::size_t kLeastDecoded = 4096;
}  // namespace

// A chunk of 0 becomes 1, because a read of no bytes returns 0 and would pass for the end of the
// source. The worker is posted last, when the wake descriptor it polls exists.
StreamFeed::StreamFeed(int fd, std::size_t chunk, bool decode)
    : fd_(fd), chunk_(chunk == 0 ? 1 : chunk), decode_(decode) {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        error_ = error_from_errno(errno);
        return;
    }
    started_ = worker_.post([this] { run(); });
    if (!started_) error_ = Error::of(err::OutOfMemory, Cause::NoThread);
}

// The worker may be asleep in two places: hand_over wakes through space_cv_, the poll in read_some
// through wake_. wake_ is closed only after the worker is done, since it polls that descriptor
// until then.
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

// Reads error_ without the lock: when nothing was started, no worker exists that could write it.
bool StreamFeed::started(Error& err) const {
    if (started_) return true;
    err = error_;
    return false;
}

StreamFeed::Got StreamFeed::take(std::vector<char>& into, std::chrono::steady_clock::time_point until,
                                 Error& err, std::uint64_t* source_at) {
    std::unique_lock<std::mutex> lock(m_);
    const auto come = [this] { return !ready_.empty() || end_; };
    if (until == std::chrono::steady_clock::time_point::max())
        data_cv_.wait(lock, come);
    else
        data_cv_.wait_until(lock, until, come);
    // Queued chunks go out before the end or an error is looked at, so what was read ahead of a
    // failure is not lost. ready_ and ready_at_ are popped together to keep each chunk with its
    // source offset.
    if (!ready_.empty()) {
        into.swap(ready_.front());
        spare_.push_back(std::move(ready_.front()));
        ready_.pop_front();
        if (source_at) *source_at = ready_at_.front();
        ready_at_.pop_front();
        lock.unlock();
        space_cv_.notify_one();
        return Got::Data;
    }
    if (!end_) return Got::NotYet;
    // source_read_ is the worker's own count, and may be read here because the worker no longer
    // changes it once end_ is set.
    if (source_at) *source_at = source_read_;
    if (error_) {
        err = error_;
        return Got::Failed;
    }
    return Got::End;
}

std::string StreamFeed::read_as() const {
    std::lock_guard<std::mutex> lock(m_);
    return read_as_;
}

bool StreamFeed::damaged() const {
    std::lock_guard<std::mutex> lock(m_);
    return damaged_;
}

void StreamFeed::run() {
    std::vector<char> head;  // the first bytes, while they do not yet say what the source is
    bool deciding = decode_;
    std::vector<char> buf;
    for (;;) {
        // The buffer a decoder has taken the bytes from is read into again:
        // a new one would be cleared first, and would soon run the spares out.
        if (buf.capacity() >= chunk_)
            buf.resize(chunk_);
        else
            buf = fresh_chunk(chunk_);
        Error e;
        const Read r = read_some(buf, e);
        if (r == Read::Stop) return;
        if (r == Read::Failed) return end_with(e);
        const bool at_end = r == Read::End;
        if (deciding) {
            head.insert(head.end(), buf.begin(), buf.end());
            const Form f = form_of(reinterpret_cast<const std::uint8_t*>(head.data()), head.size(), at_end);
            // The bytes stay in head and the next read is added to them, so form_of sees the
            // source from its first byte each time.
            if (f == Form::Undecided) continue;
            deciding = false;
            form_ = f;
            decoder_ = make_decoder(f);
            // All the bytes gathered while deciding now take the place of the last read, so none
            // are skipped by the code below.
            buf.swap(head);
            head = {};
        }
        if (decoder_) {
            const auto* in = reinterpret_cast<const std::uint8_t*>(buf.data());
            if (!decode_some(in, in + buf.size())) return;
            // A short source may be decided only on its last read, so its bytes are decoded above
            // before the decoder is told to finish.
            if (at_end) {
                decode_some(nullptr, nullptr);
                return;
            }
            continue;
        }
        if (!buf.empty()) {
            source_read_ += buf.size();
            if (!hand_over(buf, source_read_)) return;
        }
        if (at_end) return end_with({});
    }
}

StreamFeed::Read StreamFeed::read_some(std::vector<char>& buf, Error& err) {
    for (;;) {
        // Waits for data, the writer's end or the feed's end, whichever comes first.
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int polled = ::poll(fds, 2, -1);
        if (polled < 0 && errno == EINTR) continue;
        // The wake descriptor is looked at first, so a stop wins even when data is ready.
        if (polled > 0 && fds[1].revents != 0) return Read::Stop;
        const ssize_t n = polled < 0 ? -1 : ::read(fd_, buf.data(), buf.size());
        // Another wait follows if the read found nothing after all or was interrupted. A failed
        // poll is excluded, as its errno is to be reported.
        if (n < 0 && polled > 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n < 0) {
            err = error_from_errno(errno);
            return Read::Failed;
        }
        buf.resize(static_cast<std::size_t>(n));
        return n == 0 ? Read::End : Read::Data;
    }
}

std::vector<char> StreamFeed::fresh_chunk(std::size_t size) {
    std::vector<char> buf;
    {
        // The lock covers only the taking of the spare; sizing it, which may allocate and clear,
        // is done outside.
        std::lock_guard<std::mutex> lock(m_);
        if (!spare_.empty()) {
            buf = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    buf.resize(size);
    return buf;
}

void StreamFeed::keep_spare(std::vector<char>& buf) {
    std::lock_guard<std::mutex> lock(m_);
    spare_.push_back(std::move(buf));
}

// Waiting for room bounds how far the worker runs ahead of the reader. False means the feed is
// being destroyed and the chunk was not queued. The decoder's name is copied before the chunk is
// queued, so a reader that has the chunk can already ask read_as().
bool StreamFeed::hand_over(std::vector<char>& buf, std::uint64_t source_at) {
    std::unique_lock<std::mutex> lock(m_);
    space_cv_.wait(lock, [this] { return stop_ || ready_.size() < kMostChunks; });
    if (stop_) return false;
    if (decoder_) read_as_ = decoder_->name();
    ready_.push_back(std::move(buf));
    ready_at_.push_back(source_at);
    data_cv_.notify_all();
    return true;
}

// Null input asks the decoder to finish. True is returned only when the input is used up and more
// may follow; after a stop, damage or the finish it is false, and run must return.
bool StreamFeed::decode_some(const std::uint8_t* in, const std::uint8_t* in_end) {
    const bool at_end = in == nullptr;
    for (;;) {
        std::vector<char> out = fresh_chunk(std::max(chunk_, kLeastDecoded));
        auto* const o0 = reinterpret_cast<std::uint8_t*>(out.data());
        std::uint8_t* o = o0;
        const std::uint8_t* const in0 = in;
        const bool whole =
            at_end ? decoder_->finish(o, o0 + out.size()) : decoder_->decode(in, in_end, o, o0 + out.size());
        source_read_ += static_cast<std::uint64_t>(in - in0);
        const bool made = o != o0;
        // What was decoded is queued before the damage check below, so the reader still gets the
        // text ahead of the damage.
        if (made) {
            out.resize(static_cast<std::size_t>(o - o0));
            if (!hand_over(out, source_read_)) return false;
        } else {
            keep_spare(out);  // as it is: made larger again, it would be cleared
        }
        // Input that a decoder can make nothing of is damaged too.
        const bool stuck = !made && in == in0 && in != in_end;
        if (!whole || stuck) {
            end_with(Error{err::DeviceIO, std::string(kDamaged) + form_name(form_) + " data at offset " +
                                              std::to_string(source_read_)});
            return false;
        }
        // Taking all the input is not enough to stop, as the decoder may still hold output that
        // did not fit; the loop ends after a round that neither takes nor makes anything.
        if (!made && in == in0) break;
    }
    if (at_end) end_with({});
    return !at_end;
}

void StreamFeed::end_with(Error e) {
    std::lock_guard<std::mutex> lock(m_);
    if (decoder_) read_as_ = decoder_->name();
    // Damage is told from other errors by its description, so this must be worked out before e is
    // moved away.
    damaged_ = e && is_damage_description(e.description);
    error_ = std::move(e);
    end_ = true;
    data_cv_.notify_all();
}

}  // namespace rummix::search
