#pragma once
// What the help topics and the tips are read with: a file read byte by byte
// through a fixed buffer, so that a line of any length costs no memory unless
// the caller keeps it, and a finder of a text inside a line that ignores the
// letter case of ASCII letters and is fed one byte at a time. A line ends at
// CR LF, at CR or at LF.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"

namespace rummix::help {

class ByteFile {
public:
    ByteFile() = default;
    ~ByteFile();
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    // Opens the regular file at a program path, never waiting; the error when
    // it cannot be opened (53 for a missing file) or is no regular file (75:
    // a directory, a FIFO, a device).
    Error open(const std::string& program_path);
    void close();

    // The next byte, or -1 at the end of the file or after a read error
    // (error() tells which).
    int get() {
        if (pos_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(buf_[pos_++]);
    }
    // Whether no byte is left (may read ahead).
    bool at_end() {
        if (pos_ < end_) return false;
        return !fill();
    }
    // Drops the line end that begins with byte c when c is CR or LF (a CR
    // takes the LF after it along). True when c was a line end.
    bool line_end(int c) {
        if (c == '\n') return true;
        if (c != '\r') return false;
        if (!at_end() && buf_[pos_] == '\n') ++pos_;
        return true;
    }
    // The offset of the next byte, and going back to one.
    std::int64_t tell() const { return file_pos_ - static_cast<std::int64_t>(end_ - pos_); }
    bool seek(std::int64_t offset);

    const Error& error() const { return error_; }

private:
    bool fill();

    int fd_ = -1;
    std::vector<char> buf_ = std::vector<char>(1 << 16);
    size_t pos_ = 0;
    size_t end_ = 0;
    std::int64_t file_pos_ = 0;  // offset just past the buffered bytes
    Error error_;
};

// Finds one text inside a stream of bytes, ASCII letters compared without
// regard to case. An empty text is found at once.
class CaselessFinder {
public:
    explicit CaselessFinder(std::string_view text);
    void reset() { matched_ = 0; }
    // Takes the next byte; true once the text has been seen, and from then on
    // until reset.
    bool feed(int byte);

private:
    std::string text_;          // upper-cased
    std::vector<size_t> back_;  // for each prefix, the longest proper border
    size_t matched_ = 0;
};

// Whether text holds what, ASCII letters compared without regard to case.
bool contains_caseless(std::string_view text, std::string_view what);

}  // namespace rummix::help
