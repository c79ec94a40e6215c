// The trace window on its own: its defaults, the colour choice and the
// settings it keeps.
#include "ViewsGuiSupport.h"

#include "views/ui/TraceSetupFrame.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include <optional>

namespace {

// The colour chooser answered by the test.
class ScriptedTraceSetup : public TraceSetupFrame
{
public:
    using TraceSetupFrame::TraceSetupFrame;
    // Left empty, it makes ChooseColour answer as a cancelled dialog does; a colour here counts as
    // the user's pick.
    std::optional<wxColour> answer;
    wxColour offered;

protected:
    std::optional<wxColour> ChooseColour(const wxColour& initial) override
    {
        // Kept so that a test can check that the chooser starts from the trace's present colour.
        offered = initial;
        return answer;
    }
};

wxColour SwatchCentre(wxBitmapButton* button)
{
    // The centre pixel is read, where the border of the swatch cannot disturb the comparison.
    const wxImage image = button->GetBitmap().ConvertToImage();
    return PixelAt(image, image.GetWidth() / 2, image.GetHeight() / 2);
}

struct TraceSetup : WindowFixture
{
    TraceSetup()
    {
        // Bound on the parent frame, so the list records what the parent hears: the trace index
        // carried by each event.
        frame->Bind(TraceColourEventType, [this](wxCommandEvent& event) { changes.push_back(event.GetInt()); });
    }
    // The parent frame deletes the window, so callers must not.
    ScriptedTraceSetup* Make() { return new ScriptedTraceSetup(frame, wxID_ANY, "Trace setup"); }

    std::vector<int> changes;
};

} // namespace

TEST_F(TraceSetup, ColoursAreChosenPerTraceAndKeptForTheNextRun)
{
    ScriptedTraceSetup* traces = Make();
    const std::vector<wxColour> defaults{wxColour(0, 255, 0), wxColour(255, 0, 0), wxColour(0, 255, 255),
                                         wxColour(255, 255, 0)};
    for (int trace = 0; trace < 4; ++trace)
    {
        EXPECT_FALSE(traces->IsTraceChecked(trace)) << "no curve is drawn on a fresh installation";
        EXPECT_EQ(traces->GetColour(trace), defaults[static_cast<std::size_t>(trace)]);
        EXPECT_TRUE(Near(SwatchCentre(traces->GetSwatchButton(trace)), defaults[static_cast<std::size_t>(trace)]));
    }
    // Traces run from 0 to 3; an index on either side gives an invalid colour.
    EXPECT_FALSE(traces->GetColour(4).IsOk());
    EXPECT_FALSE(traces->GetColour(-1).IsOk());

    // Cancelled: nothing changes.
    Click(traces->GetSwatchButton(3));
    EXPECT_EQ(traces->offered, defaults[3]);
    EXPECT_EQ(traces->GetColour(3), defaults[3]);
    EXPECT_TRUE(changes.empty());

    traces->answer = wxColour(0, 0, 255);
    Click(traces->GetSwatchButton(3));
    EXPECT_EQ(traces->GetColour(3), wxColour(0, 0, 255));
    EXPECT_TRUE(Near(SwatchCentre(traces->GetSwatchButton(3)), wxColour(0, 0, 255)));
    EXPECT_EQ(changes, std::vector<int>{3}) << "the parent hears of it at once";
    // SetValue sends no checkbox event, so the tick must be kept without one.
    traces->GetCheckBox(1)->SetValue(true);

    traces->Show();
    SaveShot(traces, "trace_setup_window.png");
    // Destroy may only queue the window for deletion, so Settle comes before the next window is
    // made and reads the kept settings.
    traces->Destroy();
    Settle();

    ScriptedTraceSetup* next = Make();
    EXPECT_EQ(next->GetColour(3), wxColour(0, 0, 255));
    EXPECT_EQ(next->GetColour(0), defaults[0]);
    EXPECT_TRUE(next->IsTraceChecked(1));
    EXPECT_FALSE(next->IsTraceChecked(0));
}
