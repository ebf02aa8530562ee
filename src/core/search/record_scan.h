#pragma once
// Bulk scans for the Sentence and Comma Delimited record steps: where
// sentence endings stand, and whether a stretch of lines may hold a short
// one. Built on the vector layer (simd.h), at the level it has in use.
namespace rummix::search::record_scan {

// The last full stop in [p, e - 1) that is followed by a blank, a CR or an
// LF, or e when there is none. In a stretch of whole lines such a stop is a
// period ending of its line: a stop before a blank, or the line's last byte.
const char* find_last_period_ending(const char* p, const char* e);

// Whether a line of [p, q), a stretch of whole lines that begins at a line
// start, may be shorter than 9 bytes (never false when one is).
bool may_hold_short_line(const char* p, const char* q);

}  // namespace rummix::search::record_scan
