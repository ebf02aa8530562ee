#pragma once
// Result bytes as the results window shows them. Files are bytes; the window
// shows text. Each line that is valid UTF-8 is shown as UTF-8, any other line
// as Windows-1252, as the match test reads them (search/text_case.h), so a
// legacy file still reads sensibly. Line ends become the window's "\n" (CR
// LF, and a stray CR or LF, each give one "\n").
#include <string>
#include <string_view>

namespace rummix {

// Appends the display form of bytes, as UTF-8, to out. Lines are judged one by
// one, so a valid line keeps its UTF-8 even beside an invalid one.
void append_display_utf8(std::string& out, std::string_view bytes);

}  // namespace rummix
