#pragma once
// Bulk scans for the Sentence and Comma Delimited record steps: where sentence
// endings stand, and where the bytes that shape comma-delimited lines stand,
// 64 bytes at a time. The masks use SSE2 when the build targets it; the
// short-line check uses AVX-512 (F and BW) when the processor has it, else
// SSE2. Portable versions give the same answers; use_vector_code(false)
// selects them for tests.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define RUMMIX_RECORD_SSE2 1
#endif

namespace rummix::search::record_scan {

// The last full stop in [p, e - 1) that is followed by a blank, a CR or an
// LF, or e when there is none. In a stretch of whole lines such a stop is a
// period ending of its line: a stop before a blank, or the line's last byte.
const char* find_last_period_ending(const char* p, const char* e);

// Whether a line of [p, q), a stretch of whole lines that begins at a line
// start, may be shorter than 9 bytes (never false when one is).
bool may_hold_short_line(const char* p, const char* q);

// For tests: use the portable versions (false) or the vectorised ones (true).
void use_vector_code(bool on);
inline bool g_vector_code = true;
inline bool vector_code() { return g_vector_code; }

// Bit i of each mask stands for byte p[i] (i < n <= 64): commas, CRs, LFs and
// bytes above 0x7F.
struct Masks {
    std::uint64_t comma = 0, cr = 0, lf = 0, high = 0;
};

inline Masks masks_portable(const char* p, std::size_t n) {
    Masks m;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        const std::uint64_t bit = std::uint64_t(1) << i;
        if (c == ',') m.comma |= bit;
        else if (c == '\r') m.cr |= bit;
        else if (c == '\n') m.lf |= bit;
        else if (c >= 0x80) m.high |= bit;
    }
    return m;
}

#ifdef RUMMIX_RECORD_SSE2
inline Masks masks64_sse2(const char* p) {
    const __m128i comma = _mm_set1_epi8(','), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    Masks m;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const int s = 16 * i;
        m.comma |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)))) << s;
        m.cr |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << s;
        m.lf |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << s;
        m.high |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(v))) << s;
    }
    return m;
}
#endif

// Only the CR and LF masks of [p, p + n), n <= 64.
inline void line_end_masks(const char* p, std::size_t n, std::uint64_t& cr, std::uint64_t& lf) {
#ifdef RUMMIX_RECORD_SSE2
    if (n == 64 && vector_code()) {
        cr = lf = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            const int s = 16 * i;
            cr |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))))) << s;
            lf |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))) << s;
        }
        return;
    }
#endif
    const Masks m = masks_portable(p, n);
    cr = m.cr;
    lf = m.lf;
}

// The masks of [p, p + n), n <= 64.
inline Masks masks(const char* p, std::size_t n) {
#ifdef RUMMIX_RECORD_SSE2
    if (n == 64 && vector_code()) return masks64_sse2(p);
#endif
    return masks_portable(p, n);
}

}  // namespace rummix::search::record_scan
