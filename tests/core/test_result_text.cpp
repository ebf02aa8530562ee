// Result bytes as the results window shows them (UTF-8 for the window).
#include <gtest/gtest.h>

#include "core/search/result_text.h"

TEST(ResultText, DisplayForm) {
    struct Case {
        const char* what;
        std::string bytes, shown;
    } cases[] = {
        {"CR LF ends", "abc\r\ndef\r\n", "abc\ndef\n"},
        {"stray CR and LF", "a\rb\nc", "a\nb\nc"},
        {"sentence result", "Line = 3\r\nFOO\r\n\r\n", "Line = 3\nFOO\n\n"},
        {"UTF-8", "caf\xC3\xA9 \xF0\x9F\x98\x80\r\n", "caf\xC3\xA9 \xF0\x9F\x98\x80\n"},
        {"Windows-1252", "caf\xE9 \x80\x93x\x94\r\n", "caf\u00E9 \u20AC\u201Cx\u201D\n"},
        {"undefined 1252 byte keeps its code point", "\x81\x8D", "\u0081\u008D"},
        // Each line is judged on its own: the valid line keeps its UTF-8.
        {"valid beside invalid", "\xC3\xA9\r\n\xE9\r\n", "\u00E9\n\u00E9\n"},
        {"overlong form", "\xC0\xAF", "\u00C0\u00AF"},
        {"surrogate", "\xED\xA0\x80", "\u00ED\u00A0\u20AC"},
        {"cut at line end", "ab\xC3\r\n\xC3\xA9", "ab\u00C3\n\u00E9"},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        std::string out = "kept:";
        rummix::append_display_utf8(out, c.bytes);
        EXPECT_EQ(out, "kept:" + c.shown) << c.what;
    }
}

// Where the window begins its paragraphs, and which ones its text gives back
// by itself (written as UTF-8, joined by CR LF).
TEST(ResultText, Paragraphs) {
    struct Para {
        std::string bytes, after;
        bool plain;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Para> paragraphs;
    } cases[] = {
        {"UTF-8 lines",
         "ab\r\n\xC3\xA9\r\n",
         {{"ab", "\r\n", true}, {"\xC3\xA9", "\r\n", true}, {"", "", true}}},
        {"no break at the end", "ab", {{"ab", "", true}}},
        {"empty", "", {{"", "", true}}},
        {"Windows-1252 line",
         "caf\xE9\r\nok\r\n",
         {{"caf\xE9", "\r\n", false}, {"ok", "\r\n", true}, {"", "", true}}},
        {"bare LF and CR",
         "a\nb\rc\r\n",
         {{"a", "\n", false}, {"b", "\r", false}, {"c", "\r\n", false}, {"", "", true}}},
        // U+2029 and the frame marks break a UTF-8 line; U+2028 does not.
        {"paragraph separator",
         "a\xE2\x80\xA9"
         "b\r\nc\r\n",
         {{"a", "\xE2\x80\xA9", false}, {"b", "\r\n", false}, {"c", "\r\n", true}, {"", "", true}}},
        {"frame marks",
         "\xEF\xB7\x90\xEF\xB7\x91x",
         {{"", "\xEF\xB7\x90", false}, {"", "\xEF\xB7\x91", false}, {"x", "", false}}},
        {"line separator",
         "a\xE2\x80\xA8"
         "b\r\n",
         {{"a\xE2\x80\xA8"
           "b",
           "\r\n", true},
          {"", "", true}}},
        // In a Windows-1252 line the same bytes are three characters.
        {"no break in a 1252 line",
         "\xE9\xE2\x80\xA9\r\n",
         {{"\xE9\xE2\x80\xA9", "\r\n", false}, {"", "", true}}},
    };
    for (const Case& c : cases) {
        const auto got = rummix::result_paragraphs(c.bytes);
        ASSERT_EQ(got.size(), c.paragraphs.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].bytes, c.paragraphs[i].bytes) << c.what << " #" << i;
            EXPECT_EQ(got[i].after, c.paragraphs[i].after) << c.what << " #" << i;
            EXPECT_EQ(got[i].plain, c.paragraphs[i].plain) << c.what << " #" << i;
        }
    }
}
