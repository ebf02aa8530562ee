/*
 * Checks the display arithmetic and font choice with fixed numbers and lists of names, so no
 * window or installed font is needed. A percentage typed as text becomes a window size, and from
 * that come the sizes of the parts inside it. The font tests pass in the installed names and look
 * at which one is picked, if any.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/display.h"

using namespace rummix;

// Answers are held between 50 and 99, and halves go to the even number: 62.5 gives 62, 63.5 gives
// 64. Numbers outside -32768 to 32767 are an error rather than being held at 99.
TEST(Display, ScreenPercentFromText) {
    struct Case {
        std::string text;
        int percent;  // 0: the Overflow error
    } cases[] = {
        {"", 50},
        {"30", 50},
        {"50", 50},
        {"75", 75},
        {"99", 99},
        {"100", 99},
        {"120", 99},
        {"abc", 50},
        {"-5", 50},
        {"  80 %", 80},
        {"62.5", 62},
        {"63.5", 64},
        {"1e9", 0},
        {"32767", 99},
        {"-32768", 50},
        {"32768", 0},
        {"40000", 0},
        {std::string(40, '9'), 0},
        {std::string(400, '9'), 0},
    };
    for (const Case& c : cases) {
        const ScreenPercentAnswer a = screen_percent_from_text(c.text);
        // 0 can mark the error cases because no real answer is below 50.
        if (c.percent == 0) {
            EXPECT_EQ(a.error.number, err::Overflow) << c.text;
            EXPECT_EQ(a.error.description, "Overflow");
        } else {
            EXPECT_FALSE(a.error) << c.text;
            EXPECT_EQ(a.percent, c.percent) << c.text;
        }
    }
}

TEST(Display, WindowSizeAndFitting) {
    const WindowSize w = percent_window_size(50, 19200, 15360);
    EXPECT_EQ(w.width, 9600);
    EXPECT_EQ(w.height, 7680);
    // The pad is 4400 lower and 330 narrower than the window: 7680 gives 3280, 9600 gives 9270. A
    // height of 3000 would give -1400, hence the 0 below.
    const FittedSizes f = fitted_sizes(w.width, w.height, kPadOffset);
    EXPECT_EQ(f.pad_height, 3280);
    EXPECT_EQ(f.pad_width, 9270);
    EXPECT_EQ(f.header_width, 9015);
    EXPECT_EQ(f.header_height, 400);
    EXPECT_EQ(fitted_sizes(w.width, w.height, kPadOffsetAtStartUp).pad_height, 3230);
    EXPECT_EQ(fitted_sizes(200, 3000, kPadOffset).pad_height, 0);  // held at 0

    EXPECT_FALSE(resize_rule(9000, 4999));
    const auto at = resize_rule(9000, 5000);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->pad_height, 600);
    EXPECT_EQ(at->pad_width, 8670);
}

TEST(Display, FontPick) {
    const std::vector<std::string> installed{"Arial", "Arial Black", "Courier New", "Arial Narrow",
                                             "DejaVu Sans"};
    // Three installed names contain Arial; the last in the list wins, not the exact one.
    EXPECT_EQ(pick_font(installed, kFaceWords[0]), "Arial Narrow");
    EXPECT_EQ(pick_font(installed, "courier new"), "Courier New");
    EXPECT_FALSE(pick_font(installed, kFaceWords[2]));
    EXPECT_FALSE(pick_font({}, "Arial"));
    EXPECT_EQ(pick_font({"Times New Roman", "LIBERATION TIMES NEW"}, "Times New"), "LIBERATION TIMES NEW");
}

TEST(Display, FacePickFallsBackToInstalledSubstitute) {
    const std::vector<std::string> debian{"DejaVu Sans", "Liberation Mono", "Liberation Sans",
                                          "Liberation Serif"};
    const std::vector<std::string> arial_subs{"Arimo", "Liberation Sans", "Albany"};
    EXPECT_EQ(pick_face(debian, kFaceWords[0], arial_subs), "Liberation Sans");  // first installed one
    // The match ignores case, and the answer keeps the installed spelling.
    EXPECT_EQ(pick_face({"liberation sans"}, kFaceWords[0], arial_subs), "liberation sans");
    // A substitute counts only when no installed name matches the face itself.
    EXPECT_EQ(pick_face({"Arial Narrow", "Liberation Sans"}, kFaceWords[0], arial_subs), "Arial Narrow");
    EXPECT_FALSE(pick_face({"DejaVu Sans"}, kFaceWords[0], arial_subs));  // no substitute installed
    EXPECT_FALSE(pick_face(debian, kFaceWords[2], {}));                   // none known
}
