/*
 * Searches a range of bytes for line ends, for bytes of a small set and for a term, counts line
 * ends and tests for plain ASCII, each in a portable form and at least one vector form. The public
 * functions at the end call through one table of function pointers, filled at first use for the
 * highest level the processor has. Ranges are half open, [p, e), and a forward search gives e when
 * it finds nothing. Vector loads stay inside the range; byte loops or masked loads take what is
 * left. CR, LF and CR LF are each one line end.
 */
#include "search/scan.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// The vector functions carry their own target attributes, so they are built without AVX flags for
// the whole program and are chosen only after the processor has been asked.
#define RUMMIX_X86 1
#endif

namespace rummix::search::scan {

namespace {

inline bool is_eol(char c) { return c == '\r' || c == '\n'; }

// The long sweeps ask for the bytes this far ahead: the processor's own
// prefetching stops at every page edge, and a sweep over a file that is not
// in the processor's caches waits on memory most of the time. A hint only:
// an address past the end is never touched.
constexpr std::uintptr_t kAhead = 2048;
inline void fetch_ahead(const char* p) {
    // The sum is made on an integer because forming a pointer far past the end of a buffer is
    // undefined, while a prefetch of an unmapped address does not fault.
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + kAhead));
}

const char* find_line_end_portable(const char* p, const char* e) {
    // memchr is vectorised by the C library; take the nearer of the two.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
    // The CR is looked for only before the LF, so a CR that turns up is the nearer one: in
    // "ab\rcd\n" the LF is at 5, the CR at 2, and 2 is returned. A CR LF gives the place of its
    // CR.
    const char* limit = lf ? lf : e;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(limit - p)));
    return cr ? cr : limit;
}

const char* find_any_portable(const char* p, const char* e, const unsigned char* set, int n) {
    if (n == 1) {
        const void* r = std::memchr(p, set[0], static_cast<std::size_t>(e - p));
        return r ? static_cast<const char*>(r) : e;
    }
    // The walk goes by place and not by member of set, so the earliest place wins whatever the
    // order of set.
    for (; p < e; ++p) {
        unsigned char b = static_cast<unsigned char>(*p);
        for (int i = 0; i < n; ++i)
            if (b == set[i]) return p;
    }
    return e;
}

// A CR in the last byte counts even when an LF stands at e. A range cut between a CR and its LF
// therefore counts that end twice, once on each side, so counts of neighbouring ranges add up only
// when the cut is elsewhere. "a\r\nb\rc\n" gives 3.
std::uint64_t count_line_ends_portable(const char* p, const char* e) {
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

#ifdef RUMMIX_X86
__attribute__((target("avx2"))) inline std::uint32_t eq_mask(__m256i v, char c) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c))));
}

// Both bytes are tested on the same load, so a near CR ends the search at once; the portable form
// first runs on to the next LF, however far that is.
__attribute__((target("avx2,bmi"))) const char* find_line_end_avx2(const char* p, const char* e) {
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    for (; e - p >= 32; p += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i hit = _mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf));
        auto m = static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
        if (m) return p + __builtin_ctz(m);
    }
    for (; p < e; ++p)
        if (is_eol(*p)) return p;
    return e;
}

__attribute__((target("avx2,bmi"))) const char* find_any_avx2(const char* p, const char* e,
                                                              const unsigned char* set, int n) {
    const __m256i s0 = _mm256_set1_epi8(static_cast<char>(set[0]));
    // Unused places repeat set[0], which changes no result and spares the loops a branch on n.
    // With four vectors, n must be 1 to 4.
    const __m256i s1 = _mm256_set1_epi8(static_cast<char>(set[n > 1 ? 1 : 0]));
    const __m256i s2 = _mm256_set1_epi8(static_cast<char>(set[n > 2 ? 2 : 0]));
    const __m256i s3 = _mm256_set1_epi8(static_cast<char>(set[n > 3 ? 3 : 0]));
    // Two vectors a round: the common case is a long stretch without a hit.
    for (; e - p >= 64; p += 64) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        __m256i ha = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, s0), _mm256_cmpeq_epi8(a, s1)),
                                     _mm256_or_si256(_mm256_cmpeq_epi8(a, s2), _mm256_cmpeq_epi8(a, s3)));
        __m256i hb = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, s0), _mm256_cmpeq_epi8(b, s1)),
                                     _mm256_or_si256(_mm256_cmpeq_epi8(b, s2), _mm256_cmpeq_epi8(b, s3)));
        // One test covers all 64 bytes, and the masks are made only on a hit. The lower half is
        // looked at first so that the earliest place is returned; when ma is 0 the hit must be in
        // the upper half, so mb is not 0 and its ctz is defined.
        if (!_mm256_testz_si256(_mm256_or_si256(ha, hb), _mm256_or_si256(ha, hb))) {
            auto ma = static_cast<std::uint32_t>(_mm256_movemask_epi8(ha));
            if (ma) return p + __builtin_ctz(ma);
            auto mb = static_cast<std::uint32_t>(_mm256_movemask_epi8(hb));
            return p + 32 + __builtin_ctz(mb);
        }
    }
    for (; e - p >= 32; p += 32) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i ha = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, s0), _mm256_cmpeq_epi8(a, s1)),
                                     _mm256_or_si256(_mm256_cmpeq_epi8(a, s2), _mm256_cmpeq_epi8(a, s3)));
        auto m = static_cast<std::uint32_t>(_mm256_movemask_epi8(ha));
        if (m) return p + __builtin_ctz(m);
    }
    return find_any_portable(p, e, set, n);
}

__attribute__((target("avx2,popcnt"))) std::uint64_t count_line_ends_avx2(const char* p, const char* e) {
    // Line ends = LFs + CRs - CRs directly followed by LF.
    std::uint64_t n = 0;
    while (e - p >= 65) {  // one byte of look-ahead for a CR in the last lane
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        std::uint64_t cr = eq_mask(a, '\r') | (std::uint64_t(eq_mask(b, '\r')) << 32);
        std::uint64_t lf = eq_mask(a, '\n') | (std::uint64_t(eq_mask(b, '\n')) << 32);
        // Bit i says that byte i + 1 is an LF; bit 63 needs the first byte of the next block. With
        // a CR at 63 and an LF at 64 the CR is left out here and the LF is counted by the next
        // round or the tail, so the pair still gives one.
        std::uint64_t lf_next = (lf >> 1) | (std::uint64_t(p[64] == '\n') << 63);
        n += static_cast<std::uint64_t>(__builtin_popcountll(lf) + __builtin_popcountll(cr & ~lf_next));
        p += 64;
    }
    return n + count_line_ends_portable(p, e);
}
#endif

// The caller must make sure that the whole term can be read at x. Or-ing in fold before the
// compare lets one pattern match two bytes: with fold 0x20 and lower 'a' (0x61), 'A' (0x41)
// becomes 0x61 as well. A fold of 0 asks for the exact byte.
inline bool term_at(const TermFinder& f, const char* x) {
    const std::size_t n = f.lower.size();
    for (std::size_t j = 0; j < n; ++j)
        if ((static_cast<unsigned char>(x[j]) | static_cast<unsigned char>(f.fold[j])) !=
            static_cast<unsigned char>(f.lower[j]))
            return false;
    return true;
}

const char* find_term_portable(const TermFinder& f, const char* p, const char* e) {
    const std::size_t n = f.lower.size();
    for (; p < e; ++p) {
        // A byte of extras is returned without a test of the term, even with fewer than n bytes
        // left. A place returned is therefore a candidate for a full look, not proof that the term
        // stands there.
        if (!f.extras.empty() && f.extras.find(*p) != std::string::npos) return p;
        if (static_cast<std::size_t>(e - p) >= n && term_at(f, p)) return p;
    }
    return e;
}

#ifdef RUMMIX_X86
// Compares two chosen bytes of the term, at o1 and o2, for 32 starting places at once and gives
// term_at only the places where both agree. Both offsets must be below the term's length, so the
// term cannot be empty.
__attribute__((target("avx2,bmi"))) const char* find_term_avx2(const TermFinder& f, const char* p,
                                                               const char* e) {
    const std::size_t n = f.lower.size();
    const __m256i t1 = _mm256_set1_epi8(f.lower[f.o1]), t2 = _mm256_set1_epi8(f.lower[f.o2]);
    const __m256i f1 = _mm256_set1_epi8(f.fold[f.o1]), f2 = _mm256_set1_epi8(f.fold[f.o2]);
    const int ne = static_cast<int>(f.extras.size());
    __m256i ex[4];
    // A short list repeats its first extra. With no extras the vectors hold zeros and must stay
    // unused, since they would match NUL bytes. Four extras at most are compared.
    for (int i = 0; i < 4; ++i) ex[i] = _mm256_set1_epi8(ne ? f.extras[static_cast<std::size_t>(i < ne ? i : 0)] : 0);
    // The last starting place, p + 31, needs n bytes after it, and the loads at o1 and o2 end
    // within the same reach. For n = 5 the loop asks for 36 bytes, and the portable form takes the
    // last 35 or fewer.
    for (; static_cast<std::size_t>(e - p) >= n + 31; p += 32) {
        __m256i a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + f.o1)), f1);
        __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + f.o2)), f2);
        auto m = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, t1), _mm256_cmpeq_epi8(b, t2))));
        int first_extra = 32;
        if (ne) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            __m256i h = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, ex[0]), _mm256_cmpeq_epi8(v, ex[1])),
                                        _mm256_or_si256(_mm256_cmpeq_epi8(v, ex[2]), _mm256_cmpeq_epi8(v, ex[3])));
            auto me = static_cast<std::uint32_t>(_mm256_movemask_epi8(h));
            if (me) first_extra = __builtin_ctz(me);
        }
        // The earliest place must win. With candidates at 3 and 9 and an extra at 5, 3 is tested
        // first; if it fails, 9 ends the loop untested and 5 is returned.
        for (; m; m &= m - 1) {
            int j = __builtin_ctz(m);
            if (j > first_extra) break;
            if (term_at(f, p + j)) return p + j;
        }
        if (first_extra < 32) return p + first_extra;
    }
    return find_term_portable(f, p, e);
}

// A CR just before a find that is itself an LF: count_line_ends counts a CR in
// the last byte of its range whatever follows, the masks above did not.
inline std::uint64_t cr_before_lf(const char* lo, const char* x, const char* e) {
    // The test x > lo comes first, so x[-1] is not read before the sweep's start and a CR outside
    // it is not counted. For "a\r\n" with the find at 2 this adds the 1 that count_line_ends gives
    // for "a\r".
    return x > lo && x < e && x[-1] == '\r' && *x == '\n' ? 1 : 0;
}

// One 64-byte block of a counting sweep, given its masks: m marks where the
// term's two chosen bytes match, me the bytes that always need a full look,
// cr and lf the line-end bytes. Returns the place of the first real find in
// the block (64 for none) and adds to count the line ends before it (all of
// the block's when there is none). A CR counts unless an LF follows it.
__attribute__((always_inline)) inline int settle_block(const TermFinder& f, const char* p, std::uint64_t m,
                                                      std::uint64_t me, std::uint64_t cr, std::uint64_t lf,
                                                      std::uint64_t& count) {
    // Reads one byte past the block; the callers ensure it is there by asking for n + 64 bytes
    // with n at least 1.
    const std::uint64_t lf_next = (lf >> 1) | (std::uint64_t(p[64] == '\n') << 63);
    const std::uint64_t ends = lf | (cr & ~lf_next);
    if (m | me) {
        const int first_extra = me ? __builtin_ctzll(me) : 64;
        // Begins at the first extra, or at 64 for none, and moves only to a candidate that term_at
        // confirms no later than that.
        int hit = first_extra;
        for (; m; m &= m - 1) {
            int j = __builtin_ctzll(m);
            if (j > first_extra) break;
            if (term_at(f, p + j)) {
                hit = j;
                break;
            }
        }
        if (hit < 64) {
            // Keeps the bits under hit: for hit = 10 the shift is by 54 and leaves 0x3FF, bits 0
            // to 9. A hit of 0 is set apart because a shift by 64 is undefined.
            const std::uint64_t below = hit == 0 ? 0 : ~std::uint64_t{0} >> (64 - hit);
            count += static_cast<std::uint64_t>(__builtin_popcountll(ends & below));
            return hit;
        }
    }
    count += static_cast<std::uint64_t>(__builtin_popcountll(ends));
    return 64;
}

// Searches and counts in one pass, so the bytes before a find need no second sweep. lines is added
// to, not set, and grows by what count_line_ends gives for the bytes from the start to the place
// returned.
__attribute__((target("avx2,bmi,popcnt"))) const char* find_term_counting_avx2(const TermFinder& f,
                                                                              const char* p, const char* e,
                                                                              std::uint64_t& lines) {
    const char* const start = p;
    const std::size_t n = f.lower.size();
    const __m256i t1 = _mm256_set1_epi8(f.lower[f.o1]), t2 = _mm256_set1_epi8(f.lower[f.o2]);
    const __m256i f1 = _mm256_set1_epi8(f.fold[f.o1]), f2 = _mm256_set1_epi8(f.fold[f.o2]);
    const int ne = static_cast<int>(f.extras.size());
    __m256i ex[4];
    for (int i = 0; i < 4; ++i) ex[i] = _mm256_set1_epi8(ne ? f.extras[static_cast<std::size_t>(i < ne ? i : 0)] : 0);
    std::uint64_t count = 0;
    // Loads reach p + o2 + 63 and the look-ahead byte p[64].
    while (static_cast<std::size_t>(e - p) >= n + 64) {
        fetch_ahead(p);
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const std::uint64_t cr = eq_mask(a, '\r') | (std::uint64_t(eq_mask(b, '\r')) << 32);
        const std::uint64_t lf = eq_mask(a, '\n') | (std::uint64_t(eq_mask(b, '\n')) << 32);
        const char* q1 = p + f.o1;
        const char* q2 = p + f.o2;
        const __m256i h0 = _mm256_and_si256(
            _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q1)), f1), t1),
            _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q2)), f2), t2));
        const __m256i h1 = _mm256_and_si256(
            _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q1 + 32)), f1),
                              t1),
            _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q2 + 32)), f2),
                              t2));
        // A match in lane 31 makes the int from movemask negative; without the cast to 32 unsigned
        // bits, widening it would also mark lanes 32 to 63.
        std::uint64_t m = static_cast<std::uint32_t>(_mm256_movemask_epi8(h0)) |
                          (std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(h1))) << 32);
        std::uint64_t me = 0;
        if (ne) {
            const __m256i xa =
                _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, ex[0]), _mm256_cmpeq_epi8(a, ex[1])),
                                _mm256_or_si256(_mm256_cmpeq_epi8(a, ex[2]), _mm256_cmpeq_epi8(a, ex[3])));
            const __m256i xb =
                _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, ex[0]), _mm256_cmpeq_epi8(b, ex[1])),
                                _mm256_or_si256(_mm256_cmpeq_epi8(b, ex[2]), _mm256_cmpeq_epi8(b, ex[3])));
            me = static_cast<std::uint32_t>(_mm256_movemask_epi8(xa)) |
                 (std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(xb))) << 32);
        }
        const int hit = settle_block(f, p, m, me, cr, lf, count);
        if (hit < 64) {
            lines += count + cr_before_lf(start, p + hit, e);
            return p + hit;
        }
        p += 64;
    }
    const char* r = find_term_portable(f, p, e);
    // When the tail's find lies after p, the portable count sees a CR just before it and counts
    // it. Only at r == p does that CR belong to the last whole block, whose look at p[64] left it
    // out, so it is added here.
    lines += count + count_line_ends_portable(p, r) + (r == p ? cr_before_lf(start, r, e) : 0);
    return r;
}

// The same sweep 64 bytes a time with mask compares.
__attribute__((target("avx512f,avx512bw,bmi,popcnt"))) const char* find_term_counting_avx512(
    const TermFinder& f, const char* p, const char* e, std::uint64_t& lines) {
    const char* const start = p;
    const std::size_t n = f.lower.size();
    const __m512i vcr = _mm512_set1_epi8('\r'), vlf = _mm512_set1_epi8('\n');
    const __m512i t1 = _mm512_set1_epi8(f.lower[f.o1]), t2 = _mm512_set1_epi8(f.lower[f.o2]);
    const __m512i f1 = _mm512_set1_epi8(f.fold[f.o1]), f2 = _mm512_set1_epi8(f.fold[f.o2]);
    const int ne = static_cast<int>(f.extras.size());
    __m512i ex[4];
    for (int i = 0; i < 4; ++i) ex[i] = _mm512_set1_epi8(ne ? f.extras[static_cast<std::size_t>(i < ne ? i : 0)] : 0);
    std::uint64_t count = 0;
    // Loads reach p + o2 + 63 and the look-ahead byte p[64].
    while (static_cast<std::size_t>(e - p) >= n + 64) {
        fetch_ahead(p);
        const __m512i a = _mm512_loadu_si512(p);
        const std::uint64_t cr = _mm512_cmpeq_epi8_mask(a, vcr);
        const std::uint64_t lf = _mm512_cmpeq_epi8_mask(a, vlf);
        const __m512i b1 = _mm512_or_si512(_mm512_loadu_si512(p + f.o1), f1);
        const __m512i b2 = _mm512_or_si512(_mm512_loadu_si512(p + f.o2), f2);
        // The second compare is made only in lanes where the first agreed, so m marks the places
        // where both chosen bytes match.
        std::uint64_t m = _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(b1, t1), b2, t2);
        std::uint64_t me = 0;
        if (ne) {
            me = _mm512_cmpeq_epi8_mask(a, ex[0]) | _mm512_cmpeq_epi8_mask(a, ex[1]) |
                 _mm512_cmpeq_epi8_mask(a, ex[2]) | _mm512_cmpeq_epi8_mask(a, ex[3]);
        }
        const int hit = settle_block(f, p, m, me, cr, lf, count);
        if (hit < 64) {
            lines += count + cr_before_lf(start, p + hit, e);
            return p + hit;
        }
        p += 64;
    }
    const char* r = find_term_portable(f, p, e);
    // As in the AVX2 form, the CR is added only when the find is the first byte after the whole
    // blocks.
    lines += count + count_line_ends_portable(p, r) + (r == p ? cr_before_lf(start, r, e) : 0);
    return r;
}

// find_term 64 positions a time; masked loads never touch a byte at or after
// e, so a short record is searched without a byte-by-byte tail.
__attribute__((target("avx512f,avx512bw,bmi"))) const char* find_term_avx512(const TermFinder& f, const char* p,
                                                                           const char* e) {
    const std::size_t n = f.lower.size();
    const __m512i t1 = _mm512_set1_epi8(f.lower[f.o1]), t2 = _mm512_set1_epi8(f.lower[f.o2]);
    const __m512i f1 = _mm512_set1_epi8(f.fold[f.o1]), f2 = _mm512_set1_epi8(f.fold[f.o2]);
    const int ne = static_cast<int>(f.extras.size());
    __m512i ex[4];
    for (int i = 0; i < 4; ++i) ex[i] = _mm512_set1_epi8(ne ? f.extras[static_cast<std::size_t>(i < ne ? i : 0)] : 0);
    for (; p < e; p += 64) {
        // With 10 bytes left and n = 4 the term can begin at 7 places, so fits is 0x7F while
        // inside is 0x3FF. The full masks are set apart because a shift by 64 is undefined.
        const auto rest = static_cast<std::size_t>(e - p);
        // Lanes where the term fits, and lanes inside the range.
        const std::uint64_t fits = rest < n ? 0 : rest - n + 1 >= 64 ? ~std::uint64_t{0}
                                                                      : (std::uint64_t{1} << (rest - n + 1)) - 1;
        const std::uint64_t inside = rest >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << rest) - 1;
        std::uint64_t m = 0;
        if (fits) {
            // A lane is loaded only where the whole term fits, so reading it o1 or o2 further on
            // still stays before e.
            const __m512i b1 = _mm512_or_si512(_mm512_maskz_loadu_epi8(fits, p + f.o1), f1);
            const __m512i b2 = _mm512_or_si512(_mm512_maskz_loadu_epi8(fits, p + f.o2), f2);
            m = _mm512_mask_cmpeq_epi8_mask(_mm512_mask_cmpeq_epi8_mask(fits, b1, t1), b2, t2);
        }
        int first_extra = 64;
        if (ne) {
            const __m512i a = _mm512_maskz_loadu_epi8(inside, p);
            // Lanes at or after e are loaded as zeros; masking with inside keeps them from
            // matching an extra that is a NUL byte.
            const std::uint64_t me = (_mm512_cmpeq_epi8_mask(a, ex[0]) | _mm512_cmpeq_epi8_mask(a, ex[1]) |
                                      _mm512_cmpeq_epi8_mask(a, ex[2]) | _mm512_cmpeq_epi8_mask(a, ex[3])) &
                                     inside;
            if (me) first_extra = __builtin_ctzll(me);
        }
        for (; m; m &= m - 1) {
            int j = __builtin_ctzll(m);
            if (j > first_extra) break;
            if (term_at(f, p + j)) return p + j;
        }
        if (first_extra < 64) return p + first_extra;
        // This block reached e, and one more step could carry p past it.
        if (rest <= 64) break;
    }
    return e;
}

__attribute__((target("avx512f,avx512bw"))) bool all_ascii_avx512(const char* p, const char* e) {
    const __m512i high = _mm512_set1_epi8(static_cast<char>(0x80));
    for (; e - p >= 64; p += 64)
        if (_mm512_test_epi8_mask(_mm512_loadu_si512(p), high)) return false;
    const auto rest = static_cast<std::size_t>(e - p);
    // The loop leaves fewer than 64 bytes, so the shift is defined. An empty rest gives an empty
    // mask and no high bit, so an empty range is ASCII.
    const std::uint64_t inside = rest == 0 ? 0 : (std::uint64_t{1} << rest) - 1;
    return _mm512_mask_test_epi8_mask(inside, _mm512_maskz_loadu_epi8(inside, p), high) == 0;
}

__attribute__((target("avx512f,avx512bw,popcnt"))) std::uint64_t count_line_ends_avx512(const char* p,
                                                                                      const char* e) {
    const __m512i vcr = _mm512_set1_epi8('\r'), vlf = _mm512_set1_epi8('\n');
    std::uint64_t n = 0;
    while (e - p >= 65) {  // one byte of look-ahead for a CR in the last lane
        fetch_ahead(p);
        const __m512i a = _mm512_loadu_si512(p);
        const std::uint64_t cr = _mm512_cmpeq_epi8_mask(a, vcr);
        const std::uint64_t lf = _mm512_cmpeq_epi8_mask(a, vlf);
        const std::uint64_t lf_next = (lf >> 1) | (std::uint64_t(p[64] == '\n') << 63);
        // An LF counts by itself and a CR only when no LF follows, so a CR LF adds one, through
        // its LF.
        n += static_cast<std::uint64_t>(__builtin_popcountll(lf) + __builtin_popcountll(cr & ~lf_next));
        p += 64;
    }
    return n + count_line_ends_portable(p, e);
}

// Goes back from p in windows of 32 and returns the place just after the nearest line end before
// p, or lo when there is none. The byte at p itself is not looked at, so a p between a CR and its
// LF comes back unchanged.
__attribute__((target("avx2,bmi"))) const char* line_start_avx2(const char* lo, const char* p) {
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    while (p - lo >= 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 32));
        auto m = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf))));
        // The highest set bit is the line end nearest to p. If that is bit 20, clz gives 11 and
        // the result is p - 32 + 20 + 1, or p - 11.
        if (m) return p - 32 + (31 - __builtin_clz(m)) + 1;
        p -= 32;
    }
    while (p > lo && !is_eol(p[-1])) --p;
    return p;
}
#endif

const char* line_start_portable(const char* lo, const char* p) {
    while (p > lo && !is_eol(p[-1])) --p;
    return p;
}

bool all_ascii_portable(const char* p, const char* e) {
    // Gathers the bits of all bytes and tests the top bits once at the end, so byte order does not
    // matter. There is no early way out: the range is read whole even when its first byte is not
    // ASCII.
    std::uint64_t acc = 0;
    for (; e - p >= 8; p += 8) {
        std::uint64_t w;
        // A copy of 8 bytes reads the word from any address, where a cast pointer would need an
        // aligned one.
        std::memcpy(&w, p, 8);
        acc |= w;
    }
    for (; p < e; ++p) acc |= static_cast<unsigned char>(*p);
    return (acc & 0x8080808080808080ULL) == 0;
}

const char* find_term_counting_portable(const TermFinder& f, const char* p, const char* e,
                                        std::uint64_t& lines) {
    const char* r = find_term_portable(f, p, e);
    // The range ends at r, so a CR just before a find that is an LF counts here without the help
    // of cr_before_lf.
    lines += count_line_ends_portable(p, r);
    return r;
}

// One level's choice for each scan, always replaced as a whole. The forms that share a slot have
// to agree on places and line counts, since the level can be changed between two calls.
struct Impl {
    const char* (*find_line_end)(const char*, const char*);
    const char* (*find_any)(const char*, const char*, const unsigned char*, int);
    std::uint64_t (*count_line_ends)(const char*, const char*);
    const char* (*find_term)(const TermFinder&, const char*, const char*);
    const char* (*line_start)(const char*, const char*);
    const char* (*find_term_counting)(const TermFinder&, const char*, const char*, std::uint64_t&);
    bool (*all_ascii)(const char*, const char*);
};

constexpr Impl kPortable{find_line_end_portable, find_any_portable, count_line_ends_portable,
                         find_term_portable, line_start_portable, find_term_counting_portable,
                         all_ascii_portable};

bool have_avx2() {
#ifdef RUMMIX_X86
    __builtin_cpu_init();
    // The AVX2 functions name popcnt or bmi in their targets as well, so a processor without
    // either must not be given them.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
#else
    return false;
#endif
}

bool have_avx512() {
#ifdef RUMMIX_X86
    __builtin_cpu_init();
    // AVX2 is asked for too because the highest level keeps the AVX2 forms of find_line_end,
    // find_any and line_start.
    return have_avx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    return false;
#endif
}

// Gives 1, 2 or 3, while the levels are numbered from 0: 0 is portable, 1 AVX2 and 2 AVX-512.
int levels() { return 1 + (have_avx2() ? 1 : 0) + (have_avx512() ? 1 : 0); }

// A level the processor lacks falls to the best one below it: 2 without AVX-512 gives the AVX2
// table, and 1 or 2 without AVX2 the portable one.
Impl at_level(int level) {
#ifdef RUMMIX_X86
    if (level >= 1 && have_avx2()) {
        // all_ascii has no AVX2 form, so this level keeps the portable one.
        Impl i{find_line_end_avx2, find_any_avx2, count_line_ends_avx2, find_term_avx2, line_start_avx2,
               find_term_counting_avx2, all_ascii_portable};
        if (level >= 2 && have_avx512()) {
            i.count_line_ends = count_line_ends_avx512;
            i.find_term_counting = find_term_counting_avx512;
            i.find_term = find_term_avx512;
            i.all_ascii = all_ascii_avx512;
        }
        return i;
    }
#else
    (void)level;
#endif
    return kPortable;
}

// The table is made at the first call, and each public scan goes through it. The switches below
// overwrite it without a lock, so the level must change only while no other thread scans.
Impl& current() {
    static Impl impl = at_level(levels() - 1);
    return impl;
}

}  // namespace

const char* find_line_end(const char* p, const char* e) { return current().find_line_end(p, e); }

const char* find_any(const char* p, const char* e, const unsigned char* set, int n) {
    return current().find_any(p, e, set, n);
}

std::uint64_t count_line_ends(const char* p, const char* e) { return current().count_line_ends(p, e); }

const char* line_start(const char* lo, const char* p) { return current().line_start(lo, p); }

const char* find_term(const TermFinder& f, const char* p, const char* e) { return current().find_term(f, p, e); }

const char* find_term_counting(const TermFinder& f, const char* p, const char* e, std::uint64_t& lines) {
    return current().find_term_counting(f, p, e, lines);
}

bool all_ascii(const char* p, const char* e) { return current().all_ascii(p, e); }

// On picks the highest level the processor has, not the level that was in use before; off picks
// the portable forms.
void use_vector_code(bool on) { current() = at_level(on ? levels() - 1 : 0); }

bool vector_code_available() { return have_avx2(); }

int vector_levels() { return levels(); }

// Levels count from 0, so the highest one of use is vector_levels() - 1.
void use_vector_level(int level) { current() = at_level(level); }

}  // namespace rummix::search::scan
