#pragma once
// Sentence records: lines are gathered until a line that ends a sentence.
#include <string_view>

namespace rummix::search {

// The seven sentence-ending flags. The fixed exclamation ending has no check
// box and stays on.
struct SentenceEndings {
    bool period = true;
    bool period_quote = true;
    bool question = true;
    bool question_quote = true;
    bool exclamation_quote = true;
    bool exclamation = true;
    bool fixed_exclamation = true;
};

// A full stop followed by a blank, or a full stop as the line's last character.
bool holds_period_ending(std::string_view line);

// Whether a line that holds a period ending ends the record under the given
// flags. Each flag governs its own test:
//   fixed exclamation, exclamation: "! " or a final "!";
//   exclamation/quote: '!' followed by '"' anywhere;
//   period/quote: '.' followed by '"' anywhere;
//   question: "? " or a final "?";
//   question/quote: '?' followed by '"' anywhere;
//   period: the period ending itself.
bool ends_record(std::string_view line, const SentenceEndings& endings);

// The marks of a line that the endings look at, gathered piece by piece for
// a line too long to hold (add each piece, then finish).
struct EndingMarks {
    bool period = false, question = false, exclamation = false;  // the mark + a blank, or the mark last
    bool period_quote = false, question_quote = false, exclamation_quote = false;  // the mark + '"'
    char last = 0;  // the last character so far
    void add(std::string_view piece);
    void finish();
    static EndingMarks of(std::string_view line);
};
// Whether the line holds a period ending and ends the record (the two tests
// above, on the marks).
bool ends_record(const EndingMarks& marks, const SentenceEndings& endings);

}  // namespace rummix::search
