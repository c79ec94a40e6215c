// The process signal set-up dialog: rows from tags, coupled rows, Apply and
// Cancel, and what it keeps between uses.
#include "simulator/ui/SignalSetup.h"

#include "../widgets/WindowShots.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/TagData.h"
#include "simulator/SignalSetupRules.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include <memory>
#include <vector>

namespace {

// Holds five tags and opens the dialog on them, then drives it through events and not through real
// input, so edits and clicks run the dialog's own handlers.
class SignalSetupTest : public testing::Test
{
protected:
    SignalSetupTest()
    {
        // The order matters: the tests address rows and tags by index, 0 for PV_In, 1 for SP_In, 2
        // for CV_In, 3 for CV_Out and 4 for Ext1_In.
        for (const char* role : {"PV_In", "SP_In", "CV_In", "CV_Out", "Ext1_In"}) {
            tags.push_back(std::make_unique<TagData>(role, wxString("Loop1.") + role, "", 5, 1));
            tags.back()->units = "%";
        }
        tags[0]->description = "Tank level";
        // Only PV_In starts with its filter on, which gives the cell checks one row of each state.
        tags[0]->filteractive = true;
    }
    // The body of a destructor runs before the members go, so the tags still exist while Settle
    // runs.
    ~SignalSetupTest() override { Settle(); }

    // The dialog works on the fixture's own tags, and Apply writes to them. The caller owns the
    // dialog and has to let it go before the fixture ends.
    std::unique_ptr<SignalSetup> Open()
    {
        auto dialog = std::make_unique<SignalSetup>(nullptr, wxID_ANY);
        for (auto& tag : tags)
            dialog->AddSignalRow(*tag);
        dialog->Show();
        Settle();
        return dialog;
    }
    // An in-place edit of a cell, ended as the control ends it: the coupling
    // first, then the control stores the value in the edited row.
    static void Edit(SignalSetup& dialog, unsigned row, unsigned column, const wxVariant& value)
    {
        wxDataViewListCtrl* list = dialog.GetList();
        // The new value travels in the event, because the store still holds the old one while the
        // handlers run.
        wxDataViewEvent done(wxEVT_DATAVIEW_ITEM_EDITING_DONE, list, list->GetColumn(column), list->RowToItem(row));
        done.SetValue(value);
        list->GetEventHandler()->ProcessEvent(done);
        // Only the edited row is written here. A change in a partner row can come only from the
        // dialog's handler.
        dialog.GetStore()->SetValueByRow(value, row, column);
    }
    static void Press(SignalSetup& dialog, int button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button);
        // A click made by hand has no sender, so the button is filled in as a real click would
        // have it.
        click.SetEventObject(dialog.FindWindow(button));
        dialog.FindWindow(button)->GetEventHandler()->ProcessEvent(click);
    }

    // Held by pointer so that a tag keeps its address when the vector grows.
    std::vector<std::unique_ptr<TagData>> tags;
};

} // namespace

TEST_F(SignalSetupTest, RowsShowTheTagsAndTheirFilterCellsFollowTheRow)
{
    auto dialog = Open();
    DerivedListStore& store = *dialog->GetStore();
    ASSERT_EQ(store.GetItemCount(), 5u);
    EXPECT_EQ(store.GetRole(0), "PV_In");
    EXPECT_TRUE(store.IsFilterEnabled(0));
    // PV_In's filter is on and of type 0, which uses the window but not tau.
    EXPECT_TRUE(store.IsEnabledByRow(0, SetupWindow));
    EXPECT_FALSE(store.IsEnabledByRow(0, SetupTau));
    EXPECT_FALSE(store.IsEnabledByRow(3, SetupFilterOn)) << "CV_Out is never filtered";
    EXPECT_FALSE(store.IsEnabledByRow(1, SetupSampleInterval)) << "SP_In's filter is off";
    CaptureClient(dialog.get()).SaveFile(ShotPath("signal_setup.png").string(), wxBITMAP_TYPE_PNG);

    Press(*dialog, wxID_APPLY);
    EXPECT_FALSE(dialog->IsShown()) << "Apply ends the dialog";
    EXPECT_FALSE(dialog->IsModified()) << "nothing was changed";
}

TEST_F(SignalSetupTest, CoupledRowsFollowTheirPartnerAndApplyStoresBoth)
{
    auto dialog = Open();
    dialog->SpFollowsPv()->SetValue(true);
    // The handler passes the 200 on to SP_In's row during this event, and Apply then stores both
    // rows in their tags.
    Edit(*dialog, 0, SetupMaximum, wxVariant(200.0));
    Edit(*dialog, 2, SetupUnits, wxVariant("kg/h")); // CV_In: its box is clear
    Press(*dialog, wxID_APPLY);
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_EQ(tags[0]->maximum, 200);
    EXPECT_EQ(tags[1]->maximum, 200) << "SP_In follows PV_In";
    EXPECT_EQ(tags[2]->units, "kg/h");
    EXPECT_EQ(tags[3]->units, "%") << "CV_Out does not follow while its box is clear";
    // Copying to a role without a row reports false and does not add one.
    EXPECT_FALSE(dialog->CopyToSignalRow(wxVariant(1.0), "Ext5_In", SetupMaximum)) << "no such row";
}

TEST_F(SignalSetupTest, CancelWritesNothingButTheDialogKeepsItsBoxesAndPlace)
{
    {
        // The inner scope destroys this dialog before the next one opens, so the ticked box can
        // reach the second dialog only through the configuration.
        auto dialog = Open();
        dialog->CvOutFollowsCvIn()->SetValue(true);
        Edit(*dialog, 2, SetupMinimum, wxVariant(-5.0));
        Press(*dialog, wxID_CANCEL);
        EXPECT_FALSE(dialog->IsModified());
    }
    // Neither the edited CV_In nor the coupled CV_Out may have taken the -5: the coupling changes
    // rows, and only Apply changes tags.
    EXPECT_EQ(tags[2]->minimum, 0);
    EXPECT_EQ(tags[3]->minimum, 0);
    wxConfigBase& config = *AppContext::Get()->GetConfig();
    EXPECT_TRUE(config.ReadBool("CVOutCVIn", false));
    EXPECT_TRUE(config.HasEntry("SignalSetupWidth"));
    auto again = Open();
    EXPECT_TRUE(again->CvOutFollowsCvIn()->GetValue());
    EXPECT_FALSE(again->SpFollowsPv()->GetValue());
}
