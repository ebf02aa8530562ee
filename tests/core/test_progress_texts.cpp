// What a run shows of its progress: the clock behind the elapsed time, the
// status-bar panels and the status line STOP leaves.
#include <gtest/gtest.h>

#include "core/base/day_clock.h"
#include "core/search/panel_text.h"

using namespace rummix;

TEST(DayClock, CountsOnPastMidnight) {
    struct Case {
        const char* what;
        std::vector<double> readings, times;
    } cases[] = {
        {"within a day", {100, 100.5, 200}, {100, 100.5, 200}},
        {"past midnight", {86399.5, 0.25, 1.0}, {86399.5, 86400.25, 86401.0}},
        {"two midnights", {86000, 40000, 86399, 10}, {86000, 126400, 172799, 172810}},
        {"clock set back a little", {500, 499, 501}, {500, 500, 501}},
        {"back by less than half a day is no midnight", {50000, 10000}, {50000, 50000}},
    };
    for (const Case& c : cases) {
        DayClock clock;
        for (std::size_t i = 0; i < c.readings.size(); ++i)
            EXPECT_DOUBLE_EQ(clock.next(c.readings[i]), c.times[i]) << c.what << ", reading " << i;
    }
}

TEST(ProgressTexts, PanelsAndStop) {
    search::Status s;
    s.lines_searched = 5000000000;
    s.lines_found = 12;
    s.percent = "37";
    s.elapsed = "0.05";
    const std::array<std::string, 4> panels = search::panel_texts(s);
    EXPECT_EQ(panels[0], "Lines: 5000000000");
    EXPECT_EQ(panels[1], "%Done: 37");
    EXPECT_EQ(panels[2], "Time: 0.05");
    EXPECT_EQ(panels[3], "Found: 12");
    // Before the first update the percent and time are empty.
    EXPECT_EQ(search::panel_texts(search::Status{})[1], "%Done: ");

    EXPECT_EQ(
        search::stop_status_text(search::status_text(s), 13),
        "SEARCH STATUS:     Lines Searched:  5000000000     %Done: 37    Time: 0.05    Lines Found:   13");
    EXPECT_EQ(search::stop_status_text("", 0), "    Lines Found:   0");
}
