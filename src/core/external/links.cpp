#include "core/external/links.h"

#include <algorithm>

#include "core/base/text.h"

namespace rummix::web {

namespace {

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// Whether needle (upper-case ASCII) occurs at p, letters in any case.
bool at(const std::u16string& text, std::size_t p, std::u16string_view needle) {
    if (p + needle.size() > text.size()) return false;
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (upper(text[p + i]) != needle[i]) return false;
    return true;
}

std::size_t find_ci(const std::u16string& text, std::u16string_view needle, std::size_t from,
                    std::size_t below) {
    for (std::size_t p = from; p < below; ++p)
        if (at(text, p, needle)) return p;
    return std::u16string::npos;
}

// The first place at or after a start where a tag begins. The walk only ever
// moves its start back, so each move looks at the characters it adds and no
// pass reads the selection again: the 3000 passes stay quick on a full window.
class FirstTag {
public:
    FirstTag(const std::u16string& text, std::u16string_view tag) : text_(text), tag_(tag) {}

    // Whether the selection (start, length) holds the whole tag.
    bool within(std::size_t start, std::size_t length) {
        if (!known_ || start > from_) {
            pos_ = find_ci(text_, tag_, start, text_.size());
        } else if (start < from_) {
            std::size_t earlier = find_ci(text_, tag_, start, from_);
            if (earlier != std::u16string::npos) pos_ = earlier;
        }
        known_ = true;
        from_ = start;
        return pos_ != std::u16string::npos && pos_ + tag_.size() <= start + length;
    }

private:
    const std::u16string& text_;
    std::u16string_view tag_;
    bool known_ = false;
    std::size_t from_ = 0;
    std::size_t pos_ = std::u16string::npos;
};

}  // namespace

bool links_followed_for(const std::string& source_path) {
    return ascii_upper(source_path).find("HTM") != std::string::npos;
}

LinkSearch find_link(const std::u16string& text, std::size_t sel_start, std::size_t sel_length) {
    LinkSearch r;
    const std::size_t n = text.size();
    std::size_t start = std::min(sel_start, n);
    std::size_t length = std::min(sel_length, n - start);
    std::size_t step = 10;
    FirstTag end_tag(text, u"</A>"), start_tag(text, u"<A");

    for (int passes = 1;; ++passes) {
        r.sel_start = start;
        r.sel_length = length;
        if (passes >= kLinkPassCap) {
            r.outcome = LinkSearch::PassCapReached;
            return r;
        }
        if (!end_tag.within(start, length)) {
            length = std::min(length + 10, n - start);
            continue;
        }
        if (start_tag.within(start, length)) break;
        if (start == 0) return r;
        if (start < 10) step = 1;
        start -= step;
        length = 0;
    }

    const std::u16string selected = text.substr(start, length);
    if (find_ci(selected, u"HREF", 0, selected.size()) == std::u16string::npos) return r;
    const std::size_t http = find_ci(selected, u"HTTP", 0, selected.size());
    if (http == std::u16string::npos) return r;
    std::u16string address = selected.substr(http);
    // Cut before the first double quote: no quote is left to strip after it.
    address = address.substr(0, address.find(u'"'));
    const std::size_t first = address.find_first_not_of(u' ');
    const std::size_t last = address.find_last_not_of(u' ');
    address = first == std::u16string::npos ? std::u16string() : address.substr(first, last - first + 1);
    r.outcome = LinkSearch::Found;
    r.address = address;
    return r;
}

}  // namespace rummix::web
