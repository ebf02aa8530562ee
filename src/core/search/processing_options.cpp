/*
 * Turns option flags and box text into settings through functions that share no state. Both change
 * functions take their value from option_box_value, and the two closing functions replace a 0 that
 * it accepted.
 */
#include "core/search/processing_options.h"

#include "core/base/text.h"

namespace rummix {

std::string processing_mode_text(bool sentence_mode, bool csv_mode, bool auto_detect) {
    std::string text = "Mode: Text Normal";
    if (csv_mode && auto_detect) text = "Mode: CSV/Auto";
    if (!csv_mode && !sentence_mode && auto_detect) text = "Mode: Text/Auto";
    if (csv_mode && !auto_detect) text = "Mode: CSV";
    if (sentence_mode) text = "Mode: Sentence";
    return text;
}

std::optional<int> option_box_value(std::string_view text) {
    const double v = leading_number(text);
    // Checked before rounding so that a huge (or infinite) value never reaches
    // the integer conversion.
    if (!(v >= -32769.0 && v <= 32768.0)) return std::nullopt;
    const long long n = round_half_even(v);
    // Halves go to even, so 32767.5 passes the first check but rounds to 32768 and is refused
    // here, while -32768.5 rounds to -32768 and is kept.
    if (n < -32768 || n > 32767) return std::nullopt;
    return static_cast<int>(n);
}

OptionBoxChange csv_spacing_change(std::string_view text) {
    // The button state starts as false, which is what 0 and refused text keep.
    OptionBoxChange c{option_box_value(text), false};
    if (c.value && *c.value < 0) c.save_enabled.reset();
    if (c.value && *c.value > 0) c.save_enabled = true;
    return c;
}

OptionBoxChange status_interval_change(std::string_view text) {
    const std::optional<int> value = option_box_value(text);
    return {value, value.has_value()};
}

int csv_spacing_on_ok(int spacing) { return spacing == 0 ? 5 : spacing; }

int status_interval_on_close(int interval) { return interval == 0 ? 50 : interval; }

}  // namespace rummix
