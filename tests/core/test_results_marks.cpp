#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/app/display.h"
#include "core/results/marks.h"
#include "core/search/match.h"
#include "core/search/result_text.h"
#include "core/search/search_run.h"
#include "core/search/text_case.h"
#include "search_support.h"

using namespace rummix;
using results::MarkRange;
using results::TermMarks;

namespace {

std::u16string utf16(std::string_view utf8) {
    std::u16string out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c;
        const int len = search::decode_utf8(s + i, utf8.size() - i, c);
        EXPECT_GT(len, 0) << "not UTF-8: " << utf8;
        if (len == 0) break;
        i += static_cast<std::size_t>(len);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// The lines of the results window showing result bytes, as the window holds them.
std::vector<std::u16string> window_lines(std::string_view bytes) {
    std::string shown;
    append_display_utf8(shown, bytes);
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = shown.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(utf16(shown.substr(start, nl - start)));
    lines.push_back(utf16(shown.substr(start)));
    return lines;
}

std::vector<MarkRange> marks(TermMarks& m, std::u16string_view line) {
    std::vector<MarkRange> out;
    m.find(line, out);
    return out;
}

std::string show(const std::vector<MarkRange>& v) {
    std::string s;
    for (const MarkRange& r : v)
        s += "[" + std::to_string(r.start) + "," + std::to_string(r.start + r.length) + ")";
    return s;
}

}  // namespace

// A record is marked exactly when the match test finds the term in it: the
// same letter-case mapping for UTF-8 and Windows-1252 lines, blanks counting.
TEST(ResultsMarks, MarkedExactlyWhereTheMatchTestFindsTheTerm) {
    struct Case {
        const char* record;  // bytes as read
        const char* term;    // UTF-8, as typed
        bool matches;
    } cases[] = {
        {"Apple pie", "APPLE", true},
        {"concatenate", "cat", true},
        {"a cat sat", " cat ", true},
        {"cat.", " cat ", false},
        {"catalogue", " cat ", false},
        {"caf\xE9 au lait", "CAF\xC3\x89", true},           // Windows-1252 é, term typed in UTF-8
        {"caf\xC3\xA9 au lait", "CAF\xC3\x89", true},       // UTF-8 é
        {"na\xEFve \xFF", "\xC5\xB8", true},                // Windows-1252 ÿ, term Ÿ
        {"stra\303\237e", "STRASSE", false},                // ß stays one letter
        {"\xC5\xBFun", "SUN", true},                        // long s upper-cases to S
        {"\xC4\xB1n", "IN", true},                          // dotless i upper-cases to I
        {"\xCF\x82", "\xCE\xA3", true},                     // final sigma
        {"\342\204\252elvin", "kelvin", false},             // the Kelvin sign is its own upper case
        {"x\xF0\x90\x90\xA8y", "\xF0\x90\x90\x80Y", true},  // outside the basic plane
        {"\xC3(", "\xC3\xA3(", true},                       // an invalid line read as Windows-1252
        {"tab\there", "B\tH", true},
        {"nothing here", "absent", false},
    };
    for (const Case& c : cases) {
        search::Terms terms;
        terms.find = c.term;
        search::Matcher matcher(terms);
        ASSERT_EQ(matcher.test(c.record), c.matches) << c.record << " / " << c.term;
        TermMarks m({utf16(c.term)});
        const std::vector<std::u16string> lines = window_lines(c.record);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(!marks(m, lines[0]).empty(), c.matches) << c.record << " / " << c.term;
    }
}

TEST(ResultsMarks, RangesOfOneLine) {
    struct Case {
        std::vector<std::u16string> terms;
        std::u16string line;
        std::string want;
    } cases[] = {
        {{u"ana"}, u"bANANa", "[1,6)"},  // overlapping occurrences join
        {{u"aa"}, u"aaaa", "[0,4)"},
        {{u"app", u"ple"}, u"an apple", "[3,8)"},  // two terms overlapping
        {{u"ap", u"pl"}, u"apple", "[0,4)"},       // touching ranges join
        {{u"ab", u"cd"}, u"ab-cd ab", "[0,2)[3,5)[6,8)"},
        {{u"a b"}, u"a b ab a  b", "[0,3)"},                   // blanks count
        {{u"\U00010400"}, u"x\U00010428\U00010428", "[1,5)"},  // code units, pairs whole
        {{u"é"}, u"ÉCOLE école", "[0,1)[6,7)"},
        {{u"", u"x"}, u"xx", "[0,2)"},    // an empty term marks nothing
        {{u"line\nbreak"}, u"line", ""},  // a term with a line break never fits a line
        {{u"abc"}, u"ab", ""},
    };
    for (Case& c : cases) {
        TermMarks m(c.terms);
        EXPECT_EQ(show(marks(m, c.line)), c.want) << std::string(c.line.begin(), c.line.end());
    }
    EXPECT_TRUE(TermMarks({u"", u"a\r"}).empty());
}

// Sentence mode: the record's lines go into the window upper-cased after
// "Line = n"; an occurrence that runs over the break between two of its lines
// is not marked, as the match test does not find it either.
TEST(ResultsMarks, SentenceRecordLineBreak) {
    search::testing::TempDir dir;
    search::Options o;
    o.source = dir.write("s.txt", "The quick\r\nbrown quick brown fox.\r\nquick\r\nbrown cat.\r\n");
    o.terms.find = "quick brown";
    o.live.mode = search::Mode::Sentence;
    search::testing::RecordingSink sink;
    search::SearchRun run(o, sink);
    ASSERT_EQ(search::testing::run_to_end(run), search::State::Finished);
    ASSERT_EQ(sink.all(), "Line = 1\r\nTHE QUICK\r\nBROWN QUICK BROWN FOX.\r\n\r\n");

    TermMarks m({u"quick brown"});
    std::string got;
    for (const std::u16string& line : window_lines(sink.all())) got += show(marks(m, line)) + "|";
    EXPECT_EQ(got, "||[6,17)|||");
}

// The mark's colour keeps the results window's blue text readable (contrast
// of at least 4.5 to 1) and stands apart from every background the window
// and the main window can show.
TEST(ResultsMarks, MarkColourReadableAndDistinct) {
    auto channel = [](std::uint32_t bgr, int shift) { return static_cast<double>((bgr >> shift) & 0xFF); };
    auto luminance = [&](std::uint32_t bgr) {
        auto lin = [](double c) {
            c /= 255;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(channel(bgr, 0)) + 0.7152 * lin(channel(bgr, 8)) + 0.0722 * lin(channel(bgr, 16));
    };
    const std::uint32_t text = 0x00FF0000;  // the results window's blue
    const double contrast = (luminance(results::kMarkBackground) + 0.05) / (luminance(text) + 0.05);
    EXPECT_GE(contrast, 4.5);
    std::vector<std::uint32_t> backgrounds{0x00FFFFFF};
    for (std::uint32_t b : kBackgroundItems) backgrounds.push_back(b);
    for (std::uint32_t b : backgrounds) {
        double d = 0;
        for (int shift : {0, 8, 16})
            d += std::pow(channel(b, shift) - channel(results::kMarkBackground, shift), 2);
        EXPECT_GE(std::sqrt(d), 150) << std::hex << b;
    }
}
