#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/results/find.h"
#include "core/results/stamps.h"

using namespace rummix::results;

namespace {

// One results text for the find table: three apples in three letter cases,
// a line of other words, and letters outside ASCII (ß has no one-letter
// upper case, so it must not move anything behind it).
const std::u16string kText = u"Apple pie\nan apple a day\nAPPLE\nStraße ÉCOLE école\n";

}  // namespace

TEST(ResultsFind, StepsThroughOccurrencesAndWraps) {
    struct Step {
        std::u16string term;
        std::int64_t next_start_before;  // -1: carry on from the previous step
        bool caret_to_top;
        bool found;
        std::int64_t start;
        std::int64_t next_start_after;
    } steps[] = {
        {u"apple", 0, true, true, 0, 6},      // Find1 from the top
        {u"apple", -1, false, true, 13, 19},  // F3: the lower-case one
        {u"apple", -1, false, true, 25, 31},  // F3: the capitals
        {u"apple", -1, false, true, 0, 6},    // F3 wraps to the first again
        {u"apple", 15, false, true, 25, 31},  // begins one before a caret inside the second: the third
        {u"apple", 14, false, true, 13, 19},  // caret just after its first letter: that very one
        {u"pear", 14, false, false, 0, 1},    // no occurrence: the next start is 1
        {u"pear", 0, true, false, 0, 1},      // from the top: only the caret moves
        {u"ÉCOLE", 0, true, true, 38, 44},    // after "Straße ": ß did not shift the place
        {u"école", -1, false, true, 44, 50},  // the lower-case é matches too
        {u"STRASSE", 0, true, false, 0, 1},   // ß is one letter, not SS
        {u"straße", 0, true, true, 31, 38},
        {u"e\nan", 0, true, true, 8, 13},     // a term may span a line break
        {u" apple ", 0, true, true, 12, 20},  // blanks belong to the term
        {u"", 7, false, false, 0, 7},         // an empty term finds nothing and moves nothing
    };
    std::int64_t next = 0;
    for (const Step& s : steps) {
        if (s.next_start_before >= 0) next = s.next_start_before;
        const std::string what = std::string(s.term.begin(), s.term.end()) + " from " + std::to_string(next);
        const FindOutcome o = find_in_results(kText, s.term, next);
        EXPECT_EQ(o.caret_to_top, s.caret_to_top) << what;
        EXPECT_EQ(o.found, s.found) << what;
        if (s.found) {
            EXPECT_EQ(o.selection_start, s.start) << what;
            EXPECT_EQ(o.selection_length, static_cast<std::int64_t>(s.term.size())) << what;
        }
        EXPECT_EQ(next, s.next_start_after) << what;
    }
}

TEST(ResultsFind, OddTermsAndTexts) {
    std::int64_t next = 3;
    EXPECT_FALSE(find_in_results(u"abc", u"abcd", next).found);  // longer than the text
    EXPECT_EQ(next, 1);
    next = 500;  // the text shrank behind the next start: wrap at once
    FindOutcome o = find_in_results(u"xx abc", u"ABC", next);
    ASSERT_TRUE(o.found);
    EXPECT_EQ(o.selection_start, 3);
    next = 0;
    EXPECT_FALSE(find_in_results(u"", u"a", next).found);
    // Characters outside the basic plane: Deseret capital and small letters.
    next = 0;
    o = find_in_results(u"x\U00010428y", u"\U00010400Y", next);
    ASSERT_TRUE(o.found);
    EXPECT_EQ(o.selection_start, 1);
    EXPECT_EQ(o.selection_length, 3);
}

TEST(ResultsFind, FullWindowStaysQuick) {
    // A full window of a repeated letter and a term that almost matches
    // everywhere: the worst case of a naive scan.
    std::u16string text(kWindowCapacity, u'a');
    std::u16string term(3000, u'a');
    term.back() = u'b';
    std::int64_t next = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(find_in_results(text, term, next).found);
    const auto per_find = (std::chrono::steady_clock::now() - t0) / 20;
    EXPECT_LT(per_find, std::chrono::milliseconds(50));
}

TEST(ResultsFind, FoldKeepsLength) {
    const std::u16string in = u"aßÿİıǅ\U00010428\xD800z";
    const std::u16string out = fold_upper(in);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(out, u"AßŸİIǄ\U00010400\xD800Z");
}

TEST(ResultsWindowCap, LengthAndFittingPrefix) {
    EXPECT_EQ(window_length(u"ab\ncd"), 6);
    EXPECT_EQ(window_length(u"\U00010428é"), 2);
    struct Case {
        std::int64_t held, replaced;
        std::u16string insert;
        std::size_t fits;
    } cases[] = {
        {0, 0, u"abc", 3},
        {kWindowCapacity, 0, u"x", 0},        // full: nothing more
        {kWindowCapacity, 2, u"xyz", 2},      // the selection makes room
        {kWindowCapacity - 1, 0, u"\nx", 0},  // a line break needs two
        {kWindowCapacity - 2, 0, u"a\nb", 1},
        {kWindowCapacity - 1, 0, u"\U00010428z", 2},  // a pair is one character, never split
        {kWindowCapacity - 3, 0, u"ab\U00010428", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(fitting_prefix(c.held, c.replaced, c.insert), c.fits) << c.held;
}

TEST(ResultsStamps, Texts) {
    EXPECT_EQ(date_stamp("12-16-2026", "09:05:07"), "Date: 12-16-2026 TimeStamped:   09:05:07\r\n");
    EXPECT_EQ(date_stamp_with_source("12-16-2026", "09:05:07", "/data/phone.txt"),
              "Date: 12-16-2026 -- 09:05:07 From File : /data/phone.txt\r\n");
}
