// The tag and group dialogs: what they show for a record, what they store,
// and what they refuse.
#include "PanelTestSupport.h"

#include "connectivity/ui/GroupProperties.h"
#include "connectivity/ui/TagProperties.h"
#include "core/GroupData.h"
#include "core/TagData.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>

namespace {

// The spelling matters: a tag whose role differs only in case is shown, and later stored, as it is
// written here.
const std::vector<wxString> InputRoles{"PV_In", "SP_In", "CV_In", "WD_In", "QVL_CV_Max"};

// A dialog shown modeless, so that OK runs the dialog's own checks.
template <class Dialog>
class ShownDialog
{
public:
    // The dialog is created hidden. A test fills it and calls Show itself before it presses OK.
    template <class... Args>
    explicit ShownDialog(Args&&... args) : dialog(new Dialog(std::forward<Args>(args)...))
    {
    }
    // Destroy deletes a top-level window later, not at once, so Settle follows it. The pointer
    // must not be used after this.
    ~ShownDialog()
    {
        dialog->Destroy();
        Settle();
    }
    // Presses OK; true when the dialog accepted it and closed.
    bool PressOk()
    {
        // The event is built by hand and handled before ProcessEvent returns, so the result can be
        // read from IsShown at once. A dialog that was never shown would count as accepted. After
        // an accepted OK the dialog is only hidden, so GetData still works.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->GetEventHandler()->ProcessEvent(ok);
        return !dialog->IsShown();
    }
    Dialog* dialog;
};

std::unique_ptr<TagData> Tag(const char* role, int datatype, int access = 1)
{
    return std::make_unique<TagData>(role, "Loop1.PV", "Process value", datatype, access);
}

} // namespace

// Data type 3 is Int32, for which the dialog offers no filter. The record comes in with its filter
// on, so the box shows something other than what is stored: the dialog counts as modified before
// any edit, and GetData writes the flag back as false.
TEST(TagPropertiesGui, AnIntegerTagShowsOnlyItsGeneralFieldsAndStoresNoFilter)
{
    ShownDialog<TagProperties> shown(nullptr, wxID_ANY, ServerData(SERVER_DA, "Da", ""), InputRoles);
    auto tag = Tag("WD_In", 3);
    tag->filteractive = true;
    shown.dialog->SetData(*tag);
    shown.dialog->Show();
    Settle();
    wxWindow& dialog = *shown.dialog;
    EXPECT_FALSE(Named<wxSpinCtrlDouble>(dialog, "ID_SPINCTRLDOUBLE3")->IsShown());
    EXPECT_FALSE(Named<wxTextCtrl>(dialog, "ID_TEXTCTRL3")->IsShown()) << "no unit";
    EXPECT_TRUE(Named<wxTextCtrl>(dialog, "ID_TEXTCTRL4")->IsShown()) << "the description stays";
    auto* filter = Named<wxCheckBox>(dialog, "ID_CHECKBOX1");
    EXPECT_FALSE(filter->GetValue());
    EXPECT_FALSE(filter->IsEnabled());
    EXPECT_EQ(Named<wxChoice>(dialog, "ID_CHOICE1")->GetStringSelection(), "Int32");
    EXPECT_TRUE(shown.dialog->IsModified()) << "the stored filter flag shows cleared";
    CaptureClient(shown.dialog).SaveFile(ShotPath("tag_properties_integer.png").string(), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(shown.PressOk());
    shown.dialog->GetData(*tag);
    EXPECT_FALSE(tag->filteractive);
    EXPECT_EQ(tag->datatype, 3);
}

// The record is untidy on purpose. The role matches the list without regard to case, and access 5
// is binary 101: bit 1 shows as RO, and only that bit is stored again, as 1.
TEST(TagPropertiesGui, AFloatingPointTagShowsRangesAndItsFilterChoice)
{
    ShownDialog<TagProperties> shown(nullptr, wxID_ANY, ServerData(SERVER_UA, "Ua", "opc.tcp://x"), InputRoles);
    auto tag = Tag("pv_in", 9, 5); // role spelt differently, access with a stray bit
    tag->filteractive = true;
    shown.dialog->SetData(*tag);
    shown.dialog->Show();
    Settle();
    wxWindow& dialog = *shown.dialog;
    EXPECT_EQ(Named<wxChoice>(dialog, "ID_CHOICE3")->GetStringSelection(), "PV_In");
    EXPECT_EQ(Named<wxChoice>(dialog, "ID_CHOICE2")->GetStringSelection(), "RO");
    // Two digits are needed to keep 0.25 intact; with one digit the control would round it, and OK
    // would change a time nobody edited.
    EXPECT_EQ(Named<wxSpinCtrlDouble>(dialog, "ID_SPINCTRLDOUBLE3")->GetDigits(), 2u);
    auto* kind = Named<wxChoice>(dialog, "ID_CHOICE4");
    kind->SetSelection(1);
    // SetSelection sends no event, so the choice event is sent by hand. Without it the dialog
    // would not learn of the new filter kind and would not switch the Tau and window fields.
    wxCommandEvent chosen(wxEVT_CHOICE, kind->GetId());
    chosen.SetEventObject(kind);
    kind->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_TRUE(Named<wxSpinCtrlDouble>(dialog, "ID_SPINCTRLDOUBLE1")->IsEnabled()) << "FO Tau";
    EXPECT_FALSE(Named<wxSpinCtrl>(dialog, "ID_SPINCTRL1")->IsEnabled()) << "MA Window";
    Settle();
    CaptureClient(shown.dialog).SaveFile(ShotPath("tag_properties.png").string(), wxBITMAP_TYPE_PNG);

    EXPECT_TRUE(shown.PressOk());
    shown.dialog->GetData(*tag);
    EXPECT_EQ(tag->GetConfiguration(), "PV_In") << "the listed spelling";
    EXPECT_EQ(tag->access, 1);
    // The stored filter is the index of the selected entry, here 1.
    EXPECT_EQ(tag->filter, 1);
    EXPECT_EQ(tag->sampleinterval, 0.25) << "times keep their hundredths";
    EXPECT_EQ(tag->tau, 0.25);
}

TEST(TagPropertiesGui, OkIsRefusedWhileARangeIsEmptyTheWindowTooSmallOrNoRoleChosen)
{
    const struct
    {
        const char* what;
        const char* role;
        // Runs on the shown dialog just before OK is pressed, so each row starts from valid values
        // and breaks one rule.
        std::function<void(wxWindow&)> edit;
        const char* message; // empty: accepted
    } cases[] = {
        {"as shown", "PV_In", [](wxWindow&) {}, ""},
        {"maximum at the minimum", "PV_In",
         [](wxWindow& d) { Named<wxSpinCtrlDouble>(d, "ID_SPINCTRLDOUBLE4")->SetValue(0); },
         "The maximum must be above the minimum."},
        {"learning range reversed", "PV_In",
         [](wxWindow& d) {
             // The learning range becomes 60 to 40, while the tag's own range stays valid, so only
             // the learning message may appear.
             Named<wxSpinCtrlDouble>(d, "ID_SPINCTRLDOUBLE5")->SetValue(60);
             Named<wxSpinCtrlDouble>(d, "ID_SPINCTRLDOUBLE6")->SetValue(40);
         },
         "The learning maximum must be above the learning minimum."},
        {"moving average over no sample", "PV_In",
         [](wxWindow& d) {
             // The filter is switched on together with the empty window, so the window of 0
             // samples belongs to a filter in use.
             Named<wxCheckBox>(d, "ID_CHECKBOX1")->SetValue(true);
             Named<wxSpinCtrl>(d, "ID_SPINCTRL1")->SetValue(0);
         },
         "The moving-average window must hold at least one sample."},
        {"a role outside the list", "Other", [](wxWindow&) {}, "Choose the tag's identifier."},
    };
    for (const auto& c : cases) {
        // A new dialog for each row keeps one row's edits out of the next.
        ShownDialog<TagProperties> shown(nullptr, wxID_ANY, ServerData(SERVER_SIM, "Sim", ""), InputRoles);
        // The tag is a temporary that is gone after this statement, so the dialog must not refer
        // to it later.
        shown.dialog->SetData(*Tag(c.role, 5));
        shown.dialog->Show();
        c.edit(*shown.dialog);
        // The answer has to be queued before PressOk: the refusal message is modal and would
        // otherwise wait for a user. A row with an empty message queues nothing, as no message is
        // due.
        ScriptedDialogs dialogs;
        if (*c.message)
            dialogs.Press(wxID_OK);
        EXPECT_EQ(shown.PressOk(), !*c.message) << c.what;
        if (*c.message) {
            // The whole list is compared, so a second message after the first would fail too.
            EXPECT_EQ(dialogs.shown, std::vector<wxString>{c.message}) << c.what;
        }
    }
}

// The loop and the typed name are joined only in GetData: entry 1 of the loops 2 and 4 is "4",
// which with "Feed" gives "LP4_Feed".
TEST(GroupPropertiesGui, ANewGroupTakesTheChosenLoopAndFreeName)
{
    ShownDialog<GroupProperties> shown(nullptr);
    shown.dialog->SetupNewGroup("Input Group", true, {2, 4});
    shown.dialog->Show();
    Settle();
    EXPECT_EQ(shown.dialog->LoopChoice()->GetStrings(), (wxArrayString{2, std::vector<wxString>{"2", "4"}.data()}));
    EXPECT_TRUE(shown.dialog->LoopChoice()->IsEnabled());
    // SetValue of a text control does send a text event, unlike ChangeValue, so the OK button
    // follows the name without a hand-made event.
    shown.dialog->NameText()->SetValue("");
    EXPECT_FALSE(shown.dialog->FindWindow(wxID_OK)->IsEnabled());
    shown.dialog->NameText()->SetValue("Feed");
    EXPECT_TRUE(shown.dialog->FindWindow(wxID_OK)->IsEnabled());
    shown.dialog->LoopChoice()->SetSelection(1);
    CaptureClient(shown.dialog).SaveFile(ShotPath("group_properties.png").string(), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(shown.PressOk());
    GroupData group("", "");
    shown.dialog->GetData(group);
    EXPECT_EQ(group.GetName(), "LP4_Feed");
    EXPECT_TRUE(group.input);
    // Typed as the manual names groups: the name typed is the name kept.
    shown.dialog->NameText()->SetValue("LP4_In");
    // The prefix is already in the typed name, so it must not be added again: the result is
    // "LP4_In" and not "LP4_LP4_In".
    shown.dialog->GetData(group);
    EXPECT_EQ(group.GetName(), "LP4_In");
}

TEST(GroupPropertiesGui, AnExistingGroupKeepsItsLoopAndANameWithoutLoopIsNotBoundToOne)
{
    {
        ShownDialog<GroupProperties> shown(nullptr);
        // The name is split for display into loop 3 and "Outputs", and GetData joins both again.
        // The loop choice holds that one entry and is disabled, so editing cannot move the group
        // to another loop.
        GroupData group("LP3_Outputs", "Valve", false, 500, 1, true, false);
        shown.dialog->SetData(group);
        EXPECT_FALSE(shown.dialog->IsModified());
        EXPECT_EQ(shown.dialog->LoopChoice()->GetCount(), 1u);
        EXPECT_EQ(shown.dialog->LoopChoice()->GetString(0), "3");
        EXPECT_FALSE(shown.dialog->LoopChoice()->IsEnabled());
        EXPECT_EQ(shown.dialog->NameText()->GetValue(), "Outputs");
        auto* active = Named<wxCheckBox>(*shown.dialog, "ID_CHECKBOX1");
        active->SetValue(false);
        // SetValue on a check box sends no event, and the dialog marks itself modified only when
        // it hears of the change.
        wxCommandEvent toggled(wxEVT_CHECKBOX, active->GetId());
        toggled.SetEventObject(active);
        active->GetEventHandler()->ProcessEvent(toggled);
        EXPECT_TRUE(shown.dialog->IsModified());
        shown.dialog->GetData(group);
        EXPECT_EQ(group.GetName(), "LP3_Outputs");
        EXPECT_FALSE(group.active);
        EXPECT_EQ(group.scanrate, 500);
    }
    ShownDialog<GroupProperties> shown(nullptr);
    // This name has no LP prefix. The loop list must stay empty and the note must show, because
    // falling back to a first loop would store the group as "LP1_Inputs".
    GroupData stray("Inputs", "", true);
    shown.dialog->SetData(stray);
    EXPECT_TRUE(shown.dialog->NoLoopNote()->IsShown());
    shown.dialog->Show();
    Settle();
    CaptureClient(shown.dialog).SaveFile(ShotPath("group_properties_no_loop.png").string(), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(shown.dialog->LoopChoice()->GetCount(), 0u);
    shown.dialog->GetData(stray);
    EXPECT_EQ(stray.GetName(), "Inputs") << "not renamed to loop 1";
}
