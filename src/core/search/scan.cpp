#include "search/scan.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RUMMIX_X86 1
#endif

namespace rummix::search::scan {

namespace {

inline bool is_eol(char c) { return c == '\r' || c == '\n'; }

const char* find_line_end_portable(const char* p, const char* e) {
    // memchr is vectorised by the C library; take the nearer of the two.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
    const char* limit = lf ? lf : e;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(limit - p)));
    return cr ? cr : limit;
}

const char* find_any_portable(const char* p, const char* e, const unsigned char* set, int n) {
    if (n == 1) {
        const void* r = std::memchr(p, set[0], static_cast<std::size_t>(e - p));
        return r ? static_cast<const char*>(r) : e;
    }
    for (; p < e; ++p) {
        unsigned char b = static_cast<unsigned char>(*p);
        for (int i = 0; i < n; ++i)
            if (b == set[i]) return p;
    }
    return e;
}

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
        std::uint64_t lf_next = (lf >> 1) | (std::uint64_t(p[64] == '\n') << 63);
        n += static_cast<std::uint64_t>(__builtin_popcountll(lf) + __builtin_popcountll(cr & ~lf_next));
        p += 64;
    }
    return n + count_line_ends_portable(p, e);
}
#endif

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
        if (!f.extras.empty() && f.extras.find(*p) != std::string::npos) return p;
        if (static_cast<std::size_t>(e - p) >= n && term_at(f, p)) return p;
    }
    return e;
}

#ifdef RUMMIX_X86
__attribute__((target("avx2,bmi"))) const char* find_term_avx2(const TermFinder& f, const char* p,
                                                               const char* e) {
    const std::size_t n = f.lower.size();
    const __m256i t1 = _mm256_set1_epi8(f.lower[f.o1]), t2 = _mm256_set1_epi8(f.lower[f.o2]);
    const __m256i f1 = _mm256_set1_epi8(f.fold[f.o1]), f2 = _mm256_set1_epi8(f.fold[f.o2]);
    const int ne = static_cast<int>(f.extras.size());
    __m256i ex[4];
    for (int i = 0; i < 4; ++i) ex[i] = _mm256_set1_epi8(ne ? f.extras[static_cast<std::size_t>(i < ne ? i : 0)] : 0);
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
        for (; m; m &= m - 1) {
            int j = __builtin_ctz(m);
            if (j > first_extra) break;
            if (term_at(f, p + j)) return p + j;
        }
        if (first_extra < 32) return p + first_extra;
    }
    return find_term_portable(f, p, e);
}

__attribute__((target("avx2,bmi"))) const char* line_start_avx2(const char* lo, const char* p) {
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    while (p - lo >= 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 32));
        auto m = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf))));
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

struct Impl {
    const char* (*find_line_end)(const char*, const char*);
    const char* (*find_any)(const char*, const char*, const unsigned char*, int);
    std::uint64_t (*count_line_ends)(const char*, const char*);
    const char* (*find_term)(const TermFinder&, const char*, const char*);
    const char* (*line_start)(const char*, const char*);
};

constexpr Impl kPortable{find_line_end_portable, find_any_portable, count_line_ends_portable,
                         find_term_portable, line_start_portable};

bool have_avx2() {
#ifdef RUMMIX_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
#else
    return false;
#endif
}

Impl best() {
#ifdef RUMMIX_X86
    if (have_avx2())
        return Impl{find_line_end_avx2, find_any_avx2, count_line_ends_avx2, find_term_avx2, line_start_avx2};
#endif
    return kPortable;
}

Impl& current() {
    static Impl impl = best();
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

void use_vector_code(bool on) { current() = on ? best() : kPortable; }

bool vector_code_available() { return have_avx2(); }

}  // namespace rummix::search::scan
