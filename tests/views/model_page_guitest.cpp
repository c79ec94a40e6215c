/*
 * Drives the model page in a real frame: zoom buttons are clicked through synthetic events and
 * read back from the plot's axes, and values are set and read back from the fields. Each test
 * builds its own page in the fixture's frame. The second test also saves a picture of the page,
 * which is only checked for being written.
 */
#include "../widgets/WindowShots.h"
#include "plot/plotAxis.h"
#include "plot/plotStaticWindow.h"
#include "views/ui/ModelPanel.h"
#include "widgets/ArtProvider.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <cmath>

namespace {

struct ModelPageTest : WindowFixture
{
    ModelPanel* Build(const wxString& name)
    {
        // A local static, so the art provider is pushed once per process and not again for each
        // test. It has to be in place before the panel is created.
        static const bool pushed = [] {
            wxArtProvider::Push(new ArtProvider);
            return true;
        }();
        (void)pushed;
        auto* page = new ModelPanel(frame, wxID_ANY, name);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(640, 260);
        frame->Show();
        frame->Layout();
        Settle();
        return page;
    }
    static void Click(ModelPanel* page, wxWindowID id)
    {
        // Goes straight to the button's handler, so it also reaches a disabled button. The id must
        // exist on the page, as the lookup is not checked.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(page->FindWindow(id));
        page->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }
    static bool Enabled(ModelPanel* page, wxWindowID id) { return page->FindWindow(id)->IsEnabled(); }
};

} // namespace

TEST_F(ModelPageTest, ZoomStepsThroughTheLevelsAndStopsAtTheEnds)
{
    ModelPanel* page = Build("CV");
    plotAxis* x = page->GetPlot()->GetAxis(0);
    plotAxis* y = page->GetPlot()->GetAxis(1);
    EXPECT_EQ(x->GetRangeMax(), 100.0);
    EXPECT_EQ(y->GetRangeMin(), -1.5);
    for (wxWindowID id : {ModelPanel::ID_XZOOM_OUT, ModelPanel::ID_XZOOM_IN, ModelPanel::ID_YZOOM_OUT,
                          ModelPanel::ID_YZOOM_IN})
        EXPECT_TRUE(Enabled(page, id));

    // Both axes start at level 2. The ranges fit 200 / level and 3 / level, so level 3 gives
    // 66.67, cut to 66, and 1.0.
    Click(page, ModelPanel::ID_XZOOM_IN);
    Click(page, ModelPanel::ID_YZOOM_IN);
    EXPECT_EQ(x->GetRangeMax(), 66.0); // whole samples
    EXPECT_EQ(y->GetRangeMin(), -1.0);
    EXPECT_EQ(y->GetRangeMax(), 1.0);

    Click(page, ModelPanel::ID_XZOOM_IN);
    Click(page, ModelPanel::ID_XZOOM_IN);
    EXPECT_EQ(page->GetZoom().XLevel(), 5);
    EXPECT_FALSE(Enabled(page, ModelPanel::ID_XZOOM_IN));
    EXPECT_EQ(x->GetRangeMax(), 40.0);
    // Two steps lead from level 3 to level 1; the third must leave it there.
    for (int i = 0; i < 3; ++i)
        Click(page, ModelPanel::ID_YZOOM_OUT);
    EXPECT_EQ(page->GetZoom().YLevel(), 1);
    EXPECT_FALSE(Enabled(page, ModelPanel::ID_YZOOM_OUT));
    EXPECT_EQ(y->GetRangeMax(), 3.0);
}

TEST_F(ModelPageTest, ValuesAreClampedAndTheCurvesDrawn)
{
    ModelPanel* page = Build("Ext1");
    std::vector<double> model(200);
    std::vector<double> estimate(200);
    for (std::size_t i = 0; i < model.size(); ++i)
    {
        const double t = static_cast<double>(i);
        model[i] = 1.0 - std::exp(-t / 25.0);
        estimate[i] = i < 10 ? 0.0 : 1.0 - std::exp(-(t - 10.0) / 20.0);
    }
    page->SetValues(12.5, -2000.0, 3.25, 20.0, 0.0, 42, 1.0, model, estimate);
    const auto values = page->GetFieldValues();
    EXPECT_DOUBLE_EQ(values[MODEL_FIELD_DELTA], 12.5);
    // -2000 comes back as the lower limit of -1000, and the zero duration as 0.1.
    EXPECT_DOUBLE_EQ(values[MODEL_FIELD_DELTA_PV], -1000.0);
    EXPECT_DOUBLE_EQ(values[MODEL_FIELD_DURATION], 0.1);
    EXPECT_EQ(page->GetUpdatesText(), "42");
    EXPECT_EQ(page->GetGainText(), FormatModelGain(1.0));
    for (int f = 0; f < MODEL_FIELD_COUNT; ++f)
        EXPECT_TRUE(page->GetField(static_cast<ModelField>(f))->IsEnabled());

    // Forces the repaint now, so the picture shows the new curves.
    frame->Refresh();
    frame->Update();
    Settle();
    const wxImage shot = CaptureClient(page);
    EXPECT_TRUE(shot.SaveFile(ShotPath("model_page.png").string(), wxBITMAP_TYPE_PNG));
}
