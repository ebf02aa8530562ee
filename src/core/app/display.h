#pragma once
// Display preferences that need no window: the screen-size answer of the
// Inter_active dialog, the window size a screen percent gives, the sizes that
// keep the results window and the header bar fitted to the main window, the
// screen font picked for a face item, and the tables behind the colour and
// font-size items. Sizes are in twips.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"

namespace rummix {

// The answer typed into Users_Value: the number the text begins with (0 when
// none), rounded half to even as a 16-bit integer takes it, then held to
// 50..99. A number beyond a 16-bit integer gives the Overflow error instead.
struct ScreenPercentAnswer {
    int percent = 0;
    Error error;
};
ScreenPercentAnswer screen_percent_from_text(std::string_view text);

// The main window's size at a screen percent of the screen's size.
struct WindowSize {
    int width = 0;
    int height = 0;
};
WindowSize percent_window_size(int screen_percent, int screen_width, int screen_height);

// The results window and header bar fitted to a main window: the results
// window is the window less 330 wide and less pad_offset high, the header bar
// 255 narrower than it and 400 high. A size below 0 is held at 0.
inline constexpr int kPadOffsetAtStartUp = 4450;
inline constexpr int kPadOffset = 4400;
struct FittedSizes {
    int pad_width = 0;
    int pad_height = 0;
    int header_width = 0;
    int header_height = 0;
};
FittedSizes fitted_sizes(int window_width, int window_height, int pad_offset);

// The resize rule: below 5000 twips of window height nothing changes
// (nullopt); otherwise the sizes fitted with the offset after start-up.
inline constexpr int kMinFittedWindowHeight = 5000;
std::optional<FittedSizes> resize_rule(int window_width, int window_height);

// The face a font item gives: of the installed fonts, in the order given, the
// last whose name contains word (letter case ignored); nullopt when none does.
std::optional<std::string> pick_font(const std::vector<std::string>& installed, std::string_view word);

// The face a face item gives when the font system may stand in for the face:
// pick_font's choice when an installed font holds word; otherwise the first
// of substitutes (the families the font system puts in for the face, best
// first) that is installed; nullopt when neither, so nothing changes.
std::optional<std::string> pick_face(const std::vector<std::string>& installed, std::string_view word,
                                     const std::vector<std::string>& substitutes);

// The words of the three face items: "Screen Font Arial", "Screen Font
// Courier New", "Screen Font Times, New Roman"; and the family each stands
// for, whose substitutes the font system is asked for.
inline constexpr const char* kFaceWords[3] = {"Arial", "Courier New", "Times New"};
inline constexpr const char* kFaceFamilies[3] = {"Arial", "Courier New", "Times New Roman"};

// The four background items, Blue, Green, Orange and Yellow (&H00BBGGRR&).
inline constexpr std::uint32_t kBackgroundItems[4] = {0x00FFFFC0, 0x00C0FFC0, 0x00C0E0FF, 0x00C0FFFF};

// The seven font-size items: the size as the item writes it, and in points.
struct FontSizeItem {
    const char* text;
    double points;
};
inline constexpr FontSizeItem kFontSizeItems[7] = {{"5", 5},   {"6", 6},   {"8.5", 8.5}, {"10", 10},
                                                   {"12", 12}, {"14", 14}, {"16", 16}};

// Where a failure of the screen percent dialog is reported: its OK button,
// and the Enter key in its box.
inline constexpr const char* kInterActiveOkLocation = "Inter_Active Ok Click";
inline constexpr const char* kInterActiveKeyLocation = " Inter_active Users_value";

}  // namespace rummix
