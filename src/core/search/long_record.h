#pragma once
// A record too long to hold in memory: a line of many megabytes, or a
// Sentence record that gathers megabytes of lines before its ending. It is
// tested as it streams, the terms' finds tracked across the edges of its
// pieces, and kept meanwhile in a scratch file, from which it is written out
// when it is a result. Memory stays bounded by the longest piece
// handed in, whatever the record's length.
//
// A record is a sequence of lines, each followed by CR LF except the last
// line of a Text mode record; a line comes whole (add_line) or in pieces
// (add_piece ... end_line). Each line is judged on its own as UTF-8 or as
// Windows-1252 text, as a record held whole is (see text_case.h).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/errors.h"

namespace rummix::search {

class Matcher;

class LongRecord {
public:
    explicit LongRecord(const Matcher& matcher);
    LongRecord(const LongRecord&) = delete;
    LongRecord& operator=(const LongRecord&) = delete;

    // Keeps the record in the scratch file fd, which the caller has emptied
    // and which stays the caller's.
    void open(int fd) { fd_ = fd; }

    // Whole lines, each with CR LF after it (a Sentence record gathered so far).
    Error add_lines(std::string_view text);
    // One whole line; with crlf the record holds CR LF after it.
    Error add_line(std::string_view line, bool crlf);
    // The next part of a line handed over in pieces ...
    Error add_piece(std::string_view piece);
    // ... and its end, with or without CR LF after it.
    Error end_line(bool crlf);
    // A CR LF that the match test sees after the last line, although it is
    // not kept (a Sentence record is tested with one more).
    void test_crlf();

    // Whether the record is a result: FIND and the AND terms given occur in
    // it, the NOT term does not.
    bool matches() const;
    // The bytes kept (each CR LF counted).
    std::uint64_t size() const { return size_; }

    // Writes the record as kept, in pieces, to out: as it was read, or
    // (upper) each line in its upper case in its own encoding.
    Error write(bool upper, const std::function<Error(std::string_view)>& out);

private:
    // Which terms occur in a stream of match text fed in pieces.
    class Terms {
    public:
        explicit Terms(const Matcher& matcher);
        void feed(std::string_view match_text);
        bool matches() const;

    private:
        void check(std::string_view text);

        const Matcher* matcher_;
        std::size_t keep_ = 0;  // the longest term's length - 1
        bool found_[4] = {};
        std::string tail_;  // the last keep_ bytes of the match text fed
        std::string edge_;  // tail_ and the start of the next text
    };

    Error keep(std::string_view bytes);
    Error flush();

    int fd_ = -1;
    std::string out_;         // bytes on their way to the file
    std::uint64_t size_ = 0;  // bytes in the file and out_

    Terms terms_;  // the lines ended so far
    // A line in pieces is read both ways until its end says which holds.
    bool in_line_ = false;
    Terms as_utf8_, as_cp1252_;
    bool utf8_ok_ = true;
    std::string utf8_cut_;  // the start of a UTF-8 sequence that the piece cut
    std::string pending_;   // utf8_cut_ and the next piece
    std::uint64_t line_start_ = 0;
    std::string text_;  // scratch for match text
    // Lines too long to be upper-cased whole when written: where each
    // begins in the file, and whether it is UTF-8.
    std::vector<std::pair<std::uint64_t, bool>> long_lines_;
};

}  // namespace rummix::search
