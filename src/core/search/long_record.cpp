/*
 * Tests a record against the terms while it streams past, and keeps its bytes in a scratch file so
 * that it can be written out afterwards. Each line added is turned into match text for Terms,
 * which remembers finds and a short tail, while keep() gathers the raw bytes and flush() puts them
 * in the file. A line in pieces is followed in two copies of Terms, one per encoding, and
 * end_line() keeps the right one. write() reads the file back from the start and, for upper case,
 * finds the lines again by their CR LF. The start and encoding of long lines, noted on the way in,
 * tell it how to convert a line it cannot hold whole.
 */
#include "core/search/long_record.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/search/match.h"
#include "core/search/text_case.h"

namespace rummix::search {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;  // one write or read of the file
// A line up to this long is upper-cased whole when written; a longer one in
// pieces, by the encoding noted when it was kept.
constexpr std::size_t kHoldWhole = kBlock;
constexpr std::string_view kCrLf = "\r\n";

// An empty needle would be found in anything, so check() leaves empty terms out.
bool contains(std::string_view hay, const std::string& needle) {
    return ::memmem(hay.data(), hay.size(), needle.data(), needle.size()) != nullptr;
}

}  // namespace

// ---- the terms over a stream of match text ----

LongRecord::Terms::Terms(const Matcher& matcher) : matcher_(&matcher) {
    for (int i = 0; i < 4; ++i) keep_ = std::max(keep_, matcher.term(i).size());
    // A find across an edge has at least one byte after it, so a longest term of 5 bytes needs
    // only the 4 before. With no terms keep_ stays 0 instead of wrapping round.
    if (keep_ > 0) --keep_;
}

void LongRecord::Terms::check(std::string_view text) {
    for (int i = 0; i < 4; ++i) {
        const std::string& term = matcher_->term(i);
        if (!found_[i] && !term.empty() && contains(text, term)) found_[i] = true;
    }
}

void LongRecord::Terms::feed(std::string_view text) {
    // A find that begins in what came before and ends in this text.
    if (!tail_.empty() && !text.empty()) {
        // With ERROR as the longest term, the pieces "..ERR" and "OR.." make the edge ".ERR" +
        // "OR..", where the term is whole. More than keep_ bytes of the new text cannot belong to
        // a find that began in the tail.
        edge_.assign(tail_);
        edge_.append(text.substr(0, std::min(keep_, text.size())));
        check(edge_);
    }
    check(text);
    if (text.size() >= keep_) {
        tail_.assign(text.substr(text.size() - keep_));
    } else {
        // A text shorter than the tail only pushes out its oldest bytes, so a find may stretch
        // over many small pieces.
        tail_.append(text);
        if (tail_.size() > keep_) tail_.erase(0, tail_.size() - keep_);
    }
}

bool LongRecord::Terms::matches() const {
    for (int i = 0; i < 3; ++i)
        if (!matcher_->term(i).empty() && !found_[i]) return false;
    // check() skips an empty NOT term, so its flag stays false and rules nothing out.
    return !found_[3];
}

// ---- the record ----

LongRecord::LongRecord(const Matcher& matcher) : terms_(matcher), as_utf8_(matcher), as_cp1252_(matcher) {}

// For "a\r\nb" this adds a with CR LF and b without; a text that ends in CR LF adds no empty line
// after it.
Error LongRecord::add_lines(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find(kCrLf);
        if (end == std::string_view::npos) return add_line(text, false);
        if (Error e = add_line(text.substr(0, end), true)) return e;
        text.remove_prefix(end + kCrLf.size());
    }
    return {};
}

Error LongRecord::add_line(std::string_view line, bool crlf) {
    // Must come before keep(), while size_ is still the offset at which this line begins.
    if (line.size() > kHoldWhole) long_lines_.emplace_back(size_, is_valid_utf8(line));
    text_.clear();
    append_match_text(line, text_);
    if (crlf) text_ += kCrLf;
    terms_.feed(text_);
    if (Error e = keep(line)) return e;
    return crlf ? keep(kCrLf) : Error{};
}

Error LongRecord::add_piece(std::string_view piece) {
    if (!in_line_) {
        in_line_ = true;
        // Both readings start with the finds and the tail of the lines before, so that a term may
        // also run across the line's start.
        as_utf8_ = terms_;
        as_cp1252_ = terms_;
        utf8_ok_ = true;
        utf8_cut_.clear();
        line_start_ = size_;
    }
    text_.clear();
    append_match_text_cp1252(piece, text_);
    as_cp1252_.feed(text_);
    if (utf8_ok_) {
        // Whole UTF-8 sequences only; one cut at the piece's end waits for the next.
        pending_.assign(utf8_cut_);
        pending_.append(piece);
        const std::size_t whole = utf8_whole_prefix(pending_);
        text_.clear();
        if (append_upper_utf8(std::string_view(pending_).substr(0, whole), text_)) {
            as_utf8_.feed(text_);
            // Starts at whole: a piece that ends in E2 82 leaves those two bytes to be joined by
            // the AC of the next.
            utf8_cut_.assign(pending_, whole);
        } else {
            // One bad sequence settles it for the line: as_utf8_ is fed no more, and end_line()
            // takes the Windows-1252 reading.
            utf8_ok_ = false;
        }
    }
    return keep(piece);
}

// At least one add_piece() must have come before, as the two readings are set up there. A sequence
// still cut at the line's end means that the line is not UTF-8.
Error LongRecord::end_line(bool crlf) {
    const bool utf8 = utf8_ok_ && utf8_cut_.empty();
    terms_ = utf8 ? as_utf8_ : as_cp1252_;
    if (crlf) terms_.feed(kCrLf);
    // Noted whatever the line's length; write() looks it up only if the line outgrows kHoldWhole.
    // Lines come in file order, so the list is sorted by start.
    long_lines_.emplace_back(line_start_, utf8);
    in_line_ = false;
    return crlf ? keep(kCrLf) : Error{};
}

void LongRecord::test_crlf() { terms_.feed(kCrLf); }

bool LongRecord::matches() const { return terms_.matches(); }

// ---- the record's file ----

Error LongRecord::keep(std::string_view bytes) {
    // Counts bytes still in out_ as well, so size_ is the file offset of whatever is kept next.
    size_ += bytes.size();
    if (out_.size() + bytes.size() <= kBlock) {
        out_.append(bytes);
        return {};
    }
    if (Error e = flush()) return e;
    if (bytes.size() < kBlock) {
        out_.assign(bytes);
        return {};
    }
    out_.assign(bytes);  // written at once
    return flush();
}

Error LongRecord::flush() {
    std::size_t done = 0;
    while (done < out_.size()) {
        const ssize_t w = ::write(fd_, out_.data() + done, out_.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return error_from_errno(errno);
        // A write may take only part of the bytes; the loop goes on from there.
        done += static_cast<std::size_t>(w);
    }
    out_.clear();
    return {};
}

Error LongRecord::write(bool upper, const std::function<Error(std::string_view)>& out) {
    // What follows reads from the file alone, so nothing may be left in out_.
    if (Error e = flush()) return e;
    std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size_)), '\0');
    // Upper case: the line on hand (short so far), or the encoding of a long
    // one being written in pieces.
    std::string line, up;
    bool streaming = false, utf8 = false;
    std::string cut;
    std::size_t next_long = 0;
    std::uint64_t line_start = 0;

    // Windows-1252 text can be cut at any byte. In UTF-8 the bytes of an unfinished sequence stay
    // in cut and lead the next piece.
    auto write_upper = [&](std::string_view piece) -> Error {
        up.clear();
        if (!utf8) {
            append_upper_cp1252(piece, up);
        } else {
            cut.append(piece);
            const std::size_t whole = utf8_whole_prefix(cut);
            append_upper_utf8(std::string_view(cut).substr(0, whole), up);
            cut.erase(0, whole);
        }
        return out(up);
    };
    auto add = [&](std::string_view part) -> Error {
        // The same limit as in add_line(), so each line that outgrows it here has its entry in
        // long_lines_.
        if (!streaming && line.size() + part.size() <= kHoldWhole) {
            line.append(part);
            return {};
        }
        if (!streaming) {
            streaming = true;
            while (next_long < long_lines_.size() && long_lines_[next_long].first < line_start) ++next_long;
            // next_long only moves forward, since lines come back in the order they were noted.
            utf8 = next_long < long_lines_.size() && long_lines_[next_long].first == line_start &&
                   long_lines_[next_long].second;
            cut.clear();
            // The part held so far goes out before the part that made the line too long.
            if (Error e = write_upper(line)) return e;
            line.clear();
        }
        return write_upper(part);
    };
    auto end_line = [&](bool crlf, std::uint64_t next_start) -> Error {
        if (!streaming) {
            up.clear();
            append_upper(line, up);
            if (Error e = out(up)) return e;
        }
        line.clear();
        streaming = false;
        line_start = next_start;
        return crlf ? out(kCrLf) : Error{};
    };

    for (std::uint64_t off = 0; off < size_;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size_ - off));
        // Reads at a given offset and leaves the file position, where flush() writes, alone.
        const ssize_t n = ::pread(fd_, block.data(), want, static_cast<off_t>(off));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error_from_errno(errno);
        // The file is shorter than the bytes counted in size_; going on would loop for ever.
        if (n == 0) return Error::of(err::InputPastEnd);
        const std::string_view got(block.data(), static_cast<std::size_t>(n));
        if (!upper) {
            if (Error e = out(got)) return e;
        } else {
            // Lines hold no CR or LF: each CR begins the CR LF after a line.
            std::size_t i = 0;
            while (i < got.size()) {
                // kCrLf serves as a set here: the search stops at either byte.
                const std::size_t j = std::min(got.find_first_of(kCrLf, i), got.size());
                if (j > i)
                    if (Error e = add(got.substr(i, j - i))) return e;
                // In "ab\r\ncd" at offset 0, j is 2 and the next line starts at 4. The CR writes
                // the whole CR LF and the LF is then passed over, so a block may end between the
                // two.
                if (j < got.size() && got[j] == '\r')
                    if (Error e = end_line(true, off + j + 2)) return e;
                i = j + 1;
            }
        }
        off += static_cast<std::uint64_t>(n);
    }
    // A last line without CR LF after it.
    if (upper && (streaming || !line.empty())) return end_line(false, size_);
    return {};
}

}  // namespace rummix::search
