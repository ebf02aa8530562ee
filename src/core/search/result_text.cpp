/*
 * Turns result bytes into what a window can show: one function appends them as UTF-8 with each
 * line end made a single LF, the other cuts them into paragraphs. Both end a line at CR, LF or CR
 * LF and judge the encoding of each line apart, but only the paragraph cut also looks for
 * separators inside a line. The paragraphs are views, so they hold only while the caller's bytes
 * stay in place.
 */
#include "core/search/result_text.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/search/text_case.h"

namespace rummix {

namespace {

void put_utf8(std::string& out, char32_t cp) {
    char enc[4];
    out.append(enc, static_cast<std::size_t>(search::encode_utf8(cp, enc)));
}

void append_line(std::string& out, std::string_view line) {
    if (search::is_valid_utf8(line)) {
        out.append(line);
        return;
    }
    // One invalid sequence sends the whole line here, so its valid multi-byte characters are taken
    // byte by byte too: C3 A9 then gives two characters.
    for (char ch : line) put_utf8(out, search::cp1252_char(static_cast<unsigned char>(ch)));
}

// The length of a window paragraph break at s[i] in a valid UTF-8 line: the
// three bytes of U+2029, U+FDD0 or U+FDD1; 0 for anything else.
std::size_t paragraph_break_at(std::string_view s, std::size_t i) {
    if (i + 3 > s.size()) return 0;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (b(0) == 0xE2 && b(1) == 0x80 && b(2) == 0xA9) return 3;                    // U+2029
    if (b(0) == 0xEF && b(1) == 0xB7 && (b(2) == 0x90 || b(2) == 0x91)) return 3;  // U+FDD0, U+FDD1
    return 0;
}

}  // namespace

std::vector<ResultParagraph> result_paragraphs(std::string_view bytes) {
    std::vector<ResultParagraph> out;
    bool after_crlf = true;  // the paragraph before the first one counts as ended by CR LF
    const auto add = [&](std::string_view text, std::string_view after, bool utf8) {
        const bool ends_plain = after.empty() || after == CRLF;
        // In "a\nb" neither paragraph is plain: the first ends with a bare LF, and the second
        // follows one.
        out.push_back({text, after, utf8 && ends_plain && after_crlf});
        after_crlf = after == CRLF;
    };
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        std::size_t next = end;
        if (end < bytes.size()) next += bytes.substr(end, 2) == CRLF ? 2 : 1;
        const bool utf8 = search::is_valid_utf8(line);
        std::size_t piece = 0;
        if (utf8) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (const std::size_t n = paragraph_break_at(line, i)) {
                    add(line.substr(piece, i - piece), line.substr(i, n), true);
                    piece = i + n;
                    // The loop's own step adds the last 1, so the look goes on just past the three
                    // bytes.
                    i += n - 1;
                }
            }
        }
        add(line.substr(piece), bytes.substr(end, next - end), utf8);
        // Bytes that end with a break come round once more with start at their size, which adds
        // the empty last paragraph before this return.
        if (end == bytes.size()) return out;
        start = next;
    }
}

void append_display_utf8(std::string& out, std::string_view bytes) {
    out.reserve(out.size() + bytes.size());
    std::size_t start = 0;
    const std::size_t n = bytes.size();
    while (start <= n) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            append_line(out, bytes.substr(start));
            return;
        }
        append_line(out, bytes.substr(start, end - start));
        out.push_back('\n');
        start = end + 1;
        if (bytes[end] == '\r' && start < n && bytes[start] == '\n') ++start;
        if (start == n) return;
    }
}

}  // namespace rummix
