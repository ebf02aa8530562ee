#pragma once
// The vector layer of the search: every byte sweep of src/core/search runs
// through here. Each instruction set only produces bit masks for a block of
// 64 bytes (bit i for byte i: line ends, commas, bytes above 0x7F, the term
// finder's byte pair); the sweeps (line counting, the term finder, the
// short-line check, the Comma Delimited measuring walk, ...) are written once
// over those masks and built for each instruction set. One probe of the
// processor gives the levels it can run, and one level, chosen here, governs
// every sweep. Level 0 is plain C++ (the reference the vector levels must
// agree with byte for byte); the others are listed by vector_levels().
//
// The sweeps themselves are reached through scan.h, record_scan.h and
// CsvLayout::measure_lines.
#include <cstddef>
#include <cstdint>

namespace rummix::search {
namespace scan {
struct TermFinder;
}

namespace simd {

// Levels this processor can run, 1 (plain C++ only) or more: 0 plain C++,
// 1 SSE2, 2 AVX2, 3 AVX-512 (F, BW), 4 AVX-512 with VBMI2 (the measuring
// walk packs comma places into one vector). The levels it lacks are never
// offered, so 0 .. vector_levels() - 1 may all be used.
int vector_levels();
// The level in use; the best one unless a test chose another.
int vector_level();
// Chooses a level for every sweep; a level the processor lacks is clamped
// to the best it has.
void use_vector_level(int level);

// For tests: uses a level while it lives and puts the one before back when
// it goes, so that a failed assertion leaves no later test at the wrong level.
class LevelGuard {
public:
    explicit LevelGuard(int level) : before_(vector_level()) { use_vector_level(level); }
    ~LevelGuard() { use_vector_level(before_); }
    LevelGuard(const LevelGuard&) = delete;
    LevelGuard& operator=(const LevelGuard&) = delete;

private:
    int before_;
};

// Bit i of each mask stands for byte p[i]: commas, CRs, LFs and bytes above
// 0x7F, for the n <= 64 bytes at p (bits from n up are 0). The plain C++ way,
// for the few bytes at the end of a range.
struct Masks {
    std::uint64_t comma = 0, cr = 0, lf = 0, high = 0;
};
Masks masks_of(const char* p, std::size_t n);

// Watches a stretch of whole lines for a line shorter than 9 bytes, block
// by block. A line end is marked at its first byte (a CR, or an LF that no
// CR stands just before), and a line of L bytes puts its mark L + 1 bytes
// after the one before it (L + 2 after a CR LF), so marks 10 bytes apart or
// closer may frame a short line.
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

// The state of the Comma Delimited measuring walk. w[kk] is the width of
// column kk - 1 for kk >= 1; w[0] takes what a line end would write, so that
// commas and line ends take the same steps. prev is the last comma or line
// end passed (the current field begins just after it).
struct CsvWalk {
    std::int64_t* w;
    std::size_t room;  // w holds room + 1 entries, room >= 64
    std::size_t kk;    // commas so far in the current line
    const char* prev;
    MarkWatch* marks;  // nullptr: not watched
};

// Walks whole 64-byte blocks from x while they hold no byte above 0x7F and
// w has room for 64 more columns (kk + 64 <= room); returns where it
// stopped (x itself at level 0, which leaves every byte to the caller).
const char* csv_walk_blocks(CsvWalk& s, const char* x, const char* e);

}  // namespace simd
}  // namespace rummix::search
