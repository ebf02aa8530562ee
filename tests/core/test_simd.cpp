#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/search/record_scan.h"
#include "core/search/scan.h"
#include "core/search/simd.h"

using namespace rummix::search;

namespace {

// What every sweep answers for one range [p, q) of a text.
struct Answers {
    const char* line_end;
    const char* start_of_line;
    const char* any[4];  // find_any with the first 1 .. 4 bytes of a set
    std::uint64_t line_ends;
    const char* non_ascii;
    const char* period;
    bool short_line;

    bool operator==(const Answers&) const = default;
};

Answers sweep(const char* p, const char* q) {
    static const unsigned char set[4] = {'.', 0xC4, ',', ' '};
    Answers a{};
    a.line_end = scan::find_line_end(p, q);
    a.start_of_line = scan::line_start(p, q);
    for (int n = 1; n <= 4; ++n) a.any[n - 1] = scan::find_any(p, q, set, n);
    a.line_ends = scan::count_line_ends(p, q);
    a.non_ascii = scan::find_non_ascii(p, q);
    a.period = record_scan::find_last_period_ending(p, q);
    a.short_line = record_scan::may_hold_short_line(p, q);
    return a;
}

}  // namespace

// Every sweep of the vector layer, at every level the processor has, gives
// what plain C++ gives: ranges of every length around the 64-byte blocks,
// from every start, over text where each kind of byte is common enough to
// fall at a block's edge (a CR LF split by it, a full stop whose blank is in
// the next block, a byte above 0x7F in the last lane).
TEST(VectorLayer, EverySweepAgreesWithPlainCode) {
    std::mt19937 rng(3);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyz,.  \r\n\xC4";
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        // Long stretches without line ends too, so that blocks hold none.
        const std::size_t n = i % 50 == 0 ? 200 : 1;
        for (std::size_t k = 0; k < n; ++k) text += alphabet[rng() % (sizeof alphabet - 1 - (n > 1 ? 3 : 0))];
    }
    const char* b = text.data();
    const char* e = b + text.size();
    ASSERT_GT(simd::vector_levels(), 0);
    for (int level = 1; level < simd::vector_levels(); ++level) {
        for (std::size_t start = 0; start < 200; start += 3)
            for (std::size_t len : {0, 1, 2, 9, 63, 64, 65, 66, 127, 128, 129, 200, 700}) {
                const char* p = b + start;
                const char* q = std::min(e, p + len);
                Answers want{};
                {
                    simd::LevelGuard plain(0);
                    want = sweep(p, q);
                }
                simd::LevelGuard at_level(level);
                EXPECT_TRUE(sweep(p, q) == want)
                    << "level " << level << " start " << start << " length " << len;
            }
    }
}

// The guard puts back the level it found, nested guards included, and a
// level the processor lacks is clamped to the best it has.
TEST(VectorLayer, GuardRestoresTheLevel) {
    const int best = simd::vector_levels() - 1;
    ASSERT_EQ(simd::vector_level(), best);
    {
        simd::LevelGuard outer(0);
        EXPECT_EQ(simd::vector_level(), 0);
        {
            simd::LevelGuard inner(99);
            EXPECT_EQ(simd::vector_level(), best);
        }
        EXPECT_EQ(simd::vector_level(), 0);
    }
    EXPECT_EQ(simd::vector_level(), best);
}
