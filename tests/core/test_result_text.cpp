// Result bytes as the results window shows them (UTF-8 for the window).
#include <gtest/gtest.h>

#include "search/result_text.h"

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
