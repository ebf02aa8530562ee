#pragma once
// Byte scanning for the search loop: line ends, candidate bytes and line
// counts over a buffer. Built on the vector layer (simd.h), at the level it
// has in use; every level gives the same answers.
#include <cstddef>
#include <cstdint>
#include <string>

namespace rummix::search::scan {

// First CR or LF in [p, e), or e.
const char* find_line_end(const char* p, const char* e);

// First byte in [p, e) equal to one of set[0..n) (1 <= n <= 4), or e.
const char* find_any(const char* p, const char* e, const unsigned char* set, int n);

// Line ends in [p, e): every LF, and every CR that is not followed by LF.
// A CR at e - 1 counts as a line end.
std::uint64_t count_line_ends(const char* p, const char* e);

// Start of the line that holds position p: just after the last CR or LF in
// [lo, p), or lo.
const char* line_start(const char* lo, const char* p);

// Finds where an ASCII term may occur, letter case ignored: the first
// position x at which the term's bytes stand (ASCII letters in either case),
// or at which one of the extra bytes stands (lead bytes of other characters
// that upper-case into the term, such as U+0131 into I).
struct TermFinder {
    std::string lower;           // the term, ASCII letters in lower case
    std::string fold;            // 0x20 where the term has a letter, else 0
    std::size_t o1 = 0, o2 = 0;  // two telling positions of the term, o1 < o2 unless the term has one byte
    std::string extras;          // at most 4 bytes
};
const char* find_term(const TermFinder& f, const char* p, const char* e);
// find_term, and in the same pass over the bytes the line ends in [p, result)
// as count_line_ends counts them, added to lines.
const char* find_term_counting(const TermFinder& f, const char* p, const char* e, std::uint64_t& lines);

// The first byte of [p, e) that is 0x80 or more, or e.
const char* find_non_ascii(const char* p, const char* e);
// Whether every byte of [p, e) is below 0x80.
inline bool all_ascii(const char* p, const char* e) { return find_non_ascii(p, e) == e; }

}  // namespace rummix::search::scan
