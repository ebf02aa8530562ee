#include "search/record_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define RUMMIX_SSE2 1
#endif

namespace rummix::search::record_scan {

namespace {

bool g_vector = true;

inline bool period_ending_at(const char* x) {
    return x[0] == '.' && (x[1] == ' ' || x[1] == '\r' || x[1] == '\n');
}

const char* find_last_period_ending_portable(const char* p, const char* e) {
    if (e - p < 2) return e;
    for (const char* x = e - 2; x >= p; --x)
        if (period_ending_at(x)) return x;
    return e;
}

inline bool is_event(unsigned char c) { return c == ',' || c == '\r' || c == '\n' || c >= 0x80; }

std::uint64_t csv_event_mask_portable(const char* p, std::size_t n) {
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (is_event(static_cast<unsigned char>(p[i]))) m |= std::uint64_t(1) << i;
    return m;
}

#ifdef RUMMIX_SSE2
inline std::uint32_t period_mask16(const char* x) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 1));
    const __m128i after = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w, _mm_set1_epi8(' ')),
                                                    _mm_cmpeq_epi8(w, _mm_set1_epi8('\r'))),
                                       _mm_cmpeq_epi8(w, _mm_set1_epi8('\n')));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), after)));
}

const char* find_last_period_ending_sse2(const char* p, const char* e) {
    if (e - p < 2) return e;
    // Stops may stand at p .. e - 2; a window of 16 at x reads x .. x + 16.
    const char* hi = e - 1;  // one past the last place a stop may stand
    while (hi - p >= 16) {
        const char* x = hi - 16;
        if (std::uint32_t m = period_mask16(x)) return x + (31 - __builtin_clz(m));
        hi = x;
    }
    for (const char* x = hi - 1; x >= p; --x)
        if (period_ending_at(x)) return x;
    return e;
}

inline std::uint64_t event_mask16(const char* x) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    // The sign bit of every byte marks the bytes above 0x7F.
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(hit, v)));
}

std::uint64_t csv_event_mask_sse2(const char* p, std::size_t n) {
    if (n < 64) return csv_event_mask_portable(p, n);
    return event_mask16(p) | event_mask16(p + 16) << 16 | event_mask16(p + 32) << 32 | event_mask16(p + 48) << 48;
}
#endif

}  // namespace

const char* find_last_period_ending(const char* p, const char* e) {
#ifdef RUMMIX_SSE2
    if (g_vector) return find_last_period_ending_sse2(p, e);
#endif
    return find_last_period_ending_portable(p, e);
}

std::uint64_t csv_event_mask(const char* p, std::size_t n) {
#ifdef RUMMIX_SSE2
    if (g_vector) return csv_event_mask_sse2(p, n);
#endif
    return csv_event_mask_portable(p, n);
}

void use_vector_code(bool on) { g_vector = on; }

}  // namespace rummix::search::record_scan
