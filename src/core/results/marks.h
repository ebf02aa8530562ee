#pragma once
// Where the FIND and AND terms of the last search stand in the results window,
// so that the window can mark them. Occurrences are found by the rule of the
// match test: letter case ignored by the same Unicode simple mapping (the
// window shows a Windows-1252 line as the characters the match test reads it
// as), blanks and every other character counting, occurrences free to
// overlap. The window is searched one line at a time: a term never runs over
// a line break, as it never matches across one of a Sentence record's lines.
//
// Texts are the window's own characters (UTF-16 code units, as in find.h),
// so every range is a place in the window's line as it stands.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rummix::results {

// The background of a marked range, &H00BBGGRR&: a strong amber. The results
// window's blue text stays readable on it, and it stands apart from the
// window's white and the four pale background colours the Options menu offers.
inline constexpr std::uint32_t kMarkBackground = 0x0000C8FF;

struct MarkRange {
    std::size_t start = 0;   // code units from the start of the line
    std::size_t length = 0;  // code units
};

class TermMarks {
public:
    TermMarks() = default;
    // The FIND term and the two AND terms as typed (the NOT term is never
    // marked: no result holds it). Empty terms, and terms that hold a line
    // break (they cannot lie within one line), are left out.
    explicit TermMarks(const std::vector<std::u16string>& terms);

    bool empty() const { return terms_.empty(); }

    // The marked ranges of one line of the window (no line break in it):
    // every occurrence of every term, overlapping or touching ones joined,
    // in order. Linear in the line's length for each term.
    void find(std::u16string_view line, std::vector<MarkRange>& out);

private:
    struct Term {
        std::u16string folded;
        std::vector<std::size_t> border;  // Knuth-Morris-Pratt failure table
    };
    std::vector<Term> terms_;
    std::u16string folded_line_;
    std::vector<MarkRange> found_;
};

}  // namespace rummix::results
