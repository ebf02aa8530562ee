#pragma once
// Bulk scans for the Sentence and Comma Delimited record steps: where sentence
// endings stand and where the bytes that shape a comma-delimited line stand,
// many bytes at a time (SSE2 where the processor has it, with a portable
// version that gives the same answers).
#include <cstddef>
#include <cstdint>

namespace rummix::search::record_scan {

// The last full stop in [p, e - 1) that is followed by a blank, a CR or an
// LF, or e when there is none. In a stretch of whole lines such a stop is a
// period ending of its line: a stop before a blank, or the line's last byte.
const char* find_last_period_ending(const char* p, const char* e);

// Bit i (i < n <= 64) set when p[i] is a comma, a CR, an LF or a byte above
// 0x7F.
std::uint64_t csv_event_mask(const char* p, std::size_t n);

// For tests: use the portable versions (false) or the vectorised ones (true).
void use_vector_code(bool on);

}  // namespace rummix::search::record_scan
