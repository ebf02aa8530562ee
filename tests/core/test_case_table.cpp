#include <gtest/gtest.h>

#include "core/search/case_table.h"
#include "core/search/match.h"
#include "core/search/search_run.h"
#include "core/search/text_case.h"

using namespace rummix::search;

// The table holds the simple mapping, so letters whose full upper case is
// several code points (ᾳ becomes ΑΙ in full) keep their one-letter upper case.
TEST(CaseTable, SimpleUpperCase) {
    struct Case {
        char32_t from, to;
    } cases[] = {
        {0x1FB3, 0x1FBC},    // ᾳ -> ᾼ
        {0x1F80, 0x1F88},    // ᾀ -> ᾈ
        {0x1FF3, 0x1FFC},    // ῳ -> ῼ
        {0x1FBC, 0x1FBC},    // ᾼ is its own upper case
        {0x00DF, 0x00DF},    // ß has no one-letter upper case
        {0x0149, 0x0149},    // ŉ neither
        {0x0345, 0x0399},    // combining ypogegrammeni -> Ι
        {0x01C5, 0x01C4},    // title case ǅ -> Ǆ
        {0x0131, 'I'},       // dotless ı
        {0x00FF, 0x0178},    // ÿ -> Ÿ
        {0x10428, 0x10400},  // Deseret, beyond the first plane
        {0x1E922, 0x1E900},  // Adlam, near the end of the table
        {0x20AC, 0x20AC},    // € has no case
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::uint32_t(upper_code_point(c.from)), std::uint32_t(c.to))
            << std::hex << "U+" << std::uint32_t(c.from);
}

// The lookup is a binary search: the table must be in strictly ascending order
// of its keys, all above ASCII (ASCII is handled before the table).
TEST(CaseTable, AscendingAboveAscii) {
    ASSERT_GT(kUpperTableSize, 1000u);
    EXPECT_GE(std::uint32_t(kUpperTable[0].from), 0x80u);
    for (std::size_t i = 1; i < kUpperTableSize; ++i)
        ASSERT_LT(kUpperTable[i - 1].from, kUpperTable[i].from) << "entry " << i;
}

TEST(CaseTable, SearchAndUpperCaseUseIt) {
    EXPECT_EQ(to_upper("\u1FB3 \u1F80x"), "\u1FBC \u1F88X");
    EXPECT_TRUE(Matcher(Terms{"\u1FB3", "", "", ""}).test("\u1FBC"));
    EXPECT_TRUE(Matcher(Terms{"\u1FBC", "", "", ""}).test("x\u1FB3y"));
    EXPECT_TRUE(Matcher(Terms{"\u1F80", "", "", ""}).test("\u1F88"));
    EXPECT_FALSE(Matcher(Terms{"\u1F80", "", "", ""}).test("\u1F81"));
}
