#include "search/record_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rummix::search::record_scan {

namespace {

inline bool period_ending_at(const char* x) {
    return x[0] == '.' && (x[1] == ' ' || x[1] == '\r' || x[1] == '\n');
}

const char* find_last_period_ending_portable(const char* p, const char* e) {
    if (e - p < 2) return e;
    for (const char* x = e - 2; x >= p; --x)
        if (period_ending_at(x)) return x;
    return e;
}

#ifdef RUMMIX_RECORD_SSE2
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
#endif

}  // namespace

const char* find_last_period_ending(const char* p, const char* e) {
#ifdef RUMMIX_RECORD_SSE2
    if (g_vector_code) return find_last_period_ending_sse2(p, e);
#endif
    return find_last_period_ending_portable(p, e);
}

namespace {

// A line end is marked at its first byte: a CR, or an LF that no CR stands
// just before. A line of L bytes puts its end L + 1 bytes after the end
// before it (L + 2 after a CR LF): ends 10 bytes apart or closer may frame a
// short line. Marks are few in text, so they are visited one by one.
struct ShortLineScan {
    std::ptrdiff_t last = -1;  // offset of the last mark from p (a line end stands just before p)
    std::uint64_t prev_cr = 0; // the previous block's CRs

    // Offsets of this block's bytes from p start at base.
    bool near_mark(std::uint64_t cr, std::uint64_t lf, std::ptrdiff_t base) {
        std::uint64_t first = cr | (lf & ~((cr << 1) | (prev_cr >> 63)));
        prev_cr = cr;
        for (; first; first &= first - 1) {
            const std::ptrdiff_t at = base + __builtin_ctzll(first);
            if (at - last <= 10) return true;
            last = at;
        }
        return false;
    }
};

bool may_hold_short_line_portable(const char* p, const char* q) {
    ShortLineScan s;
    for (const char* x = p; x < q; x += 64) {
        const Masks m = masks_portable(x, static_cast<std::size_t>(q - x < 64 ? q - x : 64));
        if (s.near_mark(m.cr, m.lf, x - p)) return true;
    }
    return false;
}

#ifdef RUMMIX_RECORD_SSE2
bool may_hold_short_line_sse2(const char* p, const char* q) {
    ShortLineScan s;
    const char* x = p;
    for (; q - x >= 64; x += 64) {
        std::uint64_t cr, lf;
        line_end_masks(x, 64, cr, lf);
        if (s.near_mark(cr, lf, x - p)) return true;
    }
    const Masks m = masks_portable(x, static_cast<std::size_t>(q - x));
    return s.near_mark(m.cr, m.lf, x - p);
}
#endif

#if defined(__x86_64__)
__attribute__((target("avx512f,avx512bw"))) bool may_hold_short_line_avx512(const char* p, const char* q) {
    ShortLineScan s;
    const char* x = p;
    for (; q - x >= 64; x += 64) {
        const __m512i v = _mm512_loadu_si512(x);
        if (s.near_mark(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r')),
                        _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')), x - p))
            return true;
    }
    const Masks m = masks_portable(x, static_cast<std::size_t>(q - x));
    return s.near_mark(m.cr, m.lf, x - p);
}

bool have_avx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}
#endif

}  // namespace

bool may_hold_short_line(const char* p, const char* q) {
#if defined(__x86_64__)
    static const bool avx512 = have_avx512();
    if (g_vector_code && avx512) return may_hold_short_line_avx512(p, q);
#endif
#ifdef RUMMIX_RECORD_SSE2
    if (g_vector_code) return may_hold_short_line_sse2(p, q);
#endif
    return may_hold_short_line_portable(p, q);
}

void use_vector_code(bool on) { g_vector_code = on; }

}  // namespace rummix::search::record_scan
