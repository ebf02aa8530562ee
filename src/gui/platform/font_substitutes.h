#pragma once
// The families the font system (fontconfig) stands in for a family that may
// not be installed, such as "Liberation Sans" for "Arial".
#include <string>
#include <vector>

namespace rummix {

// The families fontconfig's configuration binds strongly to family (its
// metric-compatible aliases), best first, without family itself. The weakly
// bound ones (look-alikes and the generic fallback every name gets) are left
// out: they are not the face asked for. Empty when fontconfig knows none.
std::vector<std::string> font_substitutes(const std::string& family);

}  // namespace rummix
