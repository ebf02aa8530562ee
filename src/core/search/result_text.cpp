#include "search/result_text.h"

#include "search/text_case.h"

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
    for (char ch : line) put_utf8(out, search::cp1252_char(static_cast<unsigned char>(ch)));
}

}  // namespace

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
