// The vector layer (see simd.h): the processor probe, the mask producers of
// each instruction set, the sweeps written once over them, the plain C++
// reference level, and the one table of sweeps per level that every entry
// of scan.h and record_scan.h goes through.
#include "core/search/simd.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/search/record_scan.h"
#include "core/search/scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define RUMMIX_SIMD_X86 1
#endif

namespace rummix::search::simd {

Masks masks_of(const char* p, std::size_t n) {
    Masks m;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        const std::uint64_t bit = std::uint64_t(1) << i;
        if (c == ',')
            m.comma |= bit;
        else if (c == '\r')
            m.cr |= bit;
        else if (c == '\n')
            m.lf |= bit;
        else if (c >= 0x80)
            m.high |= bit;
    }
    return m;
}

namespace {

using scan::TermFinder;

inline bool is_eol(char c) { return c == '\r' || c == '\n'; }

inline bool period_ending_at(const char* x) {
    return x[0] == '.' && (x[1] == ' ' || x[1] == '\r' || x[1] == '\n');
}

// Whether the term stands at x (the caller knows its bytes are there).
inline bool term_at(const TermFinder& f, const char* x) {
    const std::size_t n = f.lower.size();
    for (std::size_t j = 0; j < n; ++j)
        if ((static_cast<unsigned char>(x[j]) | static_cast<unsigned char>(f.fold[j])) !=
            static_cast<unsigned char>(f.lower[j]))
            return false;
    return true;
}

// A CR just before a find that is itself an LF: count_line_ends counts a CR in
// the last byte of its range whatever follows, the masks of a sweep did not.
inline std::uint64_t cr_before_lf(const char* lo, const char* x, const char* e) {
    return x > lo && x < e && x[-1] == '\r' && *x == '\n' ? 1 : 0;
}

// The long sweeps ask for the bytes this far ahead: the processor's own
// prefetching stops at every page edge, and a sweep over a file that is not
// in the processor's caches waits on memory most of the time. A hint only:
// an address past the end is never touched.
constexpr std::uintptr_t kAhead = 2048;
inline void fetch_ahead(const char* p) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + kAhead));
}

inline std::uint64_t below(int i) { return i == 0 ? 0 : ~std::uint64_t{0} >> (64 - i); }

// ---------------------------------------------------------------------------
// Level 0: plain C++. The reference for the other levels, and their way with
// the last bytes of a range that fill no whole block.
namespace plain {

const char* find_line_end(const char* p, const char* e) {
    // memchr is vectorised by the C library; take the nearer of the two.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
    const char* limit = lf ? lf : e;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(limit - p)));
    return cr ? cr : limit;
}

const char* find_any(const char* p, const char* e, const unsigned char* set, int n) {
    if (n == 1) {
        const void* r = std::memchr(p, set[0], static_cast<std::size_t>(e - p));
        return r ? static_cast<const char*>(r) : e;
    }
    for (; p < e; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        for (int i = 0; i < n; ++i)
            if (b == set[i]) return p;
    }
    return e;
}

std::uint64_t count_line_ends(const char* p, const char* e) {
    std::uint64_t n = 0;
    for (; p < e; ++p) {
        if (*p == '\n') {
            ++n;
        } else if (*p == '\r') {
            if (p + 1 < e && p[1] == '\n') ++p;
            ++n;
        }
    }
    return n;
}

const char* line_start(const char* lo, const char* p) {
    while (p > lo && !is_eol(p[-1])) --p;
    return p;
}

const char* find_term(const TermFinder& f, const char* p, const char* e) {
    const std::size_t n = f.lower.size();
    for (; p < e; ++p) {
        if (!f.extras.empty() && f.extras.find(*p) != std::string::npos) return p;
        if (static_cast<std::size_t>(e - p) >= n && term_at(f, p)) return p;
    }
    return e;
}

const char* find_term_counting(const TermFinder& f, const char* p, const char* e, std::uint64_t& lines) {
    const char* r = plain::find_term(f, p, e);
    lines += plain::count_line_ends(p, r);
    return r;
}

const char* find_non_ascii(const char* p, const char* e) {
    for (; e - p >= 8; p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if (w & 0x8080808080808080ULL) break;
    }
    for (; p < e; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return p;
    return e;
}

// The last period ending that stands in [p, hi) (its next byte is read), or nullptr.
const char* last_period_ending(const char* p, const char* hi) {
    for (const char* x = hi - 1; x >= p; --x)
        if (period_ending_at(x)) return x;
    return nullptr;
}

const char* find_last_period_ending(const char* p, const char* e) {
    if (e - p < 2) return e;
    const char* x = last_period_ending(p, e - 1);
    return x ? x : e;
}

bool may_hold_short_line(const char* p, const char* q) {
    MarkWatch w{p - 1};
    for (const char* x = p; x < q && !w.near; x += 64) {
        const Masks m = masks_of(x, static_cast<std::size_t>(std::min<std::ptrdiff_t>(64, q - x)));
        w.block(x, m.cr, m.lf);
    }
    return w.near;
}

// No walk over whole blocks: the caller takes every byte.
const char* csv_walk_blocks(CsvWalk&, const char* x, const char*) { return x; }

}  // namespace plain

// ---------------------------------------------------------------------------
// The sweeps, written once over a mask producer P. P gives, one bit per byte
// of the 64-byte block at x: eq (equal to a byte), eq2 and eq4 (equal to any
// of two or four), pair (the term finder's two telling bytes, case folded:
// (x1[i] | f1) == t1 and (x2[i] | f2) == t2) and high (above 0x7F), plus
// any_high (whether a block holds such a byte). Only masks cross between P
// and the sweeps, never a vector, so every piece keeps the calling
// convention of the code it is built in. When P::kPartial holds, each also
// takes the lanes to load (the others stay 0, their bytes untouched), so
// that the end of a range needs no byte-by-byte tail. Each level's entry
// points below are built with its instruction set and take these templates
// in whole (flatten).
namespace sweep {

constexpr std::uint64_t kAll = ~std::uint64_t{0};

template <class P>
const char* find_line_end(const char* p, const char* e) {
    for (; e - p >= 64; p += 64)
        if (const std::uint64_t m = P::eq2(p, '\r', '\n')) return p + __builtin_ctzll(m);
    if constexpr (P::kPartial) {
        const std::uint64_t m = P::eq2(p, '\r', '\n', below(static_cast<int>(e - p)));
        return m ? p + __builtin_ctzll(m) : e;
    } else {
        for (; p < e; ++p)
            if (is_eol(*p)) return p;
        return e;
    }
}

template <class P>
const char* find_any(const char* p, const char* e, const unsigned char* set, int n) {
    const auto at = [&](int i) { return static_cast<char>(set[i < n ? i : 0]); };
    const char s0 = at(0), s1 = at(1), s2 = at(2), s3 = at(3);
    for (; e - p >= 64; p += 64)
        if (const std::uint64_t m = P::eq4(p, s0, s1, s2, s3)) return p + __builtin_ctzll(m);
    if constexpr (P::kPartial) {
        const std::uint64_t m = P::eq4(p, s0, s1, s2, s3, below(static_cast<int>(e - p)));
        return m ? p + __builtin_ctzll(m) : e;
    } else {
        return plain::find_any(p, e, set, n);
    }
}

// Line ends of a block with its CRs and LFs: every LF, and every CR that no
// LF follows (next_lf: whether the byte after the block is an LF).
inline std::uint64_t line_ends(std::uint64_t cr, std::uint64_t lf, bool next_lf) {
    const std::uint64_t lf_next = (lf >> 1) | (std::uint64_t(next_lf) << 63);
    return lf | (cr & ~lf_next);
}

// A mask the compiler may not fold back into masked compares: the counting
// term finder works on its masks with integer instructions, and compares
// masked by them made it a tenth slower (measured).
inline std::uint64_t opaque(std::uint64_t m) {
    asm("" : "+r"(m));
    return m;
}

template <class P>
std::uint64_t count_line_ends(const char* p, const char* e) {
    std::uint64_t n = 0;
    for (; e - p >= 65; p += 64) {  // one byte of look-ahead for a CR in the last lane
        fetch_ahead(p);
        n += static_cast<std::uint64_t>(
            __builtin_popcountll(line_ends(P::eq(p, '\r'), P::eq(p, '\n'), p[64] == '\n')));
    }
    return n + plain::count_line_ends(p, e);
}

template <class P>
const char* line_start(const char* lo, const char* p) {
    for (; p - lo >= 64; p -= 64)
        if (const std::uint64_t m = P::eq2(p - 64, '\r', '\n')) return p - 64 + (63 - __builtin_clzll(m)) + 1;
    if constexpr (P::kPartial) {
        const std::uint64_t m = P::eq2(lo, '\r', '\n', below(static_cast<int>(p - lo)));
        return m ? lo + (63 - __builtin_clzll(m)) + 1 : lo;
    } else {
        return plain::line_start(lo, p);
    }
}

// The term finder's masks of a block at p: where its two telling bytes
// stand (case folded), and where one of its extra bytes stands.
struct TermBytes {
    std::size_t o1, o2;
    char t1, t2, f1, f2, ex[4];
    bool extras;

    explicit TermBytes(const TermFinder& f)
        : o1(f.o1),
          o2(f.o2),
          t1(f.lower[f.o1]),
          t2(f.lower[f.o2]),
          f1(f.fold[f.o1]),
          f2(f.fold[f.o2]),
          extras(!f.extras.empty()) {
        const std::size_t ne = f.extras.size();
        for (std::size_t i = 0; i < 4; ++i) ex[i] = ne ? f.extras[i < ne ? i : 0] : '\0';
    }
    template <class P>
    std::uint64_t pair(const char* p, std::uint64_t lanes = kAll) const {
        return P::pair(p + o1, f1, t1, p + o2, f2, t2, lanes);
    }
    template <class P>
    std::uint64_t extra(const char* p, std::uint64_t lanes = kAll) const {
        return extras ? P::eq4(p, ex[0], ex[1], ex[2], ex[3], lanes) : 0;
    }
};

// The first real find of a block at p, given where the pair matches (m) and
// where extra bytes stand (me, each a find): its place, or 64 for none.
inline int first_find(const TermFinder& f, const char* p, std::uint64_t m, std::uint64_t me) {
    const int first_extra = me ? __builtin_ctzll(me) : 64;
    for (; m; m &= m - 1) {
        const int j = __builtin_ctzll(m);
        if (j > first_extra) break;
        if (term_at(f, p + j)) return j;
    }
    return first_extra;
}

template <class P>
const char* find_term(const TermFinder& f, const char* p, const char* e) {
    const std::size_t n = f.lower.size();
    const TermBytes t(f);
    for (; static_cast<std::size_t>(e - p) >= n + 63; p += 64) {  // loads reach p + o2 + 63
        const std::uint64_t m = t.pair<P>(p);
        const std::uint64_t me = t.extra<P>(p);
        if (m | me)
            if (const int hit = first_find(f, p, m, me); hit < 64) return p + hit;
    }
    if constexpr (P::kPartial) {
        for (; p < e; p += 64) {
            const auto rest = static_cast<std::size_t>(e - p);
            // Lanes where the term fits, and lanes inside the range.
            const std::uint64_t fits = rest < n             ? 0
                                       : rest - n + 1 >= 64 ? kAll
                                                            : below(static_cast<int>(rest - n + 1));
            const std::uint64_t inside = rest >= 64 ? kAll : below(static_cast<int>(rest));
            const std::uint64_t m = fits ? t.pair<P>(p, fits) : 0;
            const std::uint64_t me = t.extra<P>(p, inside);
            if (m | me)
                if (const int hit = first_find(f, p, m, me); hit < 64) return p + hit;
            if (rest <= 64) break;
        }
        return e;
    } else {
        return plain::find_term(f, p, e);
    }
}

// The sweep is built twice, with and without the extra bytes, so that the
// loop asks nothing of the term (measured: a tenth faster).
template <class P, bool kExtras>
const char* find_term_counting_with(const TermFinder& f, const char* p, const char* e, std::uint64_t& lines) {
    const char* const start = p;
    const std::size_t n = f.lower.size();
    const TermBytes t(f);
    std::uint64_t count = 0;
    // Loads reach p + o2 + 63 and the look-ahead byte p[64].
    for (; static_cast<std::size_t>(e - p) >= n + 64; p += 64) {
        fetch_ahead(p);
        const std::uint64_t cr = opaque(P::eq(p, '\r')), lf = opaque(P::eq(p, '\n'));
        const std::uint64_t m = t.pair<P>(p);
        // The extra bytes are all above 0x7F: a block without such a byte
        // (most blocks of most text) needs no look for them.
        std::uint64_t me = 0;
        if (kExtras && P::any_high(p)) me = opaque(P::eq4(p, t.ex[0], t.ex[1], t.ex[2], t.ex[3], kAll));
        const std::uint64_t ends = line_ends(cr, lf, p[64] == '\n');
        if (m | me) {
            if (const int hit = first_find(f, p, m, me); hit < 64) {
                count += static_cast<std::uint64_t>(__builtin_popcountll(ends & below(hit)));
                lines += count + cr_before_lf(start, p + hit, e);
                return p + hit;
            }
        }
        count += static_cast<std::uint64_t>(__builtin_popcountll(ends));
    }
    const char* r = plain::find_term(f, p, e);
    lines += count + plain::count_line_ends(p, r) + (r == p ? cr_before_lf(start, r, e) : 0);
    return r;
}

template <class P>
const char* find_term_counting(const TermFinder& f, const char* p, const char* e, std::uint64_t& lines) {
    return f.extras.empty() ? find_term_counting_with<P, false>(f, p, e, lines)
                            : find_term_counting_with<P, true>(f, p, e, lines);
}

template <class P>
const char* find_non_ascii(const char* p, const char* e) {
    for (; e - p >= 64; p += 64)
        if (P::any_high(p)) return p + __builtin_ctzll(P::high(p));
    if constexpr (P::kPartial) {
        const std::uint64_t m = P::high(p, below(static_cast<int>(e - p)));
        return m ? p + __builtin_ctzll(m) : e;
    } else {
        return plain::find_non_ascii(p, e);
    }
}

template <class P>
const char* find_last_period_ending(const char* p, const char* e) {
    if (e - p < 2) return e;
    // Stops may stand at p .. e - 2; a block at x reads x .. x + 64.
    const char* hi = e - 1;  // one past the last place a stop may stand
    for (; hi - p >= 64; hi -= 64) {
        const char* x = hi - 64;
        if (const std::uint64_t m = P::eq(x, '.') & P::eq4(x + 1, ' ', '\r', '\n', '\n'))
            return x + (63 - __builtin_clzll(m));
    }
    const char* x = plain::last_period_ending(p, hi);
    return x ? x : e;
}

template <class P>
bool may_hold_short_line(const char* p, const char* q) {
    MarkWatch w{p - 1};
    const char* x = p;
    for (; q - x >= 64; x += 64) {
        w.block(x, P::eq(x, '\r'), P::eq(x, '\n'));
        if (w.near) return true;
    }
    const Masks m = masks_of(x, static_cast<std::size_t>(q - x));
    w.block(x, m.cr, m.lf);
    return w.near;
}

// The measuring walk: each comma or line end of a block, in order, widens
// the column it ends. The state is kept in locals (the widths could
// otherwise alias it) and a comma or a line end takes the same steps,
// without a branch.
template <class P>
const char* csv_walk_blocks(CsvWalk& s, const char* x, const char* e) {
    std::int64_t* const w = s.w;
    const std::size_t room = s.room;
    std::size_t kk = s.kk;
    const char* prev = s.prev;
    MarkWatch marks = s.marks ? *s.marks : MarkWatch{nullptr};
    for (; e - x >= 64 && kk + 64 <= room; x += 64) {
        fetch_ahead(x);
        if (P::any_high(x)) break;
        const std::uint64_t commas = P::eq(x, ','), crs = P::eq(x, '\r'), lfs = P::eq(x, '\n');
        if (s.marks) marks.block(x, crs, lfs);
        for (std::uint64_t ev = commas | crs | lfs; ev; ev &= ev - 1) {
            const int j = __builtin_ctzll(ev);
            const char* at = x + j;
            const std::size_t is_comma = (commas >> j) & 1;
            kk = (kk + 1) & (std::size_t(0) - is_comma);
            const std::int64_t width = at - prev;
            const std::int64_t old = w[kk];
            w[kk] = old > width ? old : width;
            prev = at;
        }
    }
    if (s.marks) *s.marks = marks;
    s.kk = kk;
    s.prev = prev;
    return x;
}

}  // namespace sweep

#ifdef RUMMIX_SIMD_X86
// ---------------------------------------------------------------------------
// The mask producers.

#define RUMMIX_L1 __attribute__((target("popcnt")))
#define RUMMIX_L2 __attribute__((target("avx2,bmi,popcnt")))
#define RUMMIX_L3 __attribute__((target("avx512f,avx512bw,avx2,bmi,popcnt")))
#define RUMMIX_L4 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,avx2,bmi,bmi2,popcnt")))

// SSE2: four 16-byte vectors a block.
class Sse2 {
    template <class F>
    static std::uint64_t each(const char* x, F f) {
        std::uint64_t m = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 16 * i));
            m |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(f(v)))) << (16 * i);
        }
        return m;
    }
    static __m128i is(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

public:
    static constexpr bool kPartial = false;
    static std::uint64_t eq(const char* x, char a) {
        return each(x, [=](__m128i v) { return is(v, a); });
    }
    static std::uint64_t eq2(const char* x, char a, char b) {
        return each(x, [=](__m128i v) { return _mm_or_si128(is(v, a), is(v, b)); });
    }
    static std::uint64_t eq4(const char* x, char a, char b, char c, char d, std::uint64_t = sweep::kAll) {
        return each(x, [=](__m128i v) {
            return _mm_or_si128(_mm_or_si128(is(v, a), is(v, b)), _mm_or_si128(is(v, c), is(v, d)));
        });
    }
    static std::uint64_t pair(const char* x1, char f1, char t1, const char* x2, char f2, char t2,
                              std::uint64_t = sweep::kAll) {
        return each(x1, [=](__m128i v) { return is(_mm_or_si128(v, _mm_set1_epi8(f1)), t1); }) &
               each(x2, [=](__m128i v) { return is(_mm_or_si128(v, _mm_set1_epi8(f2)), t2); });
    }
    static std::uint64_t high(const char* x) {
        return each(x, [](__m128i v) { return v; });
    }
    static bool any_high(const char* x) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
        for (int i = 1; i < 4; ++i)
            v = _mm_or_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 16 * i)));
        return _mm_movemask_epi8(v) != 0;
    }
};

// AVX2: two 32-byte vectors a block.
class Avx2 {
    RUMMIX_L2 static __m256i at(const char* x) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
    }
    RUMMIX_L2 static __m256i is(__m256i v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }
    RUMMIX_L2 static __m256i is2(__m256i v, char a, char b) { return _mm256_or_si256(is(v, a), is(v, b)); }
    RUMMIX_L2 static __m256i folded(const char* x, char f, char t) {
        return is(_mm256_or_si256(at(x), _mm256_set1_epi8(f)), t);
    }
    RUMMIX_L2 static std::uint64_t bits(__m256i lo, __m256i hi) {
        return std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(lo))) |
               std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(hi))) << 32;
    }

public:
    static constexpr bool kPartial = false;
    RUMMIX_L2 static std::uint64_t eq(const char* x, char a) { return bits(is(at(x), a), is(at(x + 32), a)); }
    RUMMIX_L2 static std::uint64_t eq2(const char* x, char a, char b) {
        return bits(is2(at(x), a, b), is2(at(x + 32), a, b));
    }
    RUMMIX_L2 static std::uint64_t eq4(const char* x, char a, char b, char c, char d,
                                       std::uint64_t = sweep::kAll) {
        const __m256i lo = at(x), hi = at(x + 32);
        return bits(_mm256_or_si256(is2(lo, a, b), is2(lo, c, d)),
                    _mm256_or_si256(is2(hi, a, b), is2(hi, c, d)));
    }
    RUMMIX_L2 static std::uint64_t pair(const char* x1, char f1, char t1, const char* x2, char f2, char t2,
                                        std::uint64_t = sweep::kAll) {
        return bits(_mm256_and_si256(folded(x1, f1, t1), folded(x2, f2, t2)),
                    _mm256_and_si256(folded(x1 + 32, f1, t1), folded(x2 + 32, f2, t2)));
    }
    RUMMIX_L2 static std::uint64_t high(const char* x) { return bits(at(x), at(x + 32)); }
    RUMMIX_L2 static bool any_high(const char* x) {
        return _mm256_movemask_epi8(_mm256_or_si256(at(x), at(x + 32))) != 0;
    }
};

// AVX-512 (F, BW): one vector a block, compares straight into masks, and
// masked loads for part of a block.
class Avx512 {
    RUMMIX_L3 static __m512i load(const char* x, std::uint64_t lanes) {
        return lanes == sweep::kAll ? _mm512_loadu_si512(x) : _mm512_maskz_loadu_epi8(lanes, x);
    }
    RUMMIX_L3 static __mmask64 is(__m512i v, char c) {
        return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
    }
    // Only the lanes loaded count.
    static std::uint64_t out(__mmask64 k, std::uint64_t lanes) { return k & lanes; }

public:
    static constexpr bool kPartial = true;
    RUMMIX_L3 static std::uint64_t eq(const char* x, char a, std::uint64_t lanes = sweep::kAll) {
        return out(is(load(x, lanes), a), lanes);
    }
    RUMMIX_L3 static std::uint64_t eq2(const char* x, char a, char b, std::uint64_t lanes = sweep::kAll) {
        const __m512i v = load(x, lanes);
        return out(is(v, a) | is(v, b), lanes);
    }
    RUMMIX_L3 static std::uint64_t eq4(const char* x, char a, char b, char c, char d,
                                       std::uint64_t lanes = sweep::kAll) {
        const __m512i v = load(x, lanes);
        return out(is(v, a) | is(v, b) | is(v, c) | is(v, d), lanes);
    }
    RUMMIX_L3 static std::uint64_t pair(const char* x1, char f1, char t1, const char* x2, char f2, char t2,
                                        std::uint64_t lanes = sweep::kAll) {
        const __m512i a = _mm512_or_si512(load(x1, lanes), _mm512_set1_epi8(f1));
        const __m512i b = _mm512_or_si512(load(x2, lanes), _mm512_set1_epi8(f2));
        return out(_mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(a, _mm512_set1_epi8(t1)), b,
                                               _mm512_set1_epi8(t2)),
                   lanes);
    }
    RUMMIX_L3 static std::uint64_t high(const char* x, std::uint64_t lanes = sweep::kAll) {
        return out(_mm512_movepi8_mask(load(x, lanes)), lanes);
    }
    RUMMIX_L3 static bool any_high(const char* x) { return _mm512_movepi8_mask(load(x, sweep::kAll)) != 0; }
};

// ---------------------------------------------------------------------------
// The measuring walk with AVX-512 VBMI2: the commas between two line ends
// are taken a run at a time: their places are packed into one vector, the
// widths are their distances, and the columns they fall in (contiguous from
// kk + 1) are widened with one vector maximum. A line end only starts the
// count of commas again. The first 32 columns are widened in two registers
// and written back once a walk (widening them in memory would have each
// run's load wait on the last run's store to overlapping places); columns
// beyond go to memory. Same results as sweep::csv_walk_blocks.
namespace packed {

struct WalkRegs {
    std::size_t kk;
    const char* prev;
    __m512i lo, hi;  // columns 0-15 and 16-31 (32-bit widths)
};

// Widens the n columns from col to the distances between the places in at
// (lane i the place of the comma that ends column col + i; prev the place
// of the comma or line end before the first).
RUMMIX_L4 inline void widen_chunk(WalkRegs& s, std::int64_t* w_base, __m512i at, std::int32_t prev,
                                  std::size_t col, int n) {
    const __m512i back = _mm512_set_epi32(14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0);
    const __m512i lanes = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i before = _mm512_mask_permutexvar_epi32(_mm512_set1_epi32(prev), 0xFFFE, back, at);
    const __m512i width = _mm512_sub_epi32(at, before);
    if (col + static_cast<std::size_t>(n) <= 32) {
        // Lane i of the widths goes to column col + i.
        const std::uint64_t cols = ((std::uint64_t(1) << n) - 1) << col;
        const __m512i shift = _mm512_set1_epi32(static_cast<int>(col));
        const __m512i to_lo = _mm512_permutexvar_epi32(_mm512_sub_epi32(lanes, shift), width);
        const __m512i to_hi = _mm512_permutexvar_epi32(
            _mm512_sub_epi32(_mm512_add_epi32(lanes, _mm512_set1_epi32(16)), shift), width);
        s.lo = _mm512_mask_max_epi32(s.lo, static_cast<__mmask16>(cols), s.lo, to_lo);
        s.hi = _mm512_mask_max_epi32(s.hi, static_cast<__mmask16>(cols >> 16), s.hi, to_hi);
        return;
    }
    const __m512i lo = _mm512_cvtepi32_epi64(_mm512_castsi512_si256(width));
    const __m512i hi = _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(width, 1));
    const auto k1 = static_cast<__mmask8>(n >= 8 ? 0xFF : (1u << n) - 1);
    const auto k2 = static_cast<__mmask8>(n <= 8 ? 0 : n >= 16 ? 0xFF : (1u << (n - 8)) - 1);
    std::int64_t* w = w_base + col + 1;
    _mm512_mask_storeu_epi64(w, k1, _mm512_max_epi64(_mm512_maskz_loadu_epi64(k1, w), lo));
    _mm512_mask_storeu_epi64(w + 8, k2, _mm512_max_epi64(_mm512_maskz_loadu_epi64(k2, w + 8), hi));
}

RUMMIX_L4 inline void widen_run(WalkRegs& s, std::int64_t* w_base, const char* x, std::uint64_t run) {
    const __m512i iota =
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43,
                        42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22,
                        21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i places = _mm512_maskz_compress_epi8(run, iota);
    const int m = __builtin_popcountll(run);
    const auto prev = static_cast<std::int32_t>(s.prev - x);  // the caller keeps it within reach
    if (m <= 16) {                                            // the usual run: its places stay in a register
        widen_chunk(s, w_base, _mm512_cvtepu8_epi32(_mm512_castsi512_si128(places)), prev, s.kk, m);
    } else {
        alignas(64) unsigned char pos[64];
        _mm512_store_si512(pos, places);
        for (int c = 0; c < m; c += 16) {
            const int n = m - c < 16 ? m - c : 16;
            const __m512i at =
                _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pos + c)));
            widen_chunk(s, w_base, at, c == 0 ? prev : pos[c - 1], s.kk + static_cast<std::size_t>(c), n);
        }
    }
    s.kk += static_cast<std::size_t>(m);
    s.prev = x + (63 - __builtin_clzll(run));
}

// Widens w[1 .. 32] (columns 0-31) to the widths held in v.
RUMMIX_L4 inline void store_regs(std::int64_t* w, const WalkRegs& v) {
    alignas(64) std::int32_t cols[32];
    _mm512_store_si512(cols, v.lo);
    _mm512_store_si512(cols + 16, v.hi);
    for (int i = 0; i < 32; ++i) w[1 + i] = std::max<std::int64_t>(w[1 + i], cols[i]);
}

RUMMIX_L4 const char* csv_walk_blocks(CsvWalk& s, const char* x, const char* e) {
    using P = Avx512;
    WalkRegs v{s.kk, s.prev, _mm512_setzero_si512(), _mm512_setzero_si512()};
    std::int64_t* const w = s.w;
    const std::size_t room = s.room;  // at least 64, so w[1 .. 32] are there
    MarkWatch marks = s.marks ? *s.marks : MarkWatch{nullptr};
    for (; e - x >= 64 && v.kk + 64 <= room; x += 64) {
        fetch_ahead(x);
        if (P::any_high(x)) break;
        // A field longer than 2^30 bytes is left to the caller.
        if (x - v.prev > (std::ptrdiff_t(1) << 30)) break;
        std::uint64_t commas = P::eq(x, ',');
        const std::uint64_t crs = P::eq(x, '\r'), lfs = P::eq(x, '\n');
        if (s.marks) marks.block(x, crs, lfs);
        for (std::uint64_t ends = crs | lfs; ends; ends &= ends - 1) {
            const std::uint64_t before = (ends & (0 - ends)) - 1;
            if (commas & before) widen_run(v, w, x, commas & before);
            commas &= ~before;
            v.kk = 0;
            v.prev = x + __builtin_ctzll(ends);
        }
        if (commas) widen_run(v, w, x, commas);
    }
    store_regs(w, v);
    if (s.marks) *s.marks = marks;
    s.kk = v.kk;
    s.prev = v.prev;
    return x;
}

}  // namespace packed

// ---------------------------------------------------------------------------
// Each level's entry points: the sweeps built with its instruction set.
#define RUMMIX_LEVEL_SWEEPS(NS, P, TARGET)                                                                  \
    namespace NS {                                                                                          \
    TARGET __attribute__((flatten)) const char* find_line_end(const char* p, const char* e) {               \
        return sweep::find_line_end<P>(p, e);                                                               \
    }                                                                                                       \
    TARGET __attribute__((flatten)) const char* find_any(const char* p, const char* e,                      \
                                                         const unsigned char* set, int n) {                 \
        return sweep::find_any<P>(p, e, set, n);                                                            \
    }                                                                                                       \
    TARGET __attribute__((flatten)) std::uint64_t count_line_ends(const char* p, const char* e) {           \
        return sweep::count_line_ends<P>(p, e);                                                             \
    }                                                                                                       \
    TARGET __attribute__((flatten)) const char* line_start(const char* lo, const char* p) {                 \
        return sweep::line_start<P>(lo, p);                                                                 \
    }                                                                                                       \
    TARGET __attribute__((flatten)) const char* find_term(const TermFinder& f, const char* p,               \
                                                          const char* e) {                                  \
        return sweep::find_term<P>(f, p, e);                                                                \
    }                                                                                                       \
    TARGET __attribute__((flatten)) const char* find_term_counting(const TermFinder& f, const char* p,      \
                                                                   const char* e, std::uint64_t& lines) {   \
        return sweep::find_term_counting<P>(f, p, e, lines);                                                \
    }                                                                                                       \
    TARGET __attribute__((flatten)) const char* find_non_ascii(const char* p, const char* e) {              \
        return sweep::find_non_ascii<P>(p, e);                                                              \
    }                                                                                                       \
    TARGET __attribute__((flatten)) const char* find_last_period_ending(const char* p, const char* e) {     \
        return sweep::find_last_period_ending<P>(p, e);                                                     \
    }                                                                                                       \
    TARGET __attribute__((flatten)) bool may_hold_short_line(const char* p, const char* q) {                \
        return sweep::may_hold_short_line<P>(p, q);                                                         \
    }                                                                                                       \
    TARGET __attribute__((flatten)) const char* csv_walk_blocks(CsvWalk& s, const char* x, const char* e) { \
        return sweep::csv_walk_blocks<P>(s, x, e);                                                          \
    }                                                                                                       \
    }

RUMMIX_LEVEL_SWEEPS(sse2, Sse2, RUMMIX_L1)
RUMMIX_LEVEL_SWEEPS(avx2, Avx2, RUMMIX_L2)
RUMMIX_LEVEL_SWEEPS(avx512, Avx512, RUMMIX_L3)
#undef RUMMIX_LEVEL_SWEEPS
#endif

// ---------------------------------------------------------------------------
// The one table of sweeps per level, and the one level in use.

struct Sweeps {
    const char* (*find_line_end)(const char*, const char*);
    const char* (*find_any)(const char*, const char*, const unsigned char*, int);
    std::uint64_t (*count_line_ends)(const char*, const char*);
    const char* (*line_start)(const char*, const char*);
    const char* (*find_term)(const TermFinder&, const char*, const char*);
    const char* (*find_term_counting)(const TermFinder&, const char*, const char*, std::uint64_t&);
    const char* (*find_non_ascii)(const char*, const char*);
    const char* (*find_last_period_ending)(const char*, const char*);
    bool (*may_hold_short_line)(const char*, const char*);
    const char* (*csv_walk_blocks)(CsvWalk&, const char*, const char*);
};

#define RUMMIX_SWEEPS_OF(NS, WALK)                                                           \
    Sweeps {                                                                                 \
        NS::find_line_end, NS::find_any, NS::count_line_ends, NS::line_start, NS::find_term, \
            NS::find_term_counting, NS::find_non_ascii, NS::find_last_period_ending,         \
            NS::may_hold_short_line, WALK                                                    \
    }

constexpr Sweeps kLevels[] = {
    RUMMIX_SWEEPS_OF(plain, plain::csv_walk_blocks),
#ifdef RUMMIX_SIMD_X86
    RUMMIX_SWEEPS_OF(sse2, sse2::csv_walk_blocks),     RUMMIX_SWEEPS_OF(avx2, avx2::csv_walk_blocks),
    RUMMIX_SWEEPS_OF(avx512, avx512::csv_walk_blocks), RUMMIX_SWEEPS_OF(avx512, packed::csv_walk_blocks),
#endif
};
#undef RUMMIX_SWEEPS_OF

// The one probe of the processor: how many of the levels above it runs.
int probe_levels() {
#ifdef RUMMIX_SIMD_X86
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("popcnt")) return 1;
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi")) return 2;
    if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bw")) return 3;
    if (!__builtin_cpu_supports("avx512vl") || !__builtin_cpu_supports("avx512vbmi2") ||
        !__builtin_cpu_supports("bmi2"))
        return 4;
    return 5;
#else
    return 1;
#endif
}

// The levels this processor runs and the sweeps of the one in use (atomic,
// so that a test may choose a level while a second thread of a finished run
// still waits for work).
// The sweeps of the level in use (atomic, so that a test may choose a level
// while a second thread of a finished run still waits for work), set from
// the probe on first use; and how many levels the processor runs.
constinit std::atomic<const Sweeps*> g_sweeps{nullptr};
constinit std::atomic<int> g_levels{0};

int levels() {
    int n = g_levels.load(std::memory_order_relaxed);
    if (n == 0) {
        n = probe_levels();
        g_levels.store(n, std::memory_order_relaxed);
    }
    return n;
}

const Sweeps& first_sweeps() {
    const Sweeps* s = &kLevels[levels() - 1];
    const Sweeps* none = nullptr;
    g_sweeps.compare_exchange_strong(none, s, std::memory_order_relaxed);
    return *g_sweeps.load(std::memory_order_relaxed);
}

inline const Sweeps& sweeps() {
    const Sweeps* s = g_sweeps.load(std::memory_order_relaxed);
    return s ? *s : first_sweeps();
}

}  // namespace

int vector_levels() { return levels(); }

int vector_level() { return static_cast<int>(&sweeps() - kLevels); }

void use_vector_level(int level) {
    g_sweeps.store(&kLevels[std::clamp(level, 0, levels() - 1)], std::memory_order_relaxed);
}

const char* csv_walk_blocks(CsvWalk& s, const char* x, const char* e) {
    return sweeps().csv_walk_blocks(s, x, e);
}

}  // namespace rummix::search::simd

namespace rummix::search::scan {

using simd::sweeps;

const char* find_line_end(const char* p, const char* e) { return sweeps().find_line_end(p, e); }

const char* find_any(const char* p, const char* e, const unsigned char* set, int n) {
    return sweeps().find_any(p, e, set, n);
}

std::uint64_t count_line_ends(const char* p, const char* e) { return sweeps().count_line_ends(p, e); }

const char* line_start(const char* lo, const char* p) { return sweeps().line_start(lo, p); }

const char* find_term(const TermFinder& f, const char* p, const char* e) {
    return sweeps().find_term(f, p, e);
}

const char* find_term_counting(const TermFinder& f, const char* p, const char* e, std::uint64_t& lines) {
    return sweeps().find_term_counting(f, p, e, lines);
}

const char* find_non_ascii(const char* p, const char* e) { return sweeps().find_non_ascii(p, e); }

}  // namespace rummix::search::scan

namespace rummix::search::record_scan {

const char* find_last_period_ending(const char* p, const char* e) {
    return simd::sweeps().find_last_period_ending(p, e);
}

bool may_hold_short_line(const char* p, const char* q) { return simd::sweeps().may_hold_short_line(p, q); }

}  // namespace rummix::search::record_scan
