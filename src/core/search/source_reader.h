#pragma once
// The source file read as a stream of lines. A line ends at CR LF, at CR or
// at LF; the end is not part of the line, and a CR LF split between two reads
// is still one end.
//
// A regular file is read with read() into one buffer that is used again and
// again (with the file in the page cache this is several times as fast as
// mapping it, which takes a fault per page). The bytes on hand cover one
// read's worth and grow only for a line longer than that, up to the most the
// caller holds (see next_line); a longer line is handed over in pieces. A
// read that fails (a disk error, say) is reported as such, and a file that
// shrinks while it is read simply ends sooner. A large regular file may be
// read by two readers (read_ahead.h), which hand over the same bytes.
//
// A source that is not a regular file (a pipe, a FIFO, a terminal, a device)
// is read to its end by a feed on another thread; the reader waits for it no
// longer than the time set with wait_until, and then says it is waiting
// (a read that comes back false without an error). Such a source can be
// copied, as it is read, into a spool file that can then be read again.
//
// A source whose first bytes say it is compressed or UTF-16 text (see
// decode.h) is read through a feed that decodes it on its own thread, a
// regular file too (telling costs one small read); the lines are those of
// the text it holds, and their offsets count its bytes. A UTF-8 byte-order
// mark is not part of the first line. Damaged data ends the source after
// the last byte that could be decoded, and the read after that fails.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"
#include "core/search/raw_bytes.h"
#include "core/search/read_ahead.h"

namespace rummix::search {

class StreamFeed;

class SourceReader {
public:
    SourceReader();
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Opens a host path; a directory gives error 75. read_size is the size of
    // one read().
    Error open(const std::string& host_path, std::size_t read_size);
    // The same over a descriptor the reader takes over, read from its start
    // (a spool, say: it holds text already decoded, and is not decoded again).
    Error open_fd(int fd, std::size_t read_size);
    // Sources are read as the bytes they are: nothing is decoded and a
    // byte-order mark is part of the first line. For the opens that follow.
    void set_raw(bool raw) { raw_ = raw; }
    // Called once in the reader's life, when a source turns out to be read
    // decoded, with what it was read as ("gzip", "UTF-16LE", "gzip, UTF-16LE").
    void on_read_as(std::function<void(const std::string&)> f) { on_read_as_ = std::move(f); }
    // The source's own bytes read so far, for the percent done: a function
    // when they differ from the bytes of text read (a decoded source), else
    // empty (the text's offsets are the file's).
    std::function<std::uint64_t()> progress() const;
    // The source ended in damaged data: next_line fails once the lines
    // decoded before it are read.
    bool damaged() const { return static_cast<bool>(damage_); }
    void close();
    // A regular file (even one whose size says 0, as /proc files do).
    bool is_regular() const { return regular_; }
    // Bytes of text read from the source so far.
    std::uint64_t bytes_read() const { return base_ + end_; }

    // A stream source: how long a read may wait for the feed (no limit
    // unless set).
    void wait_until(std::chrono::steady_clock::time_point t) {
        wait_until_ = t;
        waiting_ = false;
    }
    // The last read came back empty-handed because the feed had nothing yet.
    bool waiting() const { return waiting_; }
    // A stream source is also written, as it is read, to a file without a
    // name made in dir; take_spool hands that file over (-1 for none).
    Error spool_in(const std::string& dir);
    int take_spool();
    bool is_open() const { return fd_ >= 0; }
    // The status of the descriptor read; false when there is none.
    bool file_stat(struct stat& st) const;
    std::uint64_t length() const { return length_; }

    // Right after open: a regular file read as it is (not decoded) and at
    // least min_length long is read by two readers (read_ahead.h). False
    // when it is read by one.
    bool read_by_two(std::uint64_t min_length);
    bool reads_by_two() const { return static_cast<bool>(ahead_); }
    // With two readers: the second reader does job on the blocks it reads
    // from now on, and block_done() gives the work done on the bytes on
    // hand, if it did any.
    void set_block_job(BlockJob job);
    const ReadAhead::Done* block_done() const { return ahead_ ? ahead_->done() : nullptr; }

    // The next line; false at the end of the file (or on a read failure, with
    // err set). end_offset is the file offset just after the line's end.
    // A line that runs on past longest bytes is handed over in pieces of at
    // least that length (partial() says so), its last piece as a line.
    bool next_line(std::string_view& line, std::uint64_t& end_offset, Error& err,
                   std::size_t longest = static_cast<std::size_t>(-1));
    // The last next_line handed over a piece of a line, not its end.
    bool partial() const { return partial_; }

    // Whole lines (each with its end) on hand: [begin, whole_end()).
    const char* begin() const { return data_ + beg_; }
    const char* whole_end() const;
    // Marks everything before p as read.
    void consume_to(const char* p) { beg_ = static_cast<std::size_t>(p - data_); }

    // The source may go on at another place (pass_to): it is a regular file
    // read as it is, or a spool, and its first read is done.
    bool can_pass() const { return fd_ >= 0 && !feed_ && bom_checked_; }
    // Goes on at offset `to`, a line start at or after the first byte on
    // hand, without reading what lies before it. Until the reads get to
    // `until` (0: nowhere), none goes past it: the caller expects to pass
    // over what lies after it too.
    void pass_to(std::uint64_t to, std::uint64_t until);
    std::uint64_t offset_of(const char* p) const { return base_ + static_cast<std::uint64_t>(p - data_); }

private:
    // Keeps the unread bytes and adds more after them.
    bool fill(Error& err);
    bool fill_read(Error& err);
    // Fills, and sets scan_from to where the bytes from the source's offset
    // on now stand (where next_line's search for a line end goes on).
    bool refill_from(std::uint64_t offset, std::size_t& scan_from, Error& err);

    Error start(int fd, std::size_t read_size);
    bool fill_stream(Error& err);

    Error start_feed(int fd, bool decode);
    void check_bom();

    int fd_ = -1;
    bool regular_ = true;
    bool raw_ = false;
    bool decode_ = false;  // the source open is told by its first bytes (and maybe decoded)
    bool bom_checked_ = false;
    bool told_ = false;  // on_read_as_ was called
    std::function<void(const std::string&)> on_read_as_;
    std::uint64_t source_at_ = 0;  // the source's own bytes behind the chunks taken
    Error damage_;
    std::unique_ptr<StreamFeed> feed_;
    std::vector<char> chunk_;
    std::chrono::steady_clock::time_point wait_until_ = std::chrono::steady_clock::time_point::max();
    bool waiting_ = false;
    int spool_ = -1;
    // The buffer of one reader, grown without zeroing (only bytes read are
    // looked at), and made at the first read: a file read by two readers
    // never needs it.
    RawBytes buf_;
    std::size_t buf_size_ = 0;
    void grow_buffer(std::size_t size);
    std::unique_ptr<ReadAhead> ahead_;
    const char* data_ = nullptr;     // buf_ or the block handed over by ahead_
    std::size_t beg_ = 0, end_ = 0;  // unread bytes: data_[beg_, end_)
    std::uint64_t base_ = 0;         // file offset of data_[0]
    std::uint64_t length_ = 0;
    std::size_t read_size_ = 1 << 20;
    std::uint64_t read_until_ = 0;  // see pass_to
    bool moved_ = false;            // passed on: one reader reads from base_ + end_ on
    bool eof_ = false;
    bool partial_ = false;
};

}  // namespace rummix::search
