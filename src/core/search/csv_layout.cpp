#include "search/csv_layout.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "search/record_scan.h"
#include "search/scan.h"
#include "search/text_case.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RUMMIX_CSV_X86 1
#endif

namespace rummix::search {

namespace {

// Characters in [p, p + n): bytes, or code points when the line is UTF-8.
inline std::int64_t chars(const char* p, std::size_t n, bool utf8) {
    if (!utf8) return static_cast<std::int64_t>(n);
    std::int64_t c = 0;
    for (std::size_t i = 0; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) ++c;
    return c;
}

inline bool counts_code_points(std::string_view line) { return !is_ascii(line) && is_valid_utf8(line); }

// The state of the measuring walk. w[kk] is the width of column kk - 1 for
// kk >= 1; w[0] takes what a line end would write, so that commas and line
// ends take the same steps. prev is the last comma or line end passed (the
// current field begins just after it).
// Watches for a line shorter than 9 bytes on the way: a line end is marked
// at its first byte (a CR, or an LF that no CR stands just before), and a
// line of L bytes puts its mark L + 1 bytes after the one before it (L + 2
// after a CR LF), so marks 10 bytes apart or closer may frame a short line;
// the same answer as record_scan::may_hold_short_line.
struct MarkWatch {
    const char* last;           // the last mark (a line end stands just before the stretch)
    std::uint64_t prev_cr = 0;  // 1 when the byte before the next block is a CR
    bool near = false;

    // The CRs and LFs of the block at x (bits past its end 0).
    inline __attribute__((always_inline)) void block(const char* x, std::uint64_t cr, std::uint64_t lf) {
        const std::uint64_t first = cr | (lf & ~((cr << 1) | prev_cr));
        prev_cr = cr >> 63;
        if (!first) return;
        // Bits 1 to 10 above each mark.
        std::uint64_t t = (first << 1) | (first << 2);
        t |= t << 2;
        t |= t << 4;
        t |= (first << 9) | (first << 10);
        near = near || (first & t) != 0 || x + __builtin_ctzll(first) - last <= 10;
        last = x + 63 - __builtin_clzll(first);
    }
    // A single mark at a line end le (the first byte of its end).
    void mark(const char* le) {
        near = near || le - last <= 10;
        last = le;
        prev_cr = *le == '\r';
    }
};

struct Walk {
    std::int64_t* w;
    std::size_t room;  // w holds room + 1 entries
    std::size_t kk;    // commas so far in the current line
    const char* prev;
    MarkWatch* marks;  // nullptr: not watched
};

// One event: a comma (kk counts on) or a line end (kk back to 0).
inline __attribute__((always_inline)) void walk_event(Walk& s, const char* at, bool comma) {
    const std::int64_t width = at - s.prev;
    s.kk = comma ? s.kk + 1 : 0;
    s.w[s.kk] = std::max(s.w[s.kk], width);
    s.prev = at;
}

// Masks of 64 bytes: commas, commas and line ends, and a nonzero high when a
// byte above 0x7F stands among them.
struct Block {
    std::uint64_t commas, events, high;
};

inline __attribute__((always_inline)) void walk_block(Walk& s, const char* x, const Block& b) {
    for (std::uint64_t ev = b.events; ev; ev &= ev - 1) {
        const int j = __builtin_ctzll(ev);
        walk_event(s, x + j, (b.commas >> j) & 1);
    }
}

// Walks whole 64-byte blocks from x while they hold no byte above 0x7F and
// the widths have room for 64 more columns; returns where it stopped. The
// state is kept in locals (the widths could otherwise alias it) and a comma
// or a line end takes the same steps, without a branch.
template <Block (*Masks)(const char*)>
inline __attribute__((always_inline)) const char* walk_blocks(Walk& s, const char* x, const char* e) {
    std::int64_t* const w = s.w;
    const std::size_t room = s.room;
    std::size_t kk = s.kk;
    const char* prev = s.prev;
    while (e - x >= 64 && kk + 64 <= room) {
#ifdef RUMMIX_CSV_X86
        _mm_prefetch(x + 2048, _MM_HINT_T0);  // the bytes come from memory once: ask early
#endif
        const Block b = Masks(x);
        if (b.high) break;
        for (std::uint64_t ev = b.events; ev; ev &= ev - 1) {
            const int j = __builtin_ctzll(ev);
            const char* at = x + j;
            const std::size_t comma = (b.commas >> j) & 1;
            kk = (kk + 1) & (std::size_t(0) - comma);
            const std::int64_t width = at - prev;
            const std::int64_t old = w[kk];
            w[kk] = old > width ? old : width;
            prev = at;
        }
        x += 64;
    }
    s.kk = kk;
    s.prev = prev;
    return x;
}

#ifdef RUMMIX_CSV_X86
inline __attribute__((always_inline)) Block block_sse2(const char* x) {
    Block b{0, 0, 0};
    __m128i any = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 16 * i));
        const __m128i c = _mm_cmpeq_epi8(v, _mm_set1_epi8(','));
        const __m128i l = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
        b.commas |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(c))) << (16 * i);
        b.events |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(c, l)))) << (16 * i);
        any = _mm_or_si128(any, v);
    }
    b.high = static_cast<std::uint32_t>(_mm_movemask_epi8(any));
    return b;
}

const char* walk_sse2(Walk& s, const char* x, const char* e) { return walk_blocks<block_sse2>(s, x, e); }

__attribute__((target("avx2"))) inline Block block_avx2(const char* x) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 32));
    const __m256i comma = _mm256_set1_epi8(','), cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    const __m256i ca = _mm256_cmpeq_epi8(a, comma), cb = _mm256_cmpeq_epi8(b, comma);
    const __m256i ea = _mm256_or_si256(ca, _mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(a, lf)));
    const __m256i eb = _mm256_or_si256(cb, _mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, lf)));
    Block r;
    r.commas = std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(ca))) |
               std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(cb))) << 32;
    r.events = std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(ea))) |
               std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(eb))) << 32;
    r.high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(a, b)));
    return r;
}

__attribute__((target("avx2,bmi"))) const char* walk_avx2(Walk& s, const char* x, const char* e) {
    return walk_blocks<block_avx2>(s, x, e);
}

bool have_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
}

// With AVX-512 the commas between two line ends are taken a run at a time:
// their places are packed into one vector, the widths are their distances,
// and the columns they fall in (contiguous from kk + 1) are widened with one
// vector maximum. A line end only starts the count of commas again. The
// first 32 columns are widened in two registers and written back once a
// walk (widening them in memory would have each run's load wait on the
// last run's store to overlapping places); columns beyond go to memory.
#define RUMMIX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,bmi,bmi2,popcnt")))

struct WalkRegs {
    std::size_t kk;
    const char* prev;
    __m512i lo, hi;  // columns 0-15 and 16-31 (32-bit widths)
};

// Widens the n columns from col to the distances between the places in at
// (lane i the place of the comma that ends column col + i; prev the place
// of the comma or line end before the first).
RUMMIX_AVX512 inline void widen_chunk(WalkRegs& s, std::int64_t* w_base, __m512i at, std::int32_t prev,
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
        const __m512i to_hi =
            _mm512_permutexvar_epi32(_mm512_sub_epi32(_mm512_add_epi32(lanes, _mm512_set1_epi32(16)), shift), width);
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

RUMMIX_AVX512 inline void widen_run(WalkRegs& s, std::int64_t* w_base, const char* x, std::uint64_t run) {
    const __m512i iota = _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45,
                                         44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26,
                                         25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6,
                                         5, 4, 3, 2, 1, 0);
    const __m512i packed = _mm512_maskz_compress_epi8(run, iota);
    const int m = __builtin_popcountll(run);
    const auto prev = static_cast<std::int32_t>(s.prev - x);  // the caller keeps it within reach
    if (m <= 16) {  // the usual run: its places stay in a register
        widen_chunk(s, w_base, _mm512_cvtepu8_epi32(_mm512_castsi512_si128(packed)), prev, s.kk, m);
    } else {
        alignas(64) unsigned char pos[64];
        _mm512_store_si512(pos, packed);
        for (int c = 0; c < m; c += 16) {
            const int n = m - c < 16 ? m - c : 16;
            const __m512i at = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pos + c)));
            widen_chunk(s, w_base, at, c == 0 ? prev : pos[c - 1], s.kk + static_cast<std::size_t>(c), n);
        }
    }
    s.kk += static_cast<std::size_t>(m);
    s.prev = x + (63 - __builtin_clzll(run));
}

// Widens w[1 .. 32] (columns 0-31) to the widths held in v.
RUMMIX_AVX512 inline void store_regs(std::int64_t* w, const WalkRegs& v) {
    alignas(64) std::int32_t cols[32];
    _mm512_store_si512(cols, v.lo);
    _mm512_store_si512(cols + 16, v.hi);
    for (int i = 0; i < 32; ++i) w[1 + i] = std::max<std::int64_t>(w[1 + i], cols[i]);
}

RUMMIX_AVX512 const char* walk_avx512(Walk& s, const char* x, const char* e) {
    const __m512i comma = _mm512_set1_epi8(','), cr = _mm512_set1_epi8('\r'), lf = _mm512_set1_epi8('\n');
    WalkRegs v{s.kk, s.prev, _mm512_setzero_si512(), _mm512_setzero_si512()};
    std::int64_t* const w = s.w;
    const std::size_t room = s.room;  // at least 64, so w[1 .. 32] are there
    MarkWatch marks = s.marks ? *s.marks : MarkWatch{nullptr};
    while (e - x >= 64 && v.kk + 64 <= room) {
        _mm_prefetch(x + 2048, _MM_HINT_T0);  // the bytes come from memory once: ask early
        const __m512i b = _mm512_loadu_si512(x);
        if (_mm512_movepi8_mask(b)) break;  // a byte above 0x7F
        // A field longer than 2^30 bytes is left to the byte-by-byte walk.
        if (x - v.prev > (std::ptrdiff_t(1) << 30)) break;
        std::uint64_t commas = _mm512_cmpeq_epi8_mask(b, comma);
        const std::uint64_t crs = _mm512_cmpeq_epi8_mask(b, cr), lfs = _mm512_cmpeq_epi8_mask(b, lf);
        if (s.marks) marks.block(x, crs, lfs);
        std::uint64_t ends = crs | lfs;
        for (; ends; ends &= ends - 1) {
            const std::uint64_t below = (ends & (0 - ends)) - 1;
            if (commas & below) widen_run(v, w, x, commas & below);
            commas &= ~below;
            v.kk = 0;
            v.prev = x + __builtin_ctzll(ends);
        }
        if (commas) widen_run(v, w, x, commas);
        x += 64;
    }
    store_regs(w, v);
    if (s.marks) *s.marks = marks;
    s.kk = v.kk;
    s.prev = v.prev;
    return x;
}

bool have_avx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#endif

// The walk over whole blocks that the processor and the test switch allow;
// nullptr for none.
using BlockWalk = const char* (*)(Walk&, const char*, const char*);
BlockWalk block_walk() {
    if (!record_scan::vector_code()) return nullptr;
#ifdef RUMMIX_CSV_X86
    static const int level = have_avx512() ? 2 : have_avx2() ? 1 : 0;
    return level == 2 ? walk_avx512 : level == 1 ? walk_avx2 : walk_sse2;
#else
    return nullptr;
#endif
}

}  // namespace

void CsvLayout::measure(std::string_view line) {
    const bool utf8 = counts_code_points(line);
    const char* s = line.data();
    const std::size_t n = line.size();
    std::size_t k = 0, start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] != ',') continue;
        std::int64_t width = (utf8 ? chars(s + start, i - start, true) : static_cast<std::int64_t>(i - start)) + 1;
        if (k == widths_.size()) widths_.push_back(0);
        if (width > widths_[k]) widths_[k] = width;
        ++k;
        start = i + 1;
    }
}

void CsvLayout::measure_lines(const char* p, const char* e, bool* short_line) {
    load_acc(0);
    const BlockWalk fast = block_walk();
    // The short-line watch rides along on the AVX-512 walk and the byte-by-byte one.
    MarkWatch watch{p - 1};
#ifdef RUMMIX_CSV_X86
    const bool watching = short_line && (!fast || fast == walk_avx512);
#else
    const bool watching = short_line != nullptr;
#endif
    Walk s{acc_.data(), acc_.size() - 1, 0, p - 1, watching ? &watch : nullptr};
    for (const char* x = p; x < e;) {
        if (fast) {
            x = fast(s, x, e);
            if (x >= e) break;
        }
        if (s.kk + 64 > s.room) {
            store_widths();
            load_acc(s.kk + 64);
            s.w = acc_.data();
            s.room = acc_.size() - 1;
            continue;
        }
        // One block (or the last few bytes) byte by byte.
        const auto n = static_cast<std::size_t>(std::min<std::ptrdiff_t>(64, e - x));
        const record_scan::Masks m = record_scan::masks_portable(x, n);
        std::uint64_t ev = m.comma | m.cr | m.lf;
        if (m.high) ev &= (std::uint64_t(1) << __builtin_ctzll(m.high)) - 1;
        walk_block(s, x, Block{m.comma, ev, 0});
        if (watching) watch.block(x, m.cr & ev, m.lf & ev);
        if (!m.high) {
            x += n;
            continue;
        }
        // Up to its first byte above 0x7F a line counts bytes as characters;
        // the line that holds one is measured again whole by measure() (its
        // fields before that byte come out the same).
        const char* at = x + __builtin_ctzll(m.high);
        const char* ls = scan::line_start(p, at);
        const char* le = scan::find_line_end(at, e);
        if (watching) watch.mark(le);
        store_widths();
        measure(std::string_view(ls, static_cast<std::size_t>(le - ls)));
        load_acc(0);
        s.w = acc_.data();
        s.room = acc_.size() - 1;
        s.kk = 0;
        s.prev = le;
        x = le + 1;
    }
    store_widths();
    if (short_line) *short_line = watching ? watch.near : record_scan::may_hold_short_line(p, e);
}

void CsvLayout::load_acc(std::size_t columns) {
    // Room for at least 64 more columns than asked.
    const std::size_t want = std::max(widths_.size(), columns) + 65;
    if (acc_.size() < want) acc_.resize(want);
    std::fill(acc_.begin(), acc_.end(), 0);
    std::copy(widths_.begin(), widths_.end(), acc_.begin() + 1);
}

void CsvLayout::store_widths() {
    std::size_t cols = acc_.size() - 1;
    while (cols > 0 && acc_[cols] == 0) --cols;  // every measured width is 1 or more
    widths_.assign(acc_.begin() + 1, acc_.begin() + 1 + static_cast<std::ptrdiff_t>(cols));
}

void CsvLayout::widen(const std::vector<std::int64_t>& widths) {
    if (widths_.size() < widths.size()) widths_.resize(widths.size(), 0);
    for (std::size_t i = 0; i < widths.size(); ++i) widths_[i] = std::max(widths_[i], widths[i]);
}

CsvMeasureHelper::~CsvMeasureHelper() {
    if (!thread_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return !busy_; });
        quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

bool CsvMeasureHelper::start(std::function<void()> job) {
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { loop(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        busy_ = true;
    }
    cv_.notify_all();
    return true;
}

void CsvMeasureHelper::wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return !busy_; });
}

void CsvMeasureHelper::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return busy_ || quit_; });
        if (quit_) return;
        std::function<void()> job = std::move(job_);
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        cv_.notify_all();
    }
}

bool CsvLayout::is_short(std::string_view line) {
    if (line.size() > 8) return false;  // 2 characters take at most 8 bytes
    return chars(line.data(), line.size(), counts_code_points(line)) < 3;
}

CsvLayout::Result CsvLayout::lay_out(std::string_view line, int spacing, std::string& out) const {
    const bool utf8 = counts_code_points(line);
    if (is_short(line)) return Result::Blank;
    out.clear();
    const char* p = line.data();
    const char* e = p + line.size();
    std::size_t k = 0;
    while (p < e) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(e - p)));
        if (!comma) break;
        const auto n = static_cast<std::size_t>(comma - p);
        const std::int64_t len = chars(p, n, utf8);
        std::int64_t width = k < widths_.size() ? widths_[k] : 0;
        width = std::max(width, len + 1);
        const std::int64_t blanks = width + spacing - len;
        if (blanks < 0 || out.size() + n + static_cast<std::uint64_t>(blanks) > kMostLaidOut) return Result::Failed;
        out.append(p, n);
        out.append(static_cast<std::size_t>(blanks), ' ');
        ++k;
        p = comma + 1;
    }
    if (out.size() + static_cast<std::size_t>(e - p) > kMostLaidOut) return Result::Failed;
    out.append(p, static_cast<std::size_t>(e - p));
    return Result::Laid;
}

}  // namespace rummix::search
