#pragma once
// The rules of one mode (Text, Sentence, Comma Delimited) for the records of
// a run: what a line read becomes, where a record ends, what is counted and
// what is written. The run holds one handler per mode for its whole length
// (the mode may change while it goes on, and a Sentence record stays open
// across such a change) and gives each line to the handler of the mode at
// hand. The quick passage (quick_passage.h) asks the handler how to pass over
// lines without a find and how to take the record around a candidate.
#include <cstddef>
#include <string_view>

#include "core/search/status_count.h"

namespace rummix::search {

struct Budget;

class RecordHandler {
public:
    virtual ~RecordHandler() = default;

    // ---- the plain record step ----

    // One whole line as read, which ends at end_offset in the source.
    virtual void line(std::string_view line, FileOffset end_offset) = 0;
    // The most bytes of a line held at once; a longer line comes in pieces.
    virtual std::size_t most_held() const = 0;
    // A piece of a line too long to hold (first: it begins the line); false
    // when the run failed and the rest of the line is not wanted.
    virtual bool piece(std::string_view piece, bool first) = 0;
    // The end of a line that came in pieces.
    virtual void end_pieces(FileOffset end_offset) = 0;
    // The source has ended: a record still open is a record like any other.
    virtual void end_of_source() {}

    // ---- the quick passage ----

    // Whether the quick passage serves this mode.
    virtual bool quick() const { return false; }
    // Before a passage: lines known to hold no find that begin at the first
    // byte on hand and reach past the whole lines on hand are counted
    // without being read, and the source goes on after them. False when
    // there are none.
    virtual bool pass_unread() { return false; }
    // The whole lines of [b, r) that one quick passage takes (its end).
    virtual const char* stretch(const char* b, const char* r) = 0;
    // Before the passage over [p, r); p may move. False ends the passage.
    virtual bool passage_begins(const char*& p, const char* r, Budget& budget) = 0;
    // A stretch from s that is passed over whole without a look for
    // candidates; s moves past it. False when there is none at s.
    virtual bool pass_noted(const char*& /*s*/) { return false; }
    // Where the look for the next candidate from s ends.
    virtual const char* limit(const char* s, const char* r) const = 0;
    // The first candidate in [s, lim), or lim; ends gets the line ends in
    // [s, the start of its line).
    virtual const char* next_candidate(const char* s, const char* lim, LineCount& ends) = 0;
    // Passes over [s, ls), whole lines without a find with ends line ends;
    // [p, s) holds none either, with pending line ends not yet counted.
    // Returns how far the lines are done with.
    virtual const char* pass_clear(const char* p, const char* s, const char* ls, LineCount ends,
                                   LineCount& pending) = 0;
    // The record that holds candidate c, from p on (c's line begins at p, or
    // a record open before it); returns where the next begins.
    virtual const char* take_record(const char* p, const char* c, const char* r) = 0;
    // The passage ends: [p, r) is the rest of the stretch, s where the look
    // for candidates got to.
    virtual void passage_ends(const char*& p, const char* s, const char* r) = 0;
};

}  // namespace rummix::search
