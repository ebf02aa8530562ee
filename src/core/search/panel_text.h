#pragma once
// The texts of a run's progress beside the status line (search_run.h's
// status_text): the four status-bar panels and the status line STOP leaves.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/search/search_run.h"

namespace rummix::search {

// Panels 1 to 4: "Lines: n", "%Done: p", "Time: t", "Found: n".
std::array<std::string, 4> panel_texts(const Status& s);

// STOP: the status line as shown, followed by the lines found so far.
std::string stop_status_text(std::string_view shown, std::int64_t lines_found);

}  // namespace rummix::search
