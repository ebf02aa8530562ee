#pragma once
// Letter case and character counts of the bytes a search reads. A source is
// bytes: each well-formed UTF-8 sequence is one character, upper-cased by the
// Unicode simple mapping; every other byte is a character of its own and only
// ASCII letters change case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rummix::search {

// The upper case of one code point (itself when it has none).
char32_t upper_code_point(char32_t c);

// Every code point whose upper case is u, u included when it is its own upper case.
std::vector<char32_t> code_points_upper_to(char32_t u);

// Decodes one well-formed UTF-8 sequence at the start of s (n bytes available).
// Returns its length (1..4), or 0 when the bytes there are not well-formed.
int decode_utf8(const unsigned char* s, std::size_t n, char32_t& c);

// Writes c as UTF-8 into out (room for 4 bytes); returns the length.
int encode_utf8(char32_t c, char* out);

// Appends the upper case of text to out.
void append_upper(std::string_view text, std::string& out);
std::string to_upper(std::string_view text);

// Whether every byte is ASCII.
bool is_ascii(std::string_view text);
bool is_valid_utf8(std::string_view text);

// Characters as the results window counts them: code points when the text is
// valid UTF-8, otherwise bytes (the window shows such text one byte a
// character). CR LF counts 2.
std::int64_t window_chars(std::string_view text);

}  // namespace rummix::search
