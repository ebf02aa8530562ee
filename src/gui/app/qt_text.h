#pragma once
// The engine's texts are UTF-8 bytes; the windows show them as QStrings.
#include <QString>
#include <string_view>

namespace rummix {

// UTF-8 bytes as a QString (an invalid sequence shows as U+FFFD).
inline QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace rummix
