/*
 * Puts the family alone into a fontconfig pattern, lets the configuration's match rules extend it,
 * and reads the strongly bound names back in the pattern's order.
 */
#include "gui/platform/font_substitutes.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace rummix {

std::vector<std::string> font_substitutes(const std::string& family) {
    std::vector<std::string> out;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    if (!pattern) return out;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return out;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch;
         ++i) {
        if (value.type != FcTypeString || binding == FcValueBindingWeak) continue;
        // The text belongs to the pattern, which is freed on return, so it is copied here.
        const std::string name(reinterpret_cast<const char*>(value.u.s));
        if (name != family) out.push_back(name);
    }
    return out;
}

}  // namespace rummix
