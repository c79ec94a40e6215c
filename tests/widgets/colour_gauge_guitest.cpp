/*
 * Paints gauges of known size, captures their client area and reads single pixels to check the red
 * to green bar and the black line that marks the value. A subclass counts repaint requests, which
 * shows when the setters treat a new value or range as a change. A gauge made by class name and
 * completed with Create() covers the second way to construct one.
 */
#include "widgets/ColourGauge.h"

#include "WindowShots.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace
{
// Counts the repaints the gauge asks for.
class CountingGauge : public ColourGauge
{
public:
    using ColourGauge::ColourGauge;
    // Forwards after counting, so the gauge still repaints for the capture tests.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        ++refreshes;
        ColourGauge::Refresh(eraseBackground, rect);
    }
    int refreshes = 0;
};

struct GaugeFixture : WindowFixture
{
    wxPanel* panel = new wxPanel(frame);
    // With 101 pixels for a range of 0 to 100, value 50 falls on pixel 50 and the expected columns
    // can be read off directly.
    CountingGauge* horizontal = new CountingGauge(panel, wxID_ANY, 100, wxPoint(10, 10), wxSize(101, 16), wxBORDER_NONE);
    CountingGauge* vertical =
        new CountingGauge(panel, wxID_ANY, 100, wxPoint(150, 10), wxSize(16, 101), long{wxGA_VERTICAL} | wxBORDER_NONE);

    GaugeFixture()
    {
        frame->Show();
        Settle();
    }
    static bool IsBlack(const wxColour& colour) { return Near(colour, *wxBLACK, 10); }

    // Columns (rows) of the bar that the value line covers.
    static std::vector<int> BlackAlong(const wxImage& image, bool isVertical)
    {
        // Samples the middle of the 16 pixel thickness, at 8, along the whole length.
        std::vector<int> black;
        const int length = isVertical ? image.GetHeight() : image.GetWidth();
        for (int i = 0; i < length; ++i)
            if (IsBlack(isVertical ? PixelAt(image, 8, i) : PixelAt(image, i, 8)))
                black.push_back(i);
        return black;
    }
};
}

TEST_F(GaugeFixture, TheBarRunsRedToGreenAndTheLineStandsAtTheValue)
{
    const struct
    {
        int value;
        // The line is three pixels wide and cut at the ends: 0 keeps columns 0 and 1, and 250 is
        // held at 100. Negative values draw no line.
        std::vector<int> lineColumns;
    } cases[] = {{50, {49, 50, 51}}, {0, {0, 1}}, {100, {99, 100}}, {-1, {}}, {-5, {}}, {250, {99, 100}}};
    for (const auto& c : cases) {
        horizontal->SetValue(c.value);
        horizontal->Update();
        Settle();
        const wxImage image = CaptureClient(horizontal);
        ASSERT_EQ(image.GetSize(), wxSize(101, 16));
        EXPECT_EQ(BlackAlong(image, false), c.lineColumns) << "value " << c.value;
        // Without a line the whole bar is visible. Hue uses integer division: column 25 gives 120
        // * 25 / 101 = 29, column 100 gives 118.
        if (c.value < 0) {
            EXPECT_EQ(PixelAt(image, 0, 8), wxColour(255, 0, 0));
            EXPECT_EQ(PixelAt(image, 25, 3), ColourGauge::ValueColour(120 * 25 / 101, 1.0));
            EXPECT_EQ(PixelAt(image, 51, 8), ColourGauge::ValueColour(60, 1.0)) << "yellow in the middle";
            EXPECT_EQ(PixelAt(image, 100, 15), ColourGauge::ValueColour(118, 1.0));
        }
    }
}

TEST_F(GaugeFixture, AVerticalGaugeHasRedAtTheBottomAndGreenAtTheTop)
{
    EXPECT_TRUE(vertical->IsVertical());
    EXPECT_FALSE(horizontal->IsVertical());
    EXPECT_EQ(vertical->GetBestSize(), wxSize(16, 101));
    EXPECT_EQ(horizontal->GetBestSize(), wxSize(101, 16));

    vertical->SetValue(100);
    vertical->Update();
    Settle();
    const wxImage image = CaptureClient(vertical);
    // Hue counts from the bottom, so row 50 is 50 steps up: 120 * 50 / 101 = 59.
    EXPECT_EQ(PixelAt(image, 8, 100), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 8, 50), ColourGauge::ValueColour(120 * 50 / 101, 1.0));
    EXPECT_EQ(BlackAlong(image, true), (std::vector<int>{0, 1})) << "the full value at the very top";
}

TEST_F(GaugeFixture, RangeAndValueStayWithinTheirBoundsAndRepaintOnlyOnChange)
{
    // Drops requests made during set-up.
    horizontal->refreshes = 0;
    horizontal->SetValue(60);
    horizontal->SetValue(60);
    EXPECT_EQ(horizontal->refreshes, 1);
    horizontal->SetValue(-7);
    EXPECT_EQ(horizontal->GetValue(), -1);
    horizontal->SetValue(-1);
    EXPECT_EQ(horizontal->refreshes, 2);

    horizontal->SetValue(90);
    horizontal->SetRange(30);
    // The range has a floor of 50, so 30 becomes 50 and pulls the value of 90 down.
    EXPECT_EQ(horizontal->GetRange(), 50);
    EXPECT_EQ(horizontal->GetValue(), 50) << "lowering the range below the value lowers the value";
    const int before = horizontal->refreshes;
    horizontal->SetRange(10);
    EXPECT_EQ(horizontal->refreshes, before) << "10 is 50 again: no change";
    EXPECT_FALSE(horizontal->AcceptsFocus());

    auto* small = new ColourGauge(panel, wxID_ANY, 30);
    EXPECT_EQ(small->GetRange(), 50);
    EXPECT_EQ(small->GetValue(), 0);
}

TEST_F(GaugeFixture, CanBeMadeByItsClassName)
{
    wxObject* made = wxCreateDynamicObject("ColourGauge");
    auto* gauge = wxDynamicCast(made, ColourGauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_EQ(gauge->GetValue(), 0);
    // Create() gives the gauge its parent, which then owns it, and applies the range floor to 30.
    ASSERT_TRUE(gauge->Create(panel, wxID_ANY, 30, wxDefaultPosition, wxDefaultSize, wxGA_VERTICAL));
    EXPECT_EQ(gauge->GetRange(), 50);
    EXPECT_TRUE(gauge->IsVertical());
    EXPECT_EQ(gauge->GetName(), "control");
}
