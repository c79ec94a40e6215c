/*
 * Checks on a real display that stored window rectangles are applied, cut down to the work area,
 * or replaced by centring when they are off screen or incomplete. Each geometry test stores values
 * under a tag of its own, restores them onto the fixture's frame and compares the frame's
 * resulting bounds. The theme test applies settings in sequence, and its expectations depend on
 * the preference left by the step before.
 */
#include "widgets/ThemeSetting.h"
#include "widgets/WindowGeometry.h"

#include "WindowShots.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>

namespace
{
struct GeometryFixture : WindowFixture
{
    GeometryFixture() { frame->SetSize(300, 200); }

    // One pixel of tolerance absorbs the integer halving of odd sizes. The index is written 0u
    // because a plain 0 could equally convert to wxDisplay's window pointer parameter.
    bool IsCentred() const
    {
        const wxPoint centre = wxDisplay(0u).GetClientArea().GetPosition() + wxDisplay(0u).GetClientArea().GetSize() / 2;
        const wxRect rect = frame->GetRect();
        return std::abs(rect.x + rect.width / 2 - centre.x) <= 1 && std::abs(rect.y + rect.height / 2 - centre.y) <= 1;
    }
};
}

TEST_F(GeometryFixture, AStoredRectangleOnTheDisplayIsApplied)
{
    auto* first = new wxFrame(nullptr, wxID_ANY, "First", wxPoint(100, 120), wxSize(420, 260));
    ASSERT_TRUE(StoreWindowRect(*first, "GeometryTest"));
    first->Destroy();

    EXPECT_TRUE(RestoreWindowRect(*frame, "GeometryTest"));
    EXPECT_EQ(frame->GetRect(), wxRect(100, 120, 420, 260));
}

TEST_F(GeometryFixture, ARectangleFromALargerScreenIsCutDownToThisOnesWorkArea)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect larger(area.x + 200, area.y + 100, area.width + 600, area.height + 400);
    ASSERT_TRUE(WriteWindowRect("Larger", larger));
    EXPECT_TRUE(RestoreWindowRect(*frame, "Larger"));
    EXPECT_EQ(frame->GetRect(), area);

    // Only the position kept: the window's own size is moved inside.
    PlaceOnScreen(*frame, wxRect(area.GetRight() - 50, area.GetBottom() - 40, 300, 200));
    // GetRight() and GetBottom() name the last pixel inside, hence the + 1: in a 1024 x 768 area
    // at the origin, the requested x of 973 becomes 1023 + 1 - 300 = 724.
    EXPECT_EQ(frame->GetRect(), wxRect(area.GetRight() + 1 - 300, area.GetBottom() + 1 - 200, 300, 200));
}

TEST_F(GeometryFixture, ARectangleOffEveryDisplayOrIncompleteCentresTheWindow)
{
    ASSERT_TRUE(WriteWindowRect("Gone", wxRect(-5000, -4000, 300, 200)));
    EXPECT_FALSE(RestoreWindowRect(*frame, "Gone"));
    EXPECT_TRUE(IsCentred());
    EXPECT_EQ(frame->GetSize(), wxSize(300, 200));

    // Only the position stored: a dialog that keeps its position alone.
    ConfigManager& settings = *AppContext::Get()->GetConfig();
    settings.Write("HalfLeft", 10L);
    settings.Write("HalfTop", 10L);
    // Moves the frame off the centre where the previous restore left it; otherwise the next
    // IsCentred() would pass even if nothing moved.
    frame->SetPosition(wxPoint(0, 0));
    EXPECT_FALSE(RestoreWindowRect(*frame, "Half"));
    EXPECT_TRUE(IsCentred());

    const wxRect partly(-20, -20, 300, 200); // a window a little over the edge is still found
    EXPECT_TRUE(LiesOnPresentDisplay(partly));
    EXPECT_FALSE(LiesOnPresentDisplay(wxRect(-5000, -4000, 300, 200)));
}

TEST(ThemeSetting, LightAndDarkSetTheToolkitsPreferenceOtherValuesLeaveIt)
{
    // The order matters: 2 is tried while dark is on and -3 while it is off, so a value that
    // forced either state would be noticed.
    const struct
    {
        long theme;
        bool dark;
    } steps[] = {{1, true}, {2, true}, {0, false}, {-3, false}, {1, true}};
    for (const auto& step : steps) {
        ApplyThemeSetting(step.theme);
        EXPECT_EQ(ThemePrefersDark(), step.dark) << step.theme;
    }
}
