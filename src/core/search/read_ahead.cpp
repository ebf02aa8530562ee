#include "core/search/read_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/search/scan.h"

namespace rummix::search {

namespace {
// Room before a block for the start of a line that crosses its edge; a
// longer one makes the buffer larger.
constexpr std::size_t kFront = 64 * 1024;
}  // namespace

ReadAhead::ReadAhead(int fd, std::size_t block, std::uint64_t length)
    : fd_(fd), block_(std::max<std::size_t>(block, 1)), length_(length) {}

ReadAhead::~ReadAhead() { helper_.wait(); }

void ReadAhead::set_job(BlockJob job) { job_ = std::make_shared<const BlockJob>(std::move(job)); }

const ReadAhead::Done* ReadAhead::done() const {
    return current_ && current_->has_done ? &current_->done : nullptr;
}

ReadAhead::Slot& ReadAhead::free_slot(const Slot* also_busy) {
    for (Slot& s : slots_)
        if (&s != current_ && &s != ahead_ && &s != also_busy) {
            if (!s.mem) {
                s.front = kFront;
                s.mem = raw_bytes(s.front + block_);
            }
            return s;
        }
    __builtin_unreachable();  // three slots, at most three busy
}

// Reads size bytes at s.offset (and the byte before them, with_byte_before)
// up to their end, the file's end or a failure.
void ReadAhead::read_into(Slot& s, bool with_byte_before, std::size_t size) const {
    const std::size_t before = with_byte_before ? 1 : 0;
    char* const at = s.mem.get() + s.front - before;
    const std::size_t want = size + before;
    const std::uint64_t from = s.offset - before;
    std::size_t done = 0;
    s.error = 0;
    while (done < want) {
        const ssize_t n = pread_(fd_, at + done, want - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            s.error = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    s.got = done > before ? done - before : 0;
}

// The job on the whole lines of the block: from the first line that starts
// in it (the byte before it tells whether one starts at its first byte) to
// the start of its last line, which may go on in the next block.
void ReadAhead::work_on(Slot& s, const BlockJob& job) {
    s.has_done = false;
    if (s.error != 0 || s.got == 0) return;
    const char* const d = s.mem.get() + s.front;
    const char* const e = d + s.got;
    const char before = d[-1];
    const char* from;
    if (before == '\n') {
        from = d;
    } else if (before == '\r') {
        from = d[0] == '\n' ? d + 1 : d;
    } else {
        const char* le = scan::find_line_end(d, e);
        if (le == e || (*le == '\r' && le + 1 == e)) return;  // no line starts in the block
        from = le + 1;
        if (*le == '\r' && *from == '\n') ++from;
    }
    // A CR at the end may be followed by an LF in the next block.
    const char* const lim = e[-1] == '\r' ? e - 1 : e;
    if (from >= lim) return;
    const char* const to = scan::line_start(from, lim);
    if (to <= from) return;
    const std::uint64_t from_off = s.offset + static_cast<std::uint64_t>(from - d);
    job(from, to, from_off, s.work);
    s.done = {from_off, s.offset + static_cast<std::uint64_t>(to - d), 0, s.work.get()};
    s.has_done = true;
}

bool ReadAhead::next(std::uint64_t next, std::string_view keep, Bytes& out, Error& err, std::uint64_t until) {
    Slot* s = nullptr;
    if (ahead_) {
        helper_.wait();
        // A block after a short read (a file that shrank) is not the one due.
        if (ahead_->offset == next) s = ahead_;
        ahead_ = nullptr;
    }
    if (!s) {
        s = &free_slot(nullptr);
        s->offset = next;
        s->has_done = false;
        // The helper reads the block after this one while this thread reads
        // this one.
        const bool cut = until > next && until - next < block_;
        const std::uint64_t after = next + block_;
        if (!cut && after < length_) {
            Slot& h = free_slot(s);
            h.offset = after;
            h.has_done = false;
            ahead_ = &h;
            if (!helper_.post([this, &h, job = job_] {
                    read_into(h, true, block_);
                    if (job) work_on(h, *job);
                }))
                ahead_ = nullptr;  // no second thread to be had: one reader
        }
        read_into(*s, false, cut ? static_cast<std::size_t>(until - next) : block_);
    }
    if (s->error != 0) {
        err = error_from_errno(s->error);
        return false;
    }
    if (keep.size() > s->front) {
        // A line longer than the room in front: a larger buffer.
        const std::size_t front = keep.size() + kFront;
        RawBytes mem = raw_bytes(front + block_);
        std::memcpy(mem.get() + front, s->mem.get() + s->front, s->got);
        s->mem = std::move(mem);
        s->front = front;
    }
    char* const data = s->mem.get() + s->front - keep.size();
    if (!keep.empty()) std::memmove(data, keep.data(), keep.size());
    current_ = s;
    if (s->has_done) s->done.id = ++ids_;
    out = {data, keep.size() + s->got, next - keep.size()};
    return true;
}

}  // namespace rummix::search
