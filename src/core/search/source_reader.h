#pragma once
// The source file read as a stream of lines. A line ends at CR LF, at CR or
// at LF; the end is not part of the line, and a CR LF split between two reads
// is still one end.
//
// A regular file is mapped into memory a window at a time (no copy of its
// bytes). While one window is read, the next is mapped ahead on another
// thread, and a window is unmapped once the stream has moved past it, so
// only the current and the next window are held and resident memory stays
// bounded. Anything else, or a reader told not to map, goes through read()
// into a buffer. Either way the bytes on hand cover one window or one read's
// worth and grow only for a line longer than that, up to the most the caller
// holds (see next_line); a longer line is handed over in pieces. A file that shrinks while
// it is mapped cannot bring the program down: the vanished part reads as zero
// bytes and the stream ends at the file's new length.
//
// A source that is not a regular file (a pipe, a FIFO, a terminal, a device)
// is read to its end by a feed on another thread; the reader waits for it no
// longer than the time set with wait_until, and then says it is waiting
// (a read that comes back false without an error). Such a source can be
// copied, as it is read, into a spool file that can then be read again.
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"

namespace rummix::search {

class StreamFeed;

class SourceReader {
public:
    SourceReader();
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Opens a host path; a directory gives error 75. read_size is the size of
    // one read(); a mapped window is eight times that, rounded up to pages.
    Error open(const std::string& host_path, std::size_t read_size, bool map = true);
    // The same over a descriptor the reader takes over, read from its start
    // (a spool, say).
    Error open_fd(int fd, std::size_t read_size, bool map = true);
    void close();
    // A regular file (even one whose size says 0, as /proc files do).
    bool is_regular() const { return regular_; }
    // Bytes read from the source so far.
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
    bool is_mapped() const { return map_ != nullptr; }
    // Whether windows are mapped with their pages set up at once (the
    // default, for a reader that reads every byte) or page by page as they
    // are first read (for one that passes over most bytes unread).
    void set_populate(bool on) { populate_ = on; }
    std::uint64_t length() const { return length_; }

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
    std::uint64_t offset_of(const char* p) const { return base_ + static_cast<std::uint64_t>(p - data_); }

private:
    // Keeps the unread bytes and adds more after them.
    bool fill(Error& err);
    bool fill_read(Error& err);
    bool fill_map(Error& err);
    void unmap();
    // The next window is mapped (and the last one unmapped) on another thread
    // while this one works through the current window.
    void map_ahead(std::uint64_t start, std::size_t len, char* old, std::size_t old_len);
    void drop_ahead();

    Error start(int fd, std::size_t read_size, bool map);
    bool fill_stream(Error& err);

    int fd_ = -1;
    bool regular_ = true;
    std::unique_ptr<StreamFeed> feed_;
    std::vector<char> chunk_;
    std::chrono::steady_clock::time_point wait_until_ = std::chrono::steady_clock::time_point::max();
    bool waiting_ = false;
    int spool_ = -1;
    std::vector<char> buf_;
    const char* data_ = nullptr;     // buf_.data() or the mapped window
    std::size_t beg_ = 0, end_ = 0;  // unread bytes: data_[beg_, end_)
    std::uint64_t base_ = 0;         // file offset of data_[0]
    std::uint64_t length_ = 0;
    std::size_t read_size_ = 1 << 20;
    bool eof_ = false;
    bool partial_ = false;

    bool use_map_ = false;
    bool populate_ = true;
    char* map_ = nullptr;            // the mapped window, map_len_ bytes
    std::size_t map_len_ = 0;
    std::size_t window_ = 0;
    int guard_slot_ = -1;            // the window's slot in the fault guard
    std::future<void*> ahead_;       // the next window, mapped on another thread
    std::uint64_t ahead_start_ = 0;
    std::size_t ahead_len_ = 0;
};

}  // namespace rummix::search
