#pragma once
// The source file read as a stream of lines. A line ends at CR LF, at CR or
// at LF; the end is not part of the line, and a CR LF split between two reads
// is still one end. The buffer holds one read's worth of bytes (and grows
// only for a line longer than that).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"

namespace rummix::search {

class SourceReader {
public:
    ~SourceReader() { close(); }

    // Opens a host path; a directory gives error 75.
    Error open(const std::string& host_path, std::size_t read_size);
    void close();
    bool is_open() const { return fd_ >= 0; }
    std::uint64_t length() const { return length_; }

    // The next line; false at the end of the file (or on a read failure, with
    // err set). end_offset is the file offset just after the line's end.
    bool next_line(std::string_view& line, std::uint64_t& end_offset, Error& err);

    // Whole lines (each with its end) held in the buffer: [begin, whole_end()).
    const char* begin() const { return buf_.data() + beg_; }
    const char* whole_end() const;
    // Marks everything before p as read.
    void consume_to(const char* p) { beg_ = static_cast<std::size_t>(p - buf_.data()); }
    std::uint64_t offset_of(const char* p) const { return base_ + static_cast<std::uint64_t>(p - buf_.data()); }

private:
    // Moves the unread bytes to the front and reads more after them.
    bool fill(Error& err);

    int fd_ = -1;
    std::vector<char> buf_;
    std::size_t beg_ = 0, end_ = 0;
    std::uint64_t base_ = 0;  // file offset of buf_[0]
    std::uint64_t length_ = 0;
    std::size_t read_size_ = 1 << 20;
    bool eof_ = false;
};

}  // namespace rummix::search
