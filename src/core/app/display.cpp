/*
 * Works out display sizes and font choices from plain values, with no window at hand. A typed
 * percent goes through screen_percent_from_text before percent_window_size can use it, resize_rule
 * guards fitted_sizes, and pick_face falls back on substitutes when pick_font finds nothing.
 */
#include "core/app/display.h"

#include <algorithm>
#include <cmath>

#include "core/base/text.h"

namespace rummix {

ScreenPercentAnswer screen_percent_from_text(std::string_view text) {
    ScreenPercentAnswer out;
    const double rounded = std::nearbyint(leading_number(text));
    // Tested before the cast, because converting a double outside int's range is undefined; the
    // negated form also rejects NaN. 32767.5 rounds to 32768 and overflows.
    if (!(rounded >= -32768 && rounded <= 32767)) {
        out.error = Error::of(err::Overflow);
        return out;
    }
    out.percent = std::clamp(static_cast<int>(rounded), 50, 99);
    return out;
}

WindowSize percent_window_size(int screen_percent, int screen_width, int screen_height) {
    return {static_cast<int>(std::lround(screen_percent / 100.0 * screen_width)),
            static_cast<int>(std::lround(screen_percent / 100.0 * screen_height))};
}

FittedSizes fitted_sizes(int window_width, int window_height, int pad_offset) {
    FittedSizes f;
    f.pad_height = std::max(0, window_height - pad_offset);
    f.pad_width = std::max(0, window_width - 330);
    // Taken from the pad width already held at 0: a window 500 wide gives pad 170 and header 0.
    f.header_width = std::max(0, f.pad_width - 255);
    f.header_height = 400;
    return f;
}

std::optional<FittedSizes> resize_rule(int window_width, int window_height) {
    if (window_height < kMinFittedWindowHeight) return std::nullopt;
    return fitted_sizes(window_width, window_height, kPadOffset);
}

std::optional<std::string> pick_font(const std::vector<std::string>& installed, std::string_view word) {
    const std::string wanted = ascii_lower(word);
    std::optional<std::string> kept;
    for (const std::string& f : installed)
        if (ascii_lower(f).find(wanted) != std::string::npos) kept = f;
    return kept;
}

std::optional<std::string> pick_face(const std::vector<std::string>& installed, std::string_view word,
                                     const std::vector<std::string>& substitutes) {
    if (auto face = pick_font(installed, word)) return face;
    for (const std::string& s : substitutes)
        for (const std::string& f : installed)
            if (ascii_lower(f) == ascii_lower(s)) return f;
    return std::nullopt;
}

}  // namespace rummix
