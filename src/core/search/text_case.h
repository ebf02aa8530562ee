#pragma once
// Letter case and character counts of the bytes a search reads. A source is
// bytes, judged line by line (CR and LF bytes part the lines): a line that is
// valid UTF-8 is UTF-8 text, upper-cased by the Unicode simple mapping; any
// other line is Windows-1252 text, so that a legacy file's letters change
// case too. The results window shows each line the same way.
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

// The character a Windows-1252 byte stands for. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same number.
char32_t cp1252_char(unsigned char b);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int cp1252_byte(char32_t c);

// Appends the upper case of text to out in the text's own encoding: UTF-8
// lines by the Unicode simple mapping, Windows-1252 lines byte for byte
// within the code page (a letter whose upper case the code page lacks, such
// as ß or µ, stays as it is). Returns whether every line was UTF-8, in which
// case what was appended is also the text's match text.
bool append_upper(std::string_view text, std::string& out);
std::string to_upper(std::string_view text);

// Appends the text that the match test compares: the upper case of text as
// UTF-8, Windows-1252 lines decoded first. Terms and records both go through
// it, so a term typed in UTF-8 meets the same letters in either encoding.
void append_match_text(std::string_view text, std::string& out);
std::string match_text(std::string_view text);

// The same for text already known to be in one encoding, such as a piece of
// a line too long to hold (line ends are not looked for). append_upper_utf8
// returns false, out then holding part of the text, at the first byte that
// is not well-formed UTF-8.
bool append_upper_utf8(std::string_view text, std::string& out);
void append_upper_cp1252(std::string_view text, std::string& out);
void append_match_text_cp1252(std::string_view text, std::string& out);
// The length of text without a UTF-8 sequence cut short at its end, so that
// a line handed over in pieces is decoded whole sequences at a time.
std::size_t utf8_whole_prefix(std::string_view text);

// Whether every byte is ASCII.
bool is_ascii(std::string_view text);
bool is_valid_utf8(std::string_view text);

// Characters as the results window counts them: code points when the text is
// valid UTF-8, otherwise bytes (the window shows such text one byte a
// character). CR LF counts 2.
std::int64_t window_chars(std::string_view text);

}  // namespace rummix::search
