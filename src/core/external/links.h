#pragma once
// Finding the hyperlink around a double-clicked spot of the results window.
// The text is the window's text, counted in its own characters (UTF-16 code
// units), so positions are the window's selection positions.
#include <cstddef>
#include <string>

namespace rummix::web {

inline constexpr int kLinkPassCap = 3000;

struct LinkSearch {
    enum Outcome {
        Found,          // address holds the link's address
        NoLink,         // the walk reached the start of the text, or the element has no HREF or HTTP
        PassCapReached  // 3000 passes without a whole element: the caller shows its message
    };
    Outcome outcome = NoLink;
    std::u16string address;
    // The selection the walk ended with.
    std::size_t sel_start = 0, sel_length = 0;
};

// Whether the results are those of an HTML source, whose lines may hold links:
// the source path holds "HTM" in any letter case.
bool links_followed_for(const std::string& source_path);

// Walks the selection (start, length) over text until it holds a whole
// element "<A ... </A>" (letters in any case): while it holds no "</A>" it
// grows by 10 characters to the right (not past the end); when it holds the
// end tag but no start tag its start steps back (10 characters, 1 for the rest
// of the walk once the start is below 10) and it begins again empty. At most
// kLinkPassCap passes. The address runs from the first "HTTP" in the element
// to the end of the selection, cut before its first double quote, without
// leading or trailing blanks.
LinkSearch find_link(const std::u16string& text, std::size_t sel_start, std::size_t sel_length);

}  // namespace rummix::web
