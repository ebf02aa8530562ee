#include "core/files/header_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/paths.h"
#include "core/base/text.h"

namespace rummix::files {

namespace {

constexpr std::size_t kLongestHeader = 258;
constexpr int kLastLineLooked = 21;
constexpr std::size_t kShortestHeader = 5;
// Enough bytes to hold 259 characters however they are encoded (at most four
// bytes each in UTF-8), so a longer line is known to be too long.
constexpr std::size_t kLineCap = (kLongestHeader + 1) * 4;

// The length of a line in characters: code points when it is UTF-8, bytes
// otherwise (Windows-1252, one byte a character).
std::size_t character_count(const std::string& line) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > line.size()) return line.size();
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return line.size();
        i += len;
        ++count;
    }
    return count;
}

bool is_control(char c) { return static_cast<unsigned char>(c) < 32; }

// More control characters than this in a line and it is no header.
constexpr int kMostControlChars = 3;

// Reads lines ending at CR LF, CR or LF from a descriptor that never blocks.
// Keeps at most kLineCap bytes of a line and notes when more followed, but
// reads a longer line to its end all the same, counting its control
// characters, so that a line is judged on all of them in constant memory.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // False at the end of the data (or on a read error, which ends it too).
    // controls is the number of control characters in the whole line; once
    // it exceeds kMostControlChars the line is refused, so the reader stops
    // there (the rest of the line is then read as the next one, never used).
    bool next(std::string& line, bool& cut, int& controls) {
        line.clear();
        cut = false;
        controls = 0;
        bool any = false;
        for (;;) {
            if (pos_ == len_ && !fill()) return any;
            const char c = buf_[pos_++];
            any = true;
            if (c == '\n') return true;
            if (c == '\r') {
                if ((pos_ < len_ || fill()) && buf_[pos_] == '\n') ++pos_;
                return true;
            }
            if (is_control(c) && ++controls > kMostControlChars) return true;  // no header, whatever follows
            if (line.size() < kLineCap)
                line += c;
            else
                cut = true;
        }
    }

private:
    bool fill() {
        if (done_) return false;
        for (;;) {
            ssize_t n = ::read(fd_, buf_, sizeof buf_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {  // end, error, or a pipe with nothing ready
                done_ = true;
                return false;
            }
            pos_ = 0;
            len_ = static_cast<std::size_t>(n);
            return true;
        }
    }

    int fd_;
    char buf_[16384];
    std::size_t pos_ = 0, len_ = 0;
    bool done_ = false;
};

}  // namespace

bool Has_ControlChars(const std::string& text) {
    int count = 0;
    for (char c : text)
        if (is_control(c) && ++count > kMostControlChars) return true;
    return false;
}

ProbeResult Probe_Header(const std::string& path) {
    const std::string line_end(CRLF);
    ProbeResult r;
    if (!File_Exists(path)) {
        r.header = kBadFile;
        r.window_text = kNoFileText + line_end;
        return r;
    }
    if (ascii_lower(path).find(".bin") != std::string::npos) {
        r.header = kBadFile;
        r.window_text = kBinaryText + line_end;
        return r;
    }
    r.replace_window = true;
    r.window_text = "Opening File=" + path + "  To look for possible Header" + line_end;

    std::string p = path;
    if (!p.empty() && p.back() == '\\') p.pop_back();
    const int fd = ::open(map_path(p).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return r;
    LineReader reader(fd);
    std::string line;
    bool cut = false;
    int controls = 0;
    for (int number = 1; reader.next(line, cut, controls); ++number) {
        r.header = line;
        if (controls > kMostControlChars) {
            r.window_text += kControlCharsText + line_end + line_end;
            r.header.clear();
            break;
        }
        const std::size_t length = cut ? kLongestHeader + 1 : character_count(line);
        if (length > kLongestHeader) {
            r.header.clear();
            break;
        }
        if (number == kLastLineLooked || length > kShortestHeader) break;
    }
    ::close(fd);
    return r;
}

}  // namespace rummix::files
