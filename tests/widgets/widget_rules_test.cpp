// The arithmetic of the building blocks, without a window.
#include "widgets/ColourGauge.h"
#include "widgets/DataViewSpinDoubleRenderer.h"
#include "widgets/PowerTabArt.h"
#include "widgets/WindowGeometry.h"

#include "TempDir.h"
#include "core/ConfigManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ContrastRule, FollowsTheAccessibilityGuidelines)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05), so white and black give 1.05 / 0.05 = 21 in
    // either argument order.
    EXPECT_FLOAT_EQ(ContrastRatio(*wxWHITE, *wxBLACK), 21.0f);
    EXPECT_FLOAT_EQ(ContrastRatio(*wxBLACK, *wxWHITE), 21.0f);
    EXPECT_FLOAT_EQ(ContrastRatio(wxColour(76, 123, 209), wxColour(76, 123, 209)), 1.0f);
    const struct
    {
        wxColour colour;
        float luminance;
    } cases[] = {{*wxBLACK, 0.0f},
                 {*wxWHITE, 1.0f},
                 {wxColour(255, 0, 0), 0.2126f},
                 {wxColour(0, 255, 0), 0.7152f},
                 {wxColour(0, 0, 255), 0.0722f},
                 {wxColour(10, 10, 10), 10.0f / 255.0f / 12.92f}, // the linear part below 0.03928
                 {wxColour(128, 128, 128), 0.2158605f}};
    for (const auto& c : cases)
        EXPECT_NEAR(RelativeLuminance(c.colour), c.luminance, 1e-5) << c.colour.GetAsString().ToStdString();
    // Mid grey on white just misses the 4.5 a caption needs.
    EXPECT_LT(ContrastRatio(wxColour(128, 128, 128), *wxWHITE), 4.5f);
    // 118 gives 1.05 / 0.2312, about 4.54, and 119 would give about 4.48, so this is the lightest
    // grey that passes on white.
    EXPECT_GT(ContrastRatio(wxColour(118, 118, 118), *wxWHITE), 4.5f);
}

TEST(ColourGaugeColours, RunFromRedThroughYellowToGreen)
{
    // Channels are cut off, not rounded: hue 30 gives 255 * 30 / 60 = 127.5 and is expected as
    // 127. The two ends of the hue range differ: -20 is held at red instead of wrapping to 340,
    // which would add blue 85. Brightness is limited to 0..1, so 2.0 looks like 1.0 and -1.0 is
    // black.
    const struct
    {
        int hue;
        double brightness;
        unsigned char r, g, b;
    } cases[] = {
        {0, 1.0, 255, 0, 0},     {30, 1.0, 255, 127, 0}, {60, 1.0, 255, 255, 0}, {90, 1.0, 127, 255, 0},
        {119, 1.0, 4, 255, 0},   {120, 1.0, 0, 255, 0},  {180, 1.0, 0, 255, 255}, {240, 1.0, 0, 0, 255},
        {300, 1.0, 255, 0, 255}, {359, 1.0, 255, 0, 4},
        {-20, 1.0, 255, 0, 0},   // below 0 is red
        {400, 1.0, 255, 170, 0}, // above 359 wraps: 40
        {60, 0.5, 127, 127, 0},  {60, 2.0, 255, 255, 0}, {60, -1.0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const wxColour colour = ColourGauge::ValueColour(c.hue, c.brightness);
        EXPECT_EQ(colour, wxColour(c.r, c.g, c.b)) << "hue " << c.hue << " at " << c.brightness << " gives "
                                                   << colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
        EXPECT_EQ(colour.Alpha(), wxALPHA_OPAQUE);
    }
}

TEST(SpinDoubleFormat, ShowsFixedOrMagnitudeDependentDecimalsWithoutTrailingZeroes)
{
    // With -1 the number of decimals follows the magnitude: 1.234567 keeps four, 12.34567 three
    // and 123456.7 none.
    const DataViewSpinDoubleRenderer automatic(-100000, 100000, -1);
    const DataViewSpinDoubleRenderer oneDecimal(0, 100, 1);
    // Zeroes go only after the decimal point, so 100 stays whole while -9.99999 rounds to -10.0000
    // and shows as -10. 31.62 and 31.63 lie on either side of 10^1.5, where a rounded logarithm
    // steps from 1 to 2. 1234.56 is outside oneDecimal's range and is still formatted as it is.
    const struct
    {
        const DataViewSpinDoubleRenderer& renderer;
        double value;
        const char* text;
    } cases[] = {
        {automatic, 2.5, "2.5"},         {automatic, 100, "100"},         {automatic, 512.5, "512.5"},
        {automatic, 5000, "5000"},       {automatic, 1.234567, "1.2346"}, {automatic, 0, "0"},
        {automatic, -9.99999, "-10"},    {automatic, 31.62, "31.62"},     {automatic, 31.63, "31.63"},
        {automatic, 12.34567, "12.346"}, {automatic, 123456.7, "123457"}, {oneDecimal, 2.26, "2.3"},
        {oneDecimal, 2.0, "2"},          {oneDecimal, 1234.56, "1234.6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.renderer.FormatValue(c.value), c.text) << c.value;
    EXPECT_FALSE(automatic.FormatValue(std::numeric_limits<double>::infinity()).empty());
}

TEST(SpinDoubleIncrement, IsFivePercentOfTheSpanToTwoDecimalsAtMostOneHundred)
{
    // A span of 0.1 gives 0.005, which rounds up to 0.01, but 0.09 gives 0.0045 and rounds to 0,
    // so a zero increment is an expected result for small spans. 5000 would give 250 and is
    // capped.
    const struct
    {
        double span;
        double increment;
    } cases[] = {{100, 5}, {1, 0.05}, {0.1, 0.01}, {0.09, 0}, {0.05, 0}, {5000, 100}, {200000, 100}, {30, 1.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DataViewSpinDoubleRenderer::IncrementForSpan(c.span), c.increment) << c.span;
}

namespace
{
struct GeometryFixture : testing::Test
{
    // Must stay declared before store, whose initialiser takes both paths from it; destruction
    // runs in reverse, so the folder also outlives the manager.
    TempDir folder;
    ConfigManager store{
        SettingsFiles{wxString((folder / "user.conf").string()), wxString((folder / "machine.conf").string())}};
};
}

TEST_F(GeometryFixture, WrittenRectanglesComeBackUnderTheirOwnKeys)
{
    ASSERT_TRUE(WriteWindowRect(store, "ScriptEditor", wxRect(-20, 35, 640, 480)));
    EXPECT_EQ(store.ReadLong("ScriptEditorLeft", 0), -20);
    EXPECT_EQ(store.ReadLong("ScriptEditorTop", 0), 35);
    EXPECT_EQ(store.ReadLong("ScriptEditorWidth", 0), 640);
    EXPECT_EQ(store.ReadLong("ScriptEditorHeight", 0), 480);
    wxRect rect;
    ASSERT_TRUE(ReadWindowRect(store, "ScriptEditor", rect));
    EXPECT_EQ(rect, wxRect(-20, 35, 640, 480));

    // Opened while store is still alive, so the values must be readable through a second manager
    // without the first being destroyed.
    const ConfigManager reopened(
        SettingsFiles{wxString((folder / "user.conf").string()), wxString((folder / "machine.conf").string())});
    wxRect again;
    ASSERT_TRUE(ReadWindowRect(reopened, "ScriptEditor", again));
    EXPECT_EQ(again, rect);
}

TEST_F(GeometryFixture, AnIncompleteRectangleIsNeverPartlyApplied)
{
    const wxRect callers(1, 2, 3, 4);
    // Shorter rows are padded with null pointers, which the inner loop skips; the empty first row
    // stores no key at all.
    const char* stored[][4] = {{}, {"Left"}, {"Left", "Top"}, {"Left", "Top", "Width"}, {"Top", "Width", "Height"}};
    for (const auto& keys : stored) {
        // Without this, keys would pile up from row to row: Left from an earlier row and Top,
        // Width and Height from the last would form a complete rectangle.
        store.DeleteAll();
        for (const char* key : keys)
            if (key)
                store.Write(wxString("NewTag") + key, 99L);
        wxRect rect = callers;
        EXPECT_FALSE(ReadWindowRect(store, "NewTag", rect));
        EXPECT_EQ(rect, callers);
    }
}

TEST(FitIntoArea, ShrinksToTheWorkAreaThenMovesInsideAndLeavesAFittingRectangleAlone)
{
    const wxRect small(0, 0, 1024, 768);
    const wxRect offset(100, 30, 1500, 970); // a work area below a panel, right of a dock
    // The size is limited first, because a rectangle larger than the area cannot be moved inside
    // it. {500, 300, 1067, 700} in 1024 x 768 becomes 1024 wide and keeps its height of 700, then
    // moves to x = 0 and y = 768 - 700 = 68. In the offset area the far edges are 100 + 1500 =
    // 1600 and 30 + 970 = 1000, so a 200 x 200 window ends at 1400, 800.
    const struct
    {
        const char* what;
        wxRect area;
        wxRect stored;
        wxRect fitted;
    } cases[] = {
        {"fits: kept as stored", small, {10, 20, 500, 400}, {10, 20, 500, 400}},
        {"fills the area exactly", small, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        {"main window from a 1600 x 1000 screen", small, {0, 0, 1600, 1000}, {0, 0, 1024, 768}},
        {"too large and off to the right", small, {500, 300, 1067, 700}, {0, 68, 1024, 700}},
        {"right and bottom edges out", small, {900, 650, 400, 300}, {624, 468, 400, 300}},
        {"left and top edges out", small, {-50, -20, 400, 300}, {0, 0, 400, 300}},
        {"wider only", small, {-300, 100, 2000, 300}, {0, 100, 1024, 300}},
        {"inside an offset area", offset, {0, 0, 400, 300}, {100, 30, 400, 300}},
        {"larger than an offset area", offset, {1400, 900, 1600, 1000}, {100, 30, 1500, 970}},
        {"at the offset area's far corner", offset, {1500, 900, 200, 200}, {1400, 800, 200, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxRect fitted = FitIntoArea(c.stored, c.area);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_TRUE(c.area.Contains(fitted));
    }
}
