/*
 * Converts result bytes to display UTF-8, then to a QString.
 */
#include "gui/search/display_text.h"

namespace rummix {

QString display_text(std::string_view bytes) {
    std::string utf8;
    append_display_utf8(utf8, bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace rummix
