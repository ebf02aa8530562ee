/*
 * Byte-wise text helpers that return new strings, together with number reading and rounding.
 * Letters and blanks are compared with ASCII values, so the bytes of multi-byte UTF-8 characters
 * pass through unchanged. No state is kept between calls.
 */
#include "core/base/text.h"

#include <cmath>
#include <cstdlib>

namespace rummix {

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string ltrim(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return std::string(s.substr(i));
}

std::string rtrim(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

std::string trim(std::string_view s) { return rtrim(ltrim(s)); }

// Finds the extent of the number by hand and gives strtod only that slice, so forms strtod would
// also take, such as 0x10 or inf, read as 0.
double leading_number(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits_start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    bool any = i > digits_start;
    if (i < s.size() && s[i] == '.') {
        ++i;
        size_t frac = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        any = any || i > frac;
    }
    if (!any) return 0.0;
    // An exponent belongs to the number ("1e3" is 1000, "1e400" too large
    // for any range), as long as a digit follows it.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // j looks ahead and i follows only when a digit is found: 2e+ stays 2, while 2e+1x gives
        // 20.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            i = j;
        }
    }
    return std::strtod(std::string(s.substr(start, i - start)).c_str(), nullptr);
}

long long round_half_even(double v) { return static_cast<long long>(std::nearbyint(v)); }

std::string utf8_prefix(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::string(text);
    // text[end] is the first byte left out; while it continues a character, end moves back to that
    // character's start. With max 2, an a followed by a two-byte letter gives just a.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

}  // namespace rummix
