/*
 * Builds the panel and STOP texts by plain concatenation: the line counts go through
 * std::to_string, while percent and elapsed are appended as they stand.
 */
#include "core/search/panel_text.h"

namespace rummix::search {

std::array<std::string, 4> panel_texts(const Status& s) {
    return {"Lines: " + std::to_string(s.lines_searched), "%Done: " + s.percent, "Time: " + s.elapsed,
            "Found: " + std::to_string(s.lines_found)};
}

std::string stop_status_text(std::string_view shown, std::int64_t lines_found) {
    return std::string(shown) + "    Lines Found:   " + std::to_string(lines_found);
}

}  // namespace rummix::search
