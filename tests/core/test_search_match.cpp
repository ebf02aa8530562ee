#include <gtest/gtest.h>

#include "search/match.h"
#include "search/search_run.h"
#include "search/text_case.h"

using namespace rummix::search;

TEST(SearchMatch, Table) {
    struct Case {
        Terms terms;
        const char* record;
        bool match;
    } cases[] = {
        {{"cat", "", "", ""}, "CAT", true},
        {{"cat", "", "", ""}, "a Cat sat", true},
        {{"cat", "", "", ""}, "concatenate", true},
        {{"cat", "", "", ""}, "dog", false},
        {{" cat ", "", "", ""}, "cat at the start", false},
        {{" cat ", "", "", ""}, "the cat.", false},
        {{" cat ", "", "", ""}, "the cat sat", true},
        {{"", "", "", "dog"}, "a cat", true},
        {{"", "", "", "dog"}, "a DOG", false},
        {{"cat", "", "cat", ""}, "cat", true},
        {{"cat", "dog", "", ""}, "cat and dog", true},
        {{"cat", "dog", "", ""}, "cat alone", false},
        {{"cat", "dog", "bird", ""}, "bird dog cat", true},
        {{"cat", "dog", "bird", "fish"}, "bird dog cat fish", false},
        {{"", "", "", ""}, "anything", true},
        {{"", "", "", ""}, "", true},
        {{"café", "", "", ""}, "CAFÉ au lait", true},
        {{"É", "", "", ""}, "élan", true},
        {{"σοφία", "", "", ""}, "ΣΟΦΊΑ", true},
        {{"is", "", "", ""}, "\xC4\xB1s", true},    // dotless i upper-cases to I
        {{"*", "", "", ""}, "no star", false},      // no wildcards
        {{"a\xFF", "", "", ""}, "A\xFF", true},     // bytes that are not UTF-8 compared as they are
        {{"\xE9", "", "", ""}, "\xC9", false},      // ...and only ASCII letters change case there
    };
    for (const Case& c : cases) {
        Matcher m(c.terms);
        EXPECT_EQ(m.test(c.record), c.match) << "find='" << c.terms.find << "' and='" << c.terms.and1 << "' and2='"
                                             << c.terms.and2 << "' not='" << c.terms.not_term << "' record='"
                                             << c.record << "'";
    }
}

TEST(SearchMatch, UpperCaseOfMixedBytes) {
    EXPECT_EQ(to_upper("abc é ÿ ǅ \xFF z"), "ABC É Ÿ Ǆ \xFF Z");
    EXPECT_EQ(to_upper(std::string(40, 'a') + "ı"), std::string(40, 'A') + "I");
    EXPECT_EQ(window_chars("é\r\n"), 3);        // code points of valid UTF-8
    EXPECT_EQ(window_chars("\xE9t\xE9\r\n"), 5); // bytes otherwise
}
