#pragma once
// Result bytes as the results window shows them. Files are bytes; the window
// shows text. Each line that is valid UTF-8 is shown as UTF-8, any other line
// as Windows-1252, as the match test reads them (search/text_case.h), so a
// legacy file still reads sensibly. Line ends become the window's "\n" (CR
// LF, and a stray CR or LF, each give one "\n").
#include <string>
#include <string_view>
#include <vector>

namespace rummix {

// Appends the display form of bytes, as UTF-8, to out. Lines are judged one by
// one, so a valid line keeps its UTF-8 even beside an invalid one.
void append_display_utf8(std::string& out, std::string_view bytes);

// One paragraph of the results window as result bytes make it. The window
// begins a new paragraph at every line end and, inside a line that is valid
// UTF-8, at U+2029 (paragraph separator) and at U+FDD0 and U+FDD1 (the marks
// a rich-text window keeps for frames).
struct ResultParagraph {
    std::string_view bytes;  // what the paragraph shows, without what ends it
    std::string_view after;  // what ends it: the line end or separator; "" for the last
    // The paragraph's window text, written as UTF-8 with CR LF between
    // paragraphs, gives its bytes back: a valid UTF-8 line, ended by CR LF
    // (or by nothing) and following one that was ended by CR LF. Only the
    // paragraphs that are not plain need their bytes kept beside the window.
    bool plain = true;
};

// The paragraphs of result bytes, in order, as views into bytes: always one
// more than the breaks (the last one empty when the bytes end with a break).
std::vector<ResultParagraph> result_paragraphs(std::string_view bytes);

}  // namespace rummix
