#pragma once
// The text of the results, as the results window shows them and the work and
// results files hold them. Every line ends with CR LF. A Text or Comma
// Delimited result is its line (as read, or as laid out). A Sentence result
// is a head line "Line = " with the number of the record's first line, then
// the record's lines in upper case, then a blank line.
#include <string>
#include <string_view>

#include "core/base/text.h"
#include "core/search/status_count.h"

namespace rummix::search {

// What ends a result's last line (for a Sentence result, the blank line).
inline constexpr std::string_view kResultEnd = CRLF;

// A Text or Comma Delimited result: the line, then CR LF.
inline void line_result(std::string& out, std::string_view line) {
    out.assign(line);
    out += kResultEnd;
}

// The head of a Sentence result whose record begins at line first, in out
// (the record follows it there).
inline void sentence_head(std::string& out, LineCount first) {
    out = "Line = ";
    out += std::to_string(first);
    out += CRLF;
}

// A line of a Sentence record as it is gathered: the line, then CR LF.
inline void gather_sentence_line(std::string& record, std::string_view line) {
    record.append(line);
    record += CRLF;
}

// A Sentence record gathered whole is tested and shown with the blank line
// that ends its result.
inline void end_sentence_record(std::string& record) { record += kResultEnd; }

}  // namespace rummix::search
