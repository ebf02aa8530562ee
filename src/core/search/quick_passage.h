#pragma once
// The quick passage over a stretch of whole lines, driven by the finder's
// candidates (or the candidate bytes'): the lines before a candidate's line
// hold no find and are passed over by the mode's rule; the record around a
// candidate goes through the mode's plain record step. The results are those
// of the plain step over every line, byte for byte.
#include "core/search/status_count.h"

namespace rummix::search {

class Matcher;
class RecordHandler;
class RunCore;
struct Budget;

// The quick passage over the whole lines of [p, r) with the mode's handler.
// It stops early when the run stops, the mode changes or the step's time is
// spent, always having consumed something.
void quick_passage(RunCore& core, RecordHandler& handler, const char* p, const char* r, Budget& budget);

// The first candidate of the matcher in [s, lim), or lim; ends gets the line
// ends in [s, the start of its line).
const char* next_candidate(const Matcher& matcher, const char* s, const char* lim, LineCount& ends);

}  // namespace rummix::search
