#pragma once
// Result bytes as window text: the display form of search/result_text.h.
#include <QString>
#include <string_view>

#include "core/search/result_text.h"

namespace rummix {

QString display_text(std::string_view bytes);

}  // namespace rummix
