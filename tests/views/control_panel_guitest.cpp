// The control panel on a real loop in simulation mode: the loop runs on
// simulated ticks and talks to the program's simulator through a real signal
// tree and its group workers.
#include "PanelFixture.h"
#include "RecordedMessages.h"
#include "ViewsGuiSupport.h"

#include "plot/plotLayerXY.h"
#include "plot/plotStaticWindow.h"
#include "views/ValueFormats.h"
#include "views/ui/ControlPanel.h"
#include "views/ui/ExtendedSpinCtrlDouble.h"
#include "views/ui/TraceSetupFrame.h"

#include "core/ModifiedEvent.h"

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Puts one ControlPanel into the base fixture's frame and offers the steps the tests repeat. The
// fixture itself is the panel's host, so a test steers the panel through the base's members: it
// sets selected or simulation and then calls RefreshFromLoop. What the panel writes collects in a
// record that TakeWrites returns and empties, so a test that compares a whole list has to empty
// the record first.
class ControlPanelOnTheSimulator : public PanelOnTheSimulator
{
protected:
    ControlPanelOnTheSimulator()
    {
        // The frame is the panel's parent and destroys it with itself, so nothing here deletes the
        // panel.
        panel = new ControlPanel(frame, wxID_ANY, *this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        Settle();
        // The loop is selected after the window is up. Tests call RefreshFromLoop themselves to
        // make the panel take it over, and the first one then finds the hand-over writes in the
        // record.
        selected = loop_.get();
    }

    // Controls are found by window name, so renaming one in the panel breaks these lookups. The
    // numbers in the names carry no order of meaning: 2 is the setpoint, 3 the output and 4 the
    // disturbance Ext2.
    ExtendedSpinCtrlDouble* Entry(const char* name) { return Named<ExtendedSpinCtrlDouble>(panel, name); }
    ExtendedSpinCtrlDouble* Sp() { return Entry("ID_SPINCTRLDOUBLE2"); }
    ExtendedSpinCtrlDouble* Cv() { return Entry("ID_SPINCTRLDOUBLE3"); }
    ExtendedSpinCtrlDouble* Ext2() { return Entry("ID_SPINCTRLDOUBLE4"); }
    wxWindow* Apply() { return Named(panel, "ID_BUTTON8"); }

    // A mode button pressed, the plant's time until the loop reads the new
    // mode back, and the panel's next refresh.
    std::vector<PanelWrite> RequestMode(const char* button)
    {
        // This refresh and the emptying of the record come first so that a pending hand-over is
        // not counted among the writes of the click.
        panel->RefreshFromLoop();
        TakeWrites();
        Click(Named(panel, button));
        // Taken before time runs on, because the refresh below may add hand-over writes, such as
        // SP_Req on entering PID. Those stay in the record after the return, and a caller that
        // needs an empty one must take them itself.
        std::vector<PanelWrite> requested = TakeWrites();
        Run(3.0);
        panel->RefreshFromLoop();
        return requested;
    }

    void ShowAllTraces()
    {
        // Setting a check box from code sends no event in wxWidgets, so the refresh after the loop
        // is what makes the panel act on the boxes.
        for (int trace = 0; trace < TraceSetupFrame::traceCount; ++trace)
            panel->GetTraceWindow()->GetCheckBox(trace)->SetValue(true);
        panel->RefreshFromLoop();
    }
    bool CurveShown(std::size_t trace) const
    {
        // A trace that has no data layer yet counts as not shown, which also keeps the second call
        // from going through a null pointer.
        return panel->GetPlot()->GetDataLayer(trace) != nullptr && panel->GetPlot()->GetDataLayer(trace)->IsVisible();
    }

    ControlPanel* panel = nullptr;
};

} // namespace

// Walks the modes MAN, PID, QVL and back to MAN. Each change has three stages: the click writes
// requests, the simulator takes them as time runs, and the next refresh reads the mode back and
// opens the matching entry.
TEST_F(ControlPanelOnTheSimulator, ModeButtonsWriteRequestsThatTheSimulatorTakes)
{
    panel->RefreshFromLoop();
    ASSERT_EQ(panel->GetMode(), MAN) << "the simulator starts in manual";
    EXPECT_TRUE(Cv()->IsEnabled());
    EXPECT_FALSE(Sp()->IsEnabled());
    EXPECT_TRUE(Apply()->IsEnabled());
    const std::vector<PanelWrite> handOver = TakeWrites();
    ASSERT_FALSE(handOver.empty());
    // The record holds values as text, here "40.000000", and the last member tells whether the
    // write succeeded.
    EXPECT_EQ(handOver.front(), (PanelWrite{"CV_Out", std::to_string(40.0), true}))
        << "entering MAN hands the live output to CV_Out";
    EXPECT_EQ(Named<wxStaticText>(panel, "ID_STATICTEXT10")->GetLabel(),
              FormatSignalText(loop_->GetSignalValue(PV_In), wxString()));

    using Writes = std::vector<PanelWrite>;
    // Clicked directly and not through RequestMode, to look at the panel between the request and
    // the loop's answer.
    Click(Named(panel, "ID_BBPID"));
    // Comparing the whole list checks the order as well: the other two requests are cleared before
    // the chosen one is set, and nothing else is written.
    EXPECT_EQ(TakeWrites(), (Writes{{"MAN_Req", "false", true}, {"QVL_Req", "false", true}, {"PID_Req", "true", true}}));
    EXPECT_EQ(panel->GetMode(), MAN) << "the buttons follow the loop, not the request";
    Run(3.0);
    EXPECT_EQ(SimulatorMode(), PID);
    panel->RefreshFromLoop();
    EXPECT_EQ(panel->GetMode(), PID);
    EXPECT_TRUE(Sp()->IsEnabled());
    EXPECT_FALSE(Cv()->IsEnabled());
    EXPECT_EQ(TakeWrites().front().role, "SP_Req") << "entering PID hands the live setpoint to SP_Req";

    EXPECT_EQ(RequestMode("ID_BBMPC"),
              (Writes{{"MAN_Req", "false", true}, {"PID_Req", "false", true}, {"QVL_Req", "true", true}}));
    EXPECT_EQ(SimulatorMode(), QVL);
    EXPECT_EQ(panel->GetMode(), QVL);
    // The loop is already in QVL here, so the mode alone does not bring up the curves; the trace
    // check boxes have to be set too.
    for (std::size_t trace = 0; trace < 4; ++trace)
        EXPECT_FALSE(CurveShown(trace)) << "no curve is switched on yet: " << trace;
    ShowAllTraces();
    for (std::size_t trace = 0; trace < 4; ++trace)
        EXPECT_TRUE(CurveShown(trace)) << trace;
    EXPECT_FALSE(Named<wxTextCtrl>(panel, "ID_TEXTCTRL8")->GetValue().empty()) << "control accuracy";
    EXPECT_TRUE(Sp()->IsEnabled());
    EXPECT_FALSE(Cv()->IsEnabled());
    SaveShot(frame, "control_panel_qvl.png");

    EXPECT_EQ(RequestMode("ID_BBMAN"),
              (Writes{{"PID_Req", "false", true}, {"QVL_Req", "false", true}, {"MAN_Req", "true", true}}));
    EXPECT_EQ(SimulatorMode(), MAN);
    EXPECT_EQ(panel->GetMode(), MAN);
    // By now the panel has put live values into entries several times. If that marked them as
    // modified, the next Apply would write values nobody typed.
    for (const char* name : {"ID_SPINCTRLDOUBLE1", "ID_SPINCTRLDOUBLE2", "ID_SPINCTRLDOUBLE3", "ID_SPINCTRLDOUBLE4",
                             "ID_SPINCTRLDOUBLE5"})
        EXPECT_FALSE(Entry(name)->IsModified()) << name << ": values the panel puts in are no edits";
    EXPECT_TRUE(Cv()->IsEnabled());
    EXPECT_FALSE(Sp()->IsEnabled());
    SaveShot(frame, "control_panel_man.png");
}

// Apply goes by the modified mark of each entry: typing sets it, and a successful Apply writes the
// value and clears it.
TEST_F(ControlPanelOnTheSimulator, ApplyWritesTheChangedEntriesOnly)
{
    RequestMode("ID_BBMPC");
    ASSERT_EQ(panel->GetMode(), QVL);
    // Drops the hand-over writes that the last refresh in RequestMode may have left, since the
    // next check expects an empty record.
    TakeWrites();

    Click(Apply());
    EXPECT_TRUE(TakeWrites().empty()) << "nothing changed, nothing written";

    // Two entries are changed but only one write is expected, because Ext2 has no tag. Its arrival
    // is checked in the simulator further down.
    Type(Sp(), 37.5);
    Type(Ext2(), 12.0);
    EXPECT_TRUE(Sp()->IsModified());
    EXPECT_TRUE(Sp()->GetFont().GetWeight() == wxFONTWEIGHT_BOLD) << "a changed entry is bold until applied";
    Click(Apply());
    EXPECT_EQ(TakeWrites(), (std::vector<PanelWrite>{{"SP_Req", std::to_string(37.5), true}}))
        << "the disturbance goes straight into the simulated process, not through a tag";
    EXPECT_FALSE(Sp()->IsModified());
    EXPECT_FALSE(Ext2()->IsModified());
    EXPECT_NE(Sp()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    Run(2.0);
    EXPECT_NEAR(SimulatorSp(), 37.5, 1e-9);
    // SimulatorExt counts from zero: index 1 is Ext2 and index 0 is Ext1.
    EXPECT_NEAR(SimulatorExt(1), 12.0, 1e-9);
    EXPECT_NEAR(SimulatorExt(0), 0.0, 1e-9) << "Ext1 was not changed";

    // While the operator edits an enabled entry the refresh leaves it alone.
    Type(Sp(), 44.0);
    // The live setpoint is 37.5 by now, so a refresh that overwrote the entry would show up as
    // 37.5 in place of 44.0.
    Run(1.0);
    panel->RefreshFromLoop();
    EXPECT_EQ(Sp()->GetValue(), 44.0);
    EXPECT_TRUE(Sp()->IsModified());
}

TEST_F(ControlPanelOnTheSimulator, WritesThatCannotBeMadeAreReportedAndKeepTheTypedValues)
{
    // Loop 2 exists on the diagram but has no output group in the signal
    // tree; its CV reads from the store (a manual output needs the plant's).
    TagData cvIn("CV_In", "", "", 0, TagData::AccessReadable);
    cvIn.value = 30.0;
    cvIn.quality = 100;
    // A quality of 100 and a value give the panel a live output to show for loop 2, so its entry
    // can open in MAN although writes to that loop fail.
    this->store_.Register(2, &cvIn);
    ControllerMPC unwired(2, &host_, "Not wired", ticks_);
    unwired.Start();
    ticks_.WaitUntilParked(2);
    selected = &unwired;
    panel->RefreshFromLoop();
    ASSERT_EQ(panel->GetMode(), MAN);
    // Entering MAN may already have tried a hand-over; those attempts are not part of the click
    // that follows.
    TakeWrites();

    MessageBoxes& dialogs = boxes;
    Click(Named(panel, "ID_BBPID"));
    for (const PanelWrite& write : TakeWrites())
        EXPECT_FALSE(write.written) << write;
    // The click makes several requests, yet one box reports the failure, so the operator does not
    // have to close one for each request.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Find("PID_Req"), wxNOT_FOUND) << dialogs.shown[0];

    Type(Cv(), 55.0);
    Click(Apply());
    // The list of boxes grows over the test, so a size of 2 means exactly one more box for this
    // Apply.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_NE(dialogs.shown[1].Find("CV_Out"), wxNOT_FOUND) << dialogs.shown[1];
    EXPECT_TRUE(Cv()->IsModified()) << "the value did not reach the plant: it stays marked";
    EXPECT_EQ(Cv()->GetValue(), 55.0);

    // Without a loop there is nothing to write to: the entries, Apply and
    // the mode buttons are disabled rather than answering with a box.
    TakeWrites();
    // Takes the loop away from the panel directly; selected still points to it until it is set
    // again below.
    panel->SetController(nullptr);
    EXPECT_EQ(panel->GetMode(), noMode);
    EXPECT_EQ(Named<wxStaticText>(panel, "ID_STATICTEXT10")->GetLabel(), "") << "nothing of a loop no longer shown";
    EXPECT_EQ(Cv()->GetTextValue(), "");
    for (const char* name : {"ID_BBMAN", "ID_BBPID", "ID_BBMPC", "ID_BUTTON8", "ID_SPINCTRLDOUBLE1",
                             "ID_SPINCTRLDOUBLE2", "ID_SPINCTRLDOUBLE3", "ID_SPINCTRLDOUBLE4", "ID_SPINCTRLDOUBLE5"})
        EXPECT_FALSE(Named(panel, name)->IsEnabled()) << name;
    // Still the two boxes from before: losing the loop raises none.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(TakeWrites().empty());
    SaveShot(frame, "control_panel_no_loop.png");
    // A loop shown again opens them by its mode.
    selected = loop_.get();
    panel->RefreshFromLoop();
    EXPECT_TRUE(Named(panel, "ID_BBPID")->IsEnabled());
    EXPECT_TRUE(Apply()->IsEnabled());
    boxes.shown.clear();
    // Undoes the Register above while cvIn still exists.
    this->store_.RemoveLoop(2);
}

TEST_F(ControlPanelOnTheSimulator, OutsideSimulationTheControlsOnlyShow)
{
    // The panel is built anew after the switch, so that it is outside simulation from its
    // constructor on. Destroying the old one also takes it out of the sizer, which is why the new
    // one has to be added.
    simulation = false;
    panel->Destroy();
    panel = new ControlPanel(frame, wxID_ANY, *this);
    frame->GetSizer()->Add(panel, 1, wxEXPAND);
    frame->Layout();
    panel->RefreshFromLoop();
    EXPECT_EQ(panel->GetMode(), MAN);
    for (const char* name : {"ID_BBMAN", "ID_BBPID", "ID_BBMPC", "ID_BUTTON8", "ID_SPINCTRLDOUBLE1",
                             "ID_SPINCTRLDOUBLE2", "ID_SPINCTRLDOUBLE3", "ID_SPINCTRLDOUBLE4", "ID_SPINCTRLDOUBLE5"})
        EXPECT_FALSE(Named(panel, name)->IsEnabled()) << name;
    EXPECT_TRUE(TakeWrites().empty()) << "no hand-over outside simulation";
    // 40.0 is the simulator's starting output, the same value the first test sees handed over to
    // CV_Out.
    EXPECT_NEAR(Cv()->GetValue(), 40.0, 1e-9) << "the disabled entries follow the live values";
    EXPECT_TRUE(Named(panel, "ID_BUTTON4")->IsEnabled()) << "the case viewer opens whenever a loop is shown";
    SaveShot(frame, "control_panel_view_only.png");
}

// Follows the model buttons and the choice through one life of a saved model: learning on, save,
// load, erase refused, erase confirmed. It then selects Ext2 and disables it again.
TEST_F(ControlPanelOnTheSimulator, ModelActionsAndChoiceFollowTheLoopsTuning)
{
    auto* choice = Named<wxChoice>(panel, "ID_CHOICE1");
    wxWindow* save = Named(panel, "ID_BUTTON1");
    wxWindow* load = Named(panel, "ID_BUTTON2");
    wxWindow* erase = Named(panel, "ID_BUTTON3");
    int modified = 0;
    // Command events travel up the parent windows, so the frame hears what the panel sends.
    frame->Bind(ModifiedEventType, [&modified](wxCommandEvent&) { ++modified; });

    panel->RefreshFromLoop();
    EXPECT_EQ(choice->GetCount(), 1u);
    EXPECT_EQ(panel->GetModelKind(), MainModel);
    EXPECT_FALSE(save->IsEnabled()) << "learning is off";
    EXPECT_FALSE(load->IsEnabled()) << "nothing saved yet";
    EXPECT_EQ(panel->GetLedArt(), "ART_LED_GREEN") << "not learning";

    // Learning on and Ext2 enabled, taken over as new tuning.
    ASSERT_TRUE(loop_->OnPropertyChanged("enablelearning", wxVariant(true)));
    ASSERT_TRUE(loop_->OnPropertyChanged("ext2enabled", wxVariant(true)));
    // A command is taken at the loop's next command tick, so time has to run before the refresh
    // can find the second model.
    loop_->Command(CommandNewTuning, 0);
    Run(3.0);
    panel->RefreshFromLoop();
    ASSERT_EQ(choice->GetCount(), 2u);
    // Only enabled disturbances are listed, so a position in the choice is not the number of the
    // disturbance: Ext2 stands at 1 because Ext1 is off.
    EXPECT_EQ(choice->GetString(1), "Ext2");
    EXPECT_TRUE(save->IsEnabled());

    // Save: Load and Erase at once; the loop saves at its next command tick
    // and the refresh then finds the file.
    Click(save);
    // Checked before time runs: the buttons open at the click, ahead of the file that the loop
    // writes later.
    EXPECT_TRUE(load->IsEnabled());
    EXPECT_TRUE(erase->IsEnabled());
    Run(3.0);
    ASSERT_TRUE(loop_->SavedModelExists(MainModel));
    panel->RefreshFromLoop();
    EXPECT_TRUE(load->IsEnabled());
    Click(load);
    // The count covers the whole test so far, so it also shows that neither the tuning changes nor
    // the save was reported as a change of the project.
    EXPECT_EQ(modified, 1) << "a loaded model is a change of the project";
    // Erase asks first: No keeps the saved model; Yes deletes it at the
    // loop's next command tick, which the action log reports.
    {
        // The scripted answer lives in its own block, so the Yes further down starts with a fresh
        // script and record.
        ScriptedDialogs ask;
        ask.Press(wxID_NO);
        Click(erase);
        ASSERT_EQ(ask.shown.size(), 1u);
        EXPECT_EQ(ask.shown[0], "Do you really want to delete the saved Main model of loop 1 from the disk?");
        // No is the default button, so a hasty Enter deletes nothing. The mask leaves out other
        // style bits, such as an icon.
        EXPECT_EQ(ask.styles[0] & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
    }
    EXPECT_TRUE(erase->IsEnabled());
    Run(3.0);
    EXPECT_TRUE(loop_->SavedModelExists(MainModel)) << "No keeps the saved model";
    RecordedActionLog actions;
    {
        ScriptedDialogs ask;
        ask.Press(wxID_YES);
        Click(erase);
    }
    // As with Save, the buttons change at the click, while the file goes only at the loop's
    // command tick.
    EXPECT_FALSE(load->IsEnabled());
    EXPECT_FALSE(erase->IsEnabled());
    Run(3.0);
    EXPECT_FALSE(loop_->SavedModelExists(MainModel));
    ASSERT_FALSE(actions.Rows().empty());
    EXPECT_EQ(actions.Rows().back().text, "LoopID[1] - The saved CV model was deleted.");
    panel->RefreshFromLoop();
    SaveShot(frame, "control_panel_after_erase.png");

    // The Ext2 model: its own figures; not learning, nothing saved.
    choice->SetSelection(1);
    // SetSelection sends no event, so the choice event is made by hand. ProcessEvent handles it
    // before it returns, and the new kind can be read right away.
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
    chosen.SetEventObject(choice);
    chosen.SetInt(1);
    choice->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(panel->GetModelKind(), Ext2Model);
    EXPECT_FALSE(save->IsEnabled());
    EXPECT_EQ(Named<wxTextCtrl>(panel, "ID_TEXTCTRL2")->GetValue(),
              FormatFixed(loop_->GetControlModelGain(Ext2Model), 3));

    // Ext2 disabled while selected: the choice falls back to the main model.
    ASSERT_TRUE(loop_->OnPropertyChanged("ext2enabled", wxVariant(false)));
    loop_->Command(CommandNewTuning, 0);
    Run(3.0);
    panel->RefreshFromLoop();
    EXPECT_EQ(choice->GetCount(), 1u);
    EXPECT_EQ(choice->GetSelection(), 0);
    EXPECT_EQ(panel->GetModelKind(), MainModel);

    // No loop: nothing from a loop is shown.
    panel->SetController(nullptr);
    // With no loop the lamp is off, which keeps it apart from the green of a loop that is not
    // learning.
    EXPECT_EQ(panel->GetLedArt(), "ART_LED_OFF");
    EXPECT_TRUE(Named<wxTextCtrl>(panel, "ID_TEXTCTRL1")->GetValue().empty());
    EXPECT_FALSE(save->IsEnabled());
}
