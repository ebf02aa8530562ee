#pragma once
// Two readers of one large regular file: the run's thread and a helper
// thread. The file is read in blocks of one read's size. Whenever the run's
// thread reads a block itself, the helper reads the block after it at the
// same time, with pread() into a buffer of its own, and does the work it is
// given (block_work.h) on that block's whole lines; so the copy out of the
// page cache, which costs more than the search, runs on both cores. The
// blocks are handed over strictly in file order, each with the unread rest of
// the one before (the start of a line that crosses the edge) put in front of
// it, so the lines read are those of one reader, byte for byte. A line that
// crosses an edge belongs to the block where it starts: the helper's work
// begins at the first line that starts in its block.
//
// The helper reads only within the length the file had when it was opened;
// past that the run's thread reads alone, so a file that grows is read to
// its end as by one reader, and one that shrinks ends sooner (the short read
// is taken, and the block read after it is thrown away). A failed read is
// reported when its block is due. Destroying the reader waits for the helper.
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/base/errors.h"
#include "core/base/worker.h"
#include "core/search/block_work.h"
#include "core/search/raw_bytes.h"

namespace rummix::search {

class ReadAhead {
public:
    // fd stays the caller's and open while the reader lives; block is the
    // size of one read; length the file's size when it was opened.
    ReadAhead(int fd, std::size_t block, std::uint64_t length);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The bytes read from offset `next` on, with keep (the unread bytes that
    // end just before next; they may lie in the buffer handed over last) in
    // front of them. The buffer stays valid until the next call. False on a
    // read failure (err set); nothing read after keep means the file's end.
    // A block that would reach past until (when set) ends there, and the
    // helper reads nothing meanwhile: the caller goes on elsewhere.
    struct Bytes {
        char* data = nullptr;
        std::size_t size = 0;
        std::uint64_t base = 0;  // the file offset of data[0]
    };
    bool next(std::uint64_t next, std::string_view keep, Bytes& out, Error& err, std::uint64_t until = 0);

    // From the next block the helper reads on, it does job on each.
    void set_job(BlockJob job);

    // The work done on the whole lines of the bytes handed over last, [from,
    // to) in file offsets; id tells one block's work from another's. Null
    // when the helper did none on them.
    struct Done {
        std::uint64_t from = 0, to = 0;
        std::uint64_t id = 0;
        const BlockWork* work = nullptr;
    };
    const Done* done() const;

    // Reads go through f in place of pread() (for tests: a disk that fails).
    using ReadFn = ssize_t (*)(int fd, void* buf, std::size_t n, off_t offset);
    void read_with(ReadFn f) { pread_ = f; }

private:
    struct Slot {
        RawBytes mem;
        std::size_t front = 0;  // room before the block for the bytes kept
        std::uint64_t offset = 0;
        std::size_t got = 0;
        int error = 0;
        bool has_done = false;
        Done done;
        std::unique_ptr<BlockWork> work;
    };

    Slot& free_slot(const Slot* also_busy);
    void read_into(Slot& s, bool with_byte_before, std::size_t size) const;
    static void work_on(Slot& s, const BlockJob& job);

    const int fd_;
    const std::size_t block_;
    const std::uint64_t length_;
    std::shared_ptr<const BlockJob> job_;
    ReadFn pread_ = ::pread;
    std::uint64_t ids_ = 0;
    // Three buffers: the one handed over, the one the helper fills and the
    // one this thread fills.
    Slot slots_[3];
    Slot* current_ = nullptr;
    Slot* ahead_ = nullptr;  // the helper's block, read or being read
    Worker helper_;          // last: joined before the buffers go
};

}  // namespace rummix::search
