/*
 * Upper-cases text whose encoding is found out from the bytes themselves, and counts its
 * characters. The public entry points hand the whole text to the UTF-8 path first; if that meets a
 * malformed byte, the output is cut back and the text is redone line by line, the malformed lines
 * going to a Windows-1252 routine. Both paths get their mapping from one sorted table of code
 * point pairs, with short cuts for ASCII. The appending functions leave what the output string
 * already held in place. The only state kept between calls is constant tables, one of them built
 * at first use.
 */
#include "core/search/text_case.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/search/case_table.h"
#include "core/search/scan.h"

namespace rummix::search {

namespace {

constexpr std::array<char, 128> make_ascii_upper() {
    std::array<char, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = static_cast<char>(i >= 'a' && i <= 'z' ? i - 32 : i);
    return t;
}
// Has 128 entries, so it may be indexed only by a byte already known to be below 0x80.
constexpr std::array<char, 128> kAsciiUpper = make_ascii_upper();

inline bool cont(unsigned char b) { return (b & 0xC0) == 0x80; }

// The end of the run of ASCII bytes that starts at s[i], found by the
// vector layer.
inline std::size_t ascii_run_end(const unsigned char* s, std::size_t i, std::size_t n) {
    const char* b = reinterpret_cast<const char*>(s);
    return static_cast<std::size_t>(scan::find_non_ascii(b + i, b + n) - b);
}

// Upper-cases n ASCII bytes from s into w, eight at a time: a byte from 'a'
// to 'z' loses 0x20 (no byte is above 0x7F, so no sum below carries into
// the next byte).
inline void upper_ascii(const unsigned char* s, std::size_t n, char* w) {
    // Multiplying a byte value by this repeats it in all eight bytes of the word.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // Loaded and stored by memcpy because s and w may have any alignment.
        std::uint64_t x;
        std::memcpy(&x, s + i, 8);
        // The top bit of each byte tells the outcome: adding 0x1F sets it from 'a' up, adding 5
        // sets it from '{' up. For 'k' (0x6B) the sums are 0x8A and 0x70, so only from_a is set;
        // 0x80 >> 2 is 0x20, and 0x6B becomes 0x4B, 'K'. For '{' both are set and nothing is taken
        // off.
        const std::uint64_t from_a = (x + (0x80 - 'a') * kOnes) & (0x80 * kOnes);
        const std::uint64_t past_z = (x + (0x80 - 'z' - 1) * kOnes) & (0x80 * kOnes);
        x -= (from_a & ~past_z) >> 2;
        std::memcpy(w + i, &x, 8);
    }
    for (; i < n; ++i) w[i] = kAsciiUpper[s[i]];
}

}  // namespace

// A binary search, so kUpperTable must stay sorted by from. ASCII is settled before the table is
// looked at.
char32_t upper_code_point(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    const CasePair* b = kUpperTable;
    const CasePair* e = kUpperTable + kUpperTableSize;
    const CasePair* it = std::lower_bound(b, e, c, [](const CasePair& p, char32_t v) { return p.from < v; });
    return (it != e && it->from == c) ? it->to : c;
}

std::vector<char32_t> code_points_upper_to(char32_t u) {
    std::vector<char32_t> out;
    if (upper_code_point(u) == u) out.push_back(u);
    // Mirrors the ASCII short cut of upper_code_point, which doesn't consult the table; the loop
    // below scans all of it, as it is not ordered by to.
    if (u >= 'A' && u <= 'Z') out.push_back(u + 32);
    for (std::size_t i = 0; i < kUpperTableSize; ++i)
        if (kUpperTable[i].to == u) out.push_back(kUpperTable[i].from);
    return out;
}

// Reads s[0] unchecked, so n must be at least 1. c is set only on success. For example E2 82 AC
// gives 0x2000 | 0x80 | 0x2C = U+20AC.
int decode_utf8(const unsigned char* s, std::size_t n, char32_t& c) {
    unsigned char b0 = s[0];
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    // 0xC0 and 0xC1 are left out since they could only begin overlong forms of ASCII; like stray
    // continuation bytes and 0xF5 upwards, they fall through to the final 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (n < 2 || !cont(s[1])) return 0;
        c = (char32_t(b0 & 0x1F) << 6) | (s[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (n < 3 || !cont(s[1]) || !cont(s[2])) return 0;
        if (b0 == 0xE0 && s[1] < 0xA0) return 0;  // overlong
        if (b0 == 0xED && s[1] > 0x9F) return 0;  // surrogates
        c = (char32_t(b0 & 0x0F) << 12) | (char32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (n < 4 || !cont(s[1]) || !cont(s[2]) || !cont(s[3])) return 0;
        if (b0 == 0xF0 && s[1] < 0x90) return 0;  // overlong
        if (b0 == 0xF4 && s[1] > 0x8F) return 0;  // beyond U+10FFFF
        c = (char32_t(b0 & 0x07) << 18) | (char32_t(s[1] & 0x3F) << 12) | (char32_t(s[2] & 0x3F) << 6) |
            (s[3] & 0x3F);
        return 4;
    }
    return 0;
}

// Does not check c: a surrogate or a value above U+10FFFF must be kept out by the caller.
int encode_utf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

namespace {

// Windows-1252 for the bytes 0x80..0x9F; 0xA0..0xFF are the Latin-1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// Upper-cases UTF-8 text into out; false (out then holds part of it) at the
// first byte that is not well-formed UTF-8.
bool append_upper_utf8(std::string_view text, std::string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // text must not view out's own bytes, as the resize may move them.
    const std::size_t start = out.size();
    out.resize(start + n);  // upper case may grow a character; handled below
    char* w = out.data() + start;
    std::size_t i = 0;
    bool valid = true;
    while (i < n) {
        if (s[i] < 0x80) {
            const std::size_t run = ascii_run_end(s, i, n);
            upper_ascii(s + i, run - i, w);
            w += run - i;
            i = run;
            continue;
        }
        char32_t c;
        int len = decode_utf8(s + i, n - i, c);
        if (len == 0) {
            valid = false;
            break;
        }
        char32_t u = upper_code_point(c);
        // An unchanged character is copied as its source bytes, with no need to encode it again.
        if (u == c) {
            std::memcpy(w, s + i, len);
            w += len;
        } else {
            char enc[4];
            int ulen = encode_utf8(u, enc);
            std::size_t used = static_cast<std::size_t>(w - out.data());
            // Keeps the rule that the room from w on is at least the source bytes still to come,
            // which the unchecked copies above rely on. U+0250 (2 bytes) becomes U+2C6F (3 bytes),
            // so one byte more may be needed; an earlier character that shrank may already have
            // left it.
            std::size_t need = used + static_cast<std::size_t>(ulen) + (n - i - len);
            if (need > out.size()) {
                out.resize(need);
                // The resize may have moved the buffer, so w is set anew from its offset.
                w = out.data() + used;
            }
            std::memcpy(w, enc, ulen);
            w += ulen;
        }
        i += len;
    }
    // Cuts off the room left over when characters shrank or the loop stopped early.
    out.resize(static_cast<std::size_t>(w - out.data()));
    return valid;
}

namespace {

// Each byte's upper case within Windows-1252.
const std::array<unsigned char, 256>& cp1252_upper_table() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            // 0xFF is U+00FF, whose upper case U+0178 has the byte 0x9F; 0xB5 goes to U+039C,
            // which has none, so the byte stays.
            const int u = cp1252_byte(upper_code_point(cp1252_char(static_cast<unsigned char>(b))));
            t[b] = static_cast<unsigned char>(u >= 0 ? u : b);
        }
        return t;
    }();
    return table;
}

}  // namespace

void append_upper_cp1252(std::string_view line, std::string& out) {
    const auto& t = cp1252_upper_table();
    for (char ch : line) out += static_cast<char>(t[static_cast<unsigned char>(ch)]);
}

void append_match_text_cp1252(std::string_view line, std::string& out) {
    char enc[4];
    for (char ch : line) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += kAsciiUpper[b];
            continue;
        }
        // Unlike the byte table, this can yield letters outside the code page: 0xB5 comes out as
        // U+039C, the bytes CE 9C, just as it does from UTF-8 text.
        out.append(enc, static_cast<std::size_t>(encode_utf8(upper_code_point(cp1252_char(b)), enc)));
    }
}

namespace {

// Text as UTF-8 where it is valid, whole; otherwise line by line, a line that
// is not valid UTF-8 going to other (line ends are copied as they are).
// Returns whether every line was UTF-8.
template <class Other>
bool by_lines(std::string_view text, std::string& out, Other other) {
    const std::size_t start = out.size();
    // Gives the same result as going by lines, since line ends are ASCII and have no case.
    if (append_upper_utf8(text, out)) return true;
    // Drops the part written before the malformed byte; without this the text's beginning would
    // appear twice.
    out.resize(start);
    bool all = true;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(i, end - i);
        const std::size_t at = out.size();
        if (!append_upper_utf8(line, out)) {
            // The same for one line, so that other starts from a clean end of out.
            out.resize(at);
            other(line, out);
            all = false;
        }
        while (end < text.size() && (text[end] == '\r' || text[end] == '\n')) out += text[end++];
        // Past a whole run of line ends, so each pass moves on even where a line is empty.
        i = end;
    }
    return all;
}

}  // namespace

// Looks back for the last lead byte and compares the length it announces with the bytes present.
// For 'a' E2 82 the lead is 2 from the end but needs 3, so 1 is returned.
std::size_t utf8_whole_prefix(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // A sequence can be cut only in its last three bytes.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char b = s[n - back];
        if (cont(b)) continue;
        const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return need > back ? n - back : n;
    }
    // Empty text, or three continuation bytes at the end: either a four-byte sequence is whole or
    // the bytes are malformed, which is left to the decoder.
    return n;
}

char32_t cp1252_char(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b; }

// U+0080 to U+009F go through the table too: U+0081 is found there, while U+0080 is not and gives
// -1, byte 0x80 being U+20AC.
int cp1252_byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return 0x80 + i;
    return -1;
}

bool append_upper(std::string_view text, std::string& out) {
    return by_lines(text, out, append_upper_cp1252);
}

std::string to_upper(std::string_view text) {
    std::string out;
    append_upper(text, out);
    return out;
}

// Differs from append_upper only in what malformed lines become: UTF-8 here, so the output is
// UTF-8 throughout.
void append_match_text(std::string_view text, std::string& out) {
    by_lines(text, out, append_match_text_cp1252);
}

std::string match_text(std::string_view text) {
    std::string out;
    append_match_text(text, out);
    return out;
}

bool is_ascii(std::string_view text) { return scan::all_ascii(text.data(), text.data() + text.size()); }

// Accepts what append_upper_utf8 accepts, as both rest on decode_utf8; empty text is valid.
bool is_valid_utf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            i = ascii_run_end(s, i, n);
            continue;
        }
        char32_t c;
        int len = decode_utf8(s + i, n - i, c);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::int64_t window_chars(std::string_view text) {
    if (is_ascii(text)) return static_cast<std::int64_t>(text.size());
    // Line by line, as the window shows the text: code points of a UTF-8
    // line, bytes of any other.
    std::int64_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(i, end - i);
        if (is_valid_utf8(line)) {
            // In valid UTF-8 each character has exactly one byte that is not a continuation byte,
            // so C3 A9 CR LF counts 1 + 2 = 3.
            for (unsigned char b : line)
                if (!cont(b)) ++count;
        } else {
            count += static_cast<std::int64_t>(line.size());
        }
        while (end < text.size() && (text[end] == '\r' || text[end] == '\n')) {
            ++count;
            ++end;
        }
        i = end;
    }
    return count;
}

}  // namespace rummix::search
