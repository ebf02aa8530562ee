#include <gtest/gtest.h>

#include "core/search/match.h"
#include "core/search/search_run.h"
#include "core/search/text_case.h"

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
        {{"is", "", "", ""}, "\xC4\xB1s", true},  // dotless i upper-cases to I
        {{"*", "", "", ""}, "no star", false},    // no wildcards
    };
    for (const Case& c : cases) {
        Matcher m(c.terms);
        EXPECT_EQ(m.test(c.record), c.match)
            << "find='" << c.terms.find << "' and='" << c.terms.and1 << "' and2='" << c.terms.and2
            << "' not='" << c.terms.not_term << "' record='" << c.record << "'";
    }
}

// The same words as UTF-8 and as Windows-1252 records (a record that is not
// valid UTF-8 is read as Windows-1252): terms typed in UTF-8, in either case,
// find both, and nothing else changes what matches.
TEST(SearchMatch, EightBitAndUtf8RecordsAlike) {
    struct Word {
        const char* utf8;
        const char* cp1252;
        const char* terms[3];  // typed in the window, each of which finds the word
        const char* misses;    // a term that must find neither
    } words[] = {
        {"un café noir", "un caf\xE9 noir", {"café", "CAFÉ", "Café"}, "cafe"},
        {"en ÉTÉ", "en \xC9T\xC9", {"été", "ÉTÉ", "éTé"}, "ete"},
        {"une idée naïve",
         "une id\xE9"
         "e na\xEFve",
         {"naïve", "NAÏVE", "NaÏve"},
         "naive"},
        {"Herr Müller", "Herr M\xFCller", {"müller", "MÜLLER", "Müller"}, "muller"},
        {"die Straße",
         "die Stra\xDF"
         "e",
         {"straße", "STRAßE", "Straße"},
         "strasse"},  // ß has no simple upper case
        {"œuvre, Ÿ", "\x9Cuvre, \xFF", {"ŒUVRE, ÿ", "œuvre, Ÿ", "Œuvre, ÿ"}, "oeuvre"},
    };
    for (const Word& w : words) {
        for (const char* record : {w.utf8, w.cp1252}) {
            for (const char* term : w.terms) {
                Matcher m(Terms{term, "", "", ""});
                EXPECT_TRUE(m.test(record)) << "term '" << term << "' record '" << record << "'";
                Matcher n(Terms{"", "", "", term});
                EXPECT_FALSE(n.test(record)) << "NOT '" << term << "' record '" << record << "'";
            }
            Matcher miss(Terms{w.misses, "", "", ""});
            EXPECT_FALSE(miss.test(record)) << "term '" << w.misses << "' record '" << record << "'";
        }
    }
}

// Bad input gives a plain answer: records partly UTF-8, the bytes that
// Windows-1252 leaves undefined, NUL bytes, letters the code page lacks, and
// terms that are not UTF-8 themselves (the command line may pass any bytes).
TEST(SearchMatch, EightBitEdgeCases) {
    struct Case {
        std::string term, record;
        bool match;
    } cases[] = {
        // Partly UTF-8: the whole line is Windows-1252, its UTF-8 "é" two letters "Ã©".
        {"café", "caf\xE9 et \xC3\xA9t\xC3\xA9", true},
        {"été", "caf\xE9 et \xC3\xA9t\xC3\xA9", false},
        {"Ã©TÃ©", "caf\xE9 et \xC3\xA9t\xC3\xA9", true},
        // Undefined bytes stand for themselves (control characters); the letters around them count.
        {"ab",
         "a\x81"
         "b",
         false},
        {"a\xC2\x81"
         "b",
         "A\x81"
         "B",
         true},
        {"caf\xC3\xA9", "\x8D\x8F\x90\x9D caf\xE9", true},
        // NUL bytes are characters like any other.
        {"CAFÉ", std::string("x\0caf\xE9", 6), true},
        {std::string("\0", 1), std::string("x\0caf\xE9", 6), true},
        // Greek has no Windows-1252 letters: no match in an 8-bit line, a match in UTF-8.
        {"σοφία", "\xF3o\xF6\xDF\xE1", false},
        {"σοφία", "ΣΟΦΊΑ", true},
        {"µ", "\xB5", true},  // micro sign, upper case Greek MU outside the code page
        {"Μ", "\xB5", true},
        // A term that is not UTF-8 is read as Windows-1252 too.
        {"\xE9t\xE9", "\xC9T\xC9", true},
        {"\xE9t\xE9", "ÉTÉ", true},
        {"a\xFF", "A\xFF", true},
    };
    for (const Case& c : cases) {
        Matcher m(Terms{c.term, "", "", ""});
        EXPECT_EQ(m.test(c.record), c.match) << "term '" << c.term << "' record '" << c.record << "'";
    }
}

// The fast paths pass over text that holds no candidate byte and use the
// ASCII term finder on 8-bit lines: both hold only while no Windows-1252
// character upper-cases into ASCII, and every character of a term has its
// Windows-1252 bytes among the candidates.
TEST(SearchMatch, CandidatesCoverWindows1252) {
    for (int b = 0x80; b < 0x100; ++b)
        EXPECT_GE(upper_code_point(cp1252_char(static_cast<unsigned char>(b))), char32_t(0x80)) << b;
    Matcher m(Terms{"xé", "", "", ""});
    std::string cand(m.candidates().begin(), m.candidates().end());
    for (const char* byte : {"\xC3", "\xC9", "\xE9"}) EXPECT_NE(cand.find(byte), std::string::npos) << byte;
    EXPECT_TRUE(m.may_match("X\xC9"));
    EXPECT_FALSE(m.may_match("xe"));
}

TEST(SearchMatch, UpperCaseLineByLine) {
    // UTF-8 by Unicode; Windows-1252 within the code page (ÿ to Ÿ at 0x9F, œ
    // to Œ; µ, ß and the undefined bytes stay); each line judged on its own.
    EXPECT_EQ(to_upper("abc é ÿ ǅ z"), "ABC É Ÿ Ǆ Z");
    EXPECT_EQ(to_upper(std::string(40, 'a') + "ı"), std::string(40, 'A') + "I");
    EXPECT_EQ(to_upper("caf\xE9 na\xEFve \xFF \x9C \x9A \x9E \xB5 \xDF \x81 \xE0\xFE\xF7"),
              "CAF\xC9 NA\xCFVE \x9F \x8C \x8A \x8E \xB5 \xDF \x81 \xC0\xDE\xF7");
    EXPECT_EQ(to_upper("été\r\n\xE9t\xE9\ré\n"), "ÉTÉ\r\n\xC9T\xC9\rÉ\n");
    EXPECT_EQ(match_text("été\r\n\xE9t\xE9 \x80\r\n"), "ÉTÉ\r\nÉTÉ €\r\n");
    EXPECT_EQ(window_chars("é\r\n"), 3);               // code points of valid UTF-8
    EXPECT_EQ(window_chars("\xE9t\xE9\r\n"), 5);       // bytes otherwise
    EXPECT_EQ(window_chars("é\r\n\xE9t\xE9\r\n"), 8);  // line by line

    // Every ASCII byte, at every place of runs long and short that a
    // character above 0x7F ends: only 'a' to 'z' change.
    std::string ascii, want;
    for (int b = 1; b < 0x80; ++b) {
        ascii += static_cast<char>(b);
        want += static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b);
    }
    for (std::size_t cut = 0; cut < 140; cut += 7) {
        const std::string text = ascii.substr(cut % 20) + ascii.substr(0, cut) + "é" + ascii;
        EXPECT_EQ(to_upper(text), want.substr(cut % 20) + want.substr(0, cut) + "É" + want) << cut;
    }
}
