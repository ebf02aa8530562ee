// The value rules of the file processing options dialog.
#include <gtest/gtest.h>

#include "core/search/processing_options.h"

using namespace rummix;

TEST(ProcessingOptions, OptionBoxChanges) {
    struct Case {
        const char* text;
        std::optional<int> value;
        std::optional<bool> spacing_save, interval_save;
    } cases[] = {
        {"7", 7, true, true},
        {"0", 0, false, true},  // a spacing of 0 cannot be saved; an interval of 0 can
        {"", 0, false, true},   // no number reads as 0
        {"abc", 0, false, true},
        {"-3", -3, std::nullopt, true},  // a negative spacing leaves its button alone
        {"2.5", 2, true, true},          // halves round to even
        {"3.5", 4, true, true},
        {"32767", 32767, true, true},
        {"32768", std::nullopt, false, false},  // beyond the 16-bit setting: refused
        {"-32769", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        const OptionBoxChange spacing = csv_spacing_change(c.text);
        const OptionBoxChange interval = status_interval_change(c.text);
        EXPECT_EQ(spacing.value, c.value) << c.text;
        EXPECT_EQ(interval.value, c.value) << c.text;
        EXPECT_EQ(spacing.save_enabled, c.spacing_save) << c.text;
        EXPECT_EQ(interval.save_enabled, c.interval_save) << c.text;
    }
}

TEST(ProcessingOptions, ValuesOnClose) {
    EXPECT_EQ(csv_spacing_on_ok(0), 5);
    EXPECT_EQ(csv_spacing_on_ok(3), 3);
    EXPECT_EQ(csv_spacing_on_ok(-2), -2);
    EXPECT_EQ(status_interval_on_close(0), 50);
    EXPECT_EQ(status_interval_on_close(1), 1);
    EXPECT_EQ(status_interval_on_close(-1), -1);
}
