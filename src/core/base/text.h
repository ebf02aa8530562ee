#pragma once
// Small text helpers shared by every part of the program.
#include <cstddef>
#include <string>
#include <string_view>

namespace rummix {

// Every text the program builds or writes ends its lines with CR LF.
inline constexpr std::string_view CRLF = "\r\n";

std::string ascii_upper(std::string_view s);
std::string ascii_lower(std::string_view s);

// Blanks (spaces only, as the program's trimming has always meant) removed.
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
std::string trim(std::string_view s);

// The number a text begins with, as the program's number conversion reads it:
// blanks skipped, an optional sign, digits with an optional decimal fraction
// and an optional exponent ("2.5E3");
// 0 when the text does not begin with a number. Not rounded.
double leading_number(std::string_view s);

// At most max bytes of text, never ending inside a UTF-8 sequence.
std::string utf8_prefix(std::string_view text, std::size_t max);

// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
long long round_half_even(double v);

}  // namespace rummix
