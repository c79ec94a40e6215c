// The hook's requests on real windows in this process: what the scenarios
// rely on before the program offers a window that needs it (a spin entry, a
// box opened by a button, a file chooser).
#include "ShellGuiSupport.h"
#include "app/testhook/HookCommands.h"
#include "app/testhook/HookDialogs.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <memory>

namespace
{
// Drives real wxWidgets windows inside the test's own process: request lines with tab-separated
// fields go through the hook's parser and runner, and the tests check both the reply and what the
// windows' event handlers recorded. Each fixture builds its windows, binds handlers that write to
// its fields, and destroys the windows at the end. Where a control reacts after the "ok", the test
// pumps the event loop until a field changes; a refusal is read straight from the reply. The
// answer to a modal box is given before the press that opens it.
wxString Ask(const wxString& line)
{
    return RunHookRequest(ParseHookRequest(line));
}

// A small window with one control of each kind the scenarios use, and what
// their handlers saw.
struct Form : testing::Test
{
    // Stays the first member: members are initialised in the order of declaration, and each
    // control below takes this frame as its parent.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Form");
    // Limits 0 to 100 in steps of 0.1, so the 42.5 that the test sets is a value the entry can
    // hold. The last argument is the window name by which requests find the control.
    wxSpinCtrlDouble* spin = new wxSpinCtrlDouble(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                                  wxSP_ARROW_KEYS, 0, 100, 0, 0.1, "setpoint");
    wxChoice* choice = new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                    wxDefaultValidator, "mode");
    wxButton* ask = new wxButton(frame, wxID_ANY, "Ask", wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "ask");
    wxButton* save = new wxButton(frame, wxID_ANY, "Save", wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "save");
    // Outside the entry's range, so no change event can leave this value by itself.
    double spun = -1;
    wxString chosen;
    // No button of the box returns this, which lets the test tell "still open" from Yes, No and
    // Cancel.
    int boxAnswer = wxID_NONE;
    wxString savedTo;
    wxString closeWhileChoosing;

    Form()
    {
        // Comes before any box can open: ShowModal returns only once its box is closed, and no
        // user is there to close it.
        InstallDialogAnswerer();
        choice->Append({"MAN", "PID", "QVL"});
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (wxWindow* control : std::initializer_list<wxWindow*>{spin, choice, ask, save})
            sizer->Add(control);
        frame->SetSizerAndFit(sizer);
        spin->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent& event) { spun = event.GetValue(); });
        choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { chosen = event.GetString(); });
        ask->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // ShowModal runs its own event loop, so the field is written only after the box has
            // closed.
            boxAnswer = wxMessageDialog(frame, "Save changes?", "Quorvel", wxYES_NO | wxCANCEL).ShowModal();
        });
        save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            wxFileDialog chooser(frame, "Save project", "", "", "*.xml", wxFD_SAVE);
            // Asked from a timer that fires long before the answer accepts
            // the chooser: a queued call could wait until it closed.
            wxTimer closeAsked;
            // Runs inside the chooser's modal loop, and the reply is kept for the test to check
            // once the chooser is gone. Bound before the timer starts, so that its single shot is
            // not missed.
            closeAsked.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { closeWhileChoosing = Ask("close"); });
            closeAsked.StartOnce(1);
            // The path is taken on OK alone; after a cancel the field stays empty and the test's
            // wait for it fails.
            if (chooser.ShowModal() == wxID_OK)
                savedTo = chooser.GetPath();
        });
        frame->Show();
    }
    // Destroying the frame takes its child controls along, so they are not deleted one by one.
    ~Form() override { frame->Destroy(); }
};
}

TEST_F(Form, EntriesChoicesButtonsAndTheBoxesTheyOpenAreDrivenAsAUserWould)
{
    EXPECT_EQ(Ask("set\tsetpoint\t42.5"), "ok");
    // 42.5 has an exact binary form, so comparing with == is sound here.
    ASSERT_TRUE(PumpUntil([&] { return spun == 42.5; })) << "the entry's change event carries the value";
    EXPECT_EQ(Ask("value\tsetpoint"), "ok\t42.5");

    EXPECT_EQ(Ask("set\tmode\tQVL"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return chosen == "QVL"; }));
    // The list holds MAN, PID and QVL only; the refusal is the reply itself, so there is nothing
    // to wait for.
    EXPECT_EQ(Ask("set\tmode\tAUTO"), "error\tno choice AUTO");

    // The box opens inside the queued click; the answer given ahead closes it.
    EXPECT_EQ(Ask("answer\tno"), "ok");
    EXPECT_EQ(Ask("press\task"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return boxAnswer != wxID_NONE; }));
    EXPECT_EQ(boxAnswer, wxID_NO);

    const TempDir folder;
    // Only the path matters: the handler records it and writes no file.
    const wxString file = (folder / "project.xml").string();
    EXPECT_EQ(Ask("answerfile\t" + file), "ok");
    EXPECT_EQ(Ask("press\tsave"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return !savedTo.empty(); }));
    EXPECT_EQ(savedTo, file);
    // The main window's close button does nothing while a chooser is open.
    EXPECT_EQ(closeWhileChoosing, "error\ta modal dialog is open");
    // Both boxes in the order they were opened: the message box appears by its message, the file
    // chooser by its title.
    EXPECT_EQ(Ask("answered"), "ok\tSave changes?\tSave project");

    // What a user could not do is refused, and nothing is queued for it.
    save->Disable();
    EXPECT_EQ(Ask("press\tsave"), "error\tdisabled");
    EXPECT_EQ(Ask("press\tmode"), "error\tnot a button");
    EXPECT_EQ(Ask("answer\tmaybe"), "error\tno such button");
}

namespace
{
// A tree in a data view under a toolbar, as the signal tree pane has them.
struct TreeForm : testing::Test
{
    // Requests name the frame, "treeForm"; the toolbar and the tree get no names of their own and
    // are reached through it.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Tree form", wxDefaultPosition, wxSize(400, 300),
                                 wxDEFAULT_FRAME_STYLE, "treeForm");
    wxToolBar* toolbar = new wxToolBar(frame, wxID_ANY);
    wxDataViewTreeCtrl* view = new wxDataViewTreeCtrl(frame, wxID_ANY);
    wxDataViewItem picked;
    int clicked = 0;

    TreeForm()
    {
        // This tool has a short help and no label, the next one a label and no short help, so each
        // way of finding a tool is tested alone.
        toolbar->AddTool(7, "", wxArtProvider::GetBitmapBundle(wxART_NEW, wxART_TOOLBAR), "New tag");
        toolbar->AddTool(8, "Connect", wxArtProvider::GetBitmapBundle(wxART_GO_FORWARD, wxART_TOOLBAR), "");
        toolbar->Realize();
        toolbar->EnableTool(8, false);
        const wxDataViewItem server = view->AppendContainer(wxDataViewItem(), "Server");
        const wxDataViewItem group = view->AppendContainer(server, "LP1_In");
        view->AppendItem(group, "LP1.PV");
        view->AppendItem(group, "LP1.SP");
        // Added after the group with its two tags, so the listing has to come back up a level to
        // reach it.
        view->AppendItem(server, "LP1_Out");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(toolbar, 0, wxEXPAND);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        view->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) { picked = event.GetItem(); });
        // Tool events travel up from the toolbar to its parent, so one handler on the frame sees
        // both tools.
        frame->Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { clicked = event.GetId(); });
        frame->Show();
    }
    ~TreeForm() override { frame->Destroy(); }
};
}

TEST_F(TreeForm, TreeItemsAreListedReadPickedAndToolsClicked)
{
    // Parents come before their children, and each path repeats the names above it, joined by "/".
    EXPECT_EQ(Ask("items\ttreeForm"), "ok\tServer\tServer/LP1_In\tServer/LP1_In/LP1.PV\tServer/LP1_In/LP1.SP\tServer/LP1_Out");
    EXPECT_EQ(Ask("item\ttreeForm\tServer/LP1_In/LP1.SP"), "ok\tLP1.SP");
    EXPECT_EQ(Ask("item\ttreeForm\tServer/LP9"), "error\tno item Server/LP9");

    // Picked inside a collapsed branch: opened, selected, and the selection event seen at once.
    EXPECT_EQ(Ask("pick\ttreeForm\tServer/LP1_In/LP1.PV"), "ok");
    // Read without pumping events first: the selection handler must have run before the reply
    // came.
    EXPECT_EQ(view->GetItemText(picked), "LP1.PV");
    EXPECT_EQ(view->GetItemText(view->GetSelection()), "LP1.PV");

    EXPECT_EQ(Ask("tool\ttreeForm\tNew tag"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return clicked == 7; })) << "found by its short help";
    EXPECT_EQ(Ask("tool\ttreeForm\tConnect"), "error\tdisabled") << "found by its label";
    EXPECT_EQ(Ask("tool\ttreeForm\tPrint"), "error\tno tool Print");
}

namespace
{
// Two windows with an OK button each, one with a plain tree and a radio box.
struct Chooser : testing::Test
{
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "Other");
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Chooser");
    // The root is hidden, so the paths in requests begin at "Local servers".
    wxTreeCtrl* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE, wxDefaultValidator, "servers");
    wxRadioBox* logon = nullptr;
    wxString chosen;
    wxString logonChosen;
    int pressedIn = 0; // 1 this window's OK, 2 the other's

    Chooser()
    {
        const wxString choices[] = {"Anonymous", "Username/password", "Issued Token"};
        logon = new wxRadioBox(frame, wxID_ANY, "Authentication", wxDefaultPosition, wxDefaultSize, 3, choices, 1,
                               wxRA_SPECIFY_COLS, wxDefaultValidator, "logon");
        // Index 2 is "Issued Token", the choice that the test expects to be refused as disabled.
        logon->Enable(2, false);
        const wxTreeItemId root = tree->AddRoot("hidden");
        const wxTreeItemId local = tree->AppendItem(root, "Local servers");
        // The inner call returns the new "UA servers" item, which becomes the parent of "User
        // defined": three levels below the hidden root.
        tree->AppendItem(tree->AppendItem(local, "UA servers"), "User defined");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tree, 1, wxEXPAND);
        sizer->Add(logon);
        sizer->Add(new wxButton(frame, wxID_OK));
        frame->SetSizer(sizer);
        new wxButton(other, wxID_OK);
        tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { chosen = tree->GetItemText(event.GetItem()); });
        logon->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& event) { logonChosen = event.GetString(); });
        // Both windows use the same button id, so each frame has its own handler and the number
        // tells which was pressed.
        frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pressedIn = 1; }, wxID_OK);
        other->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pressedIn = 2; }, wxID_OK);
        other->Show();
        frame->Show();
    }
    ~Chooser() override
    {
        // Neither frame is the other's parent, so each needs its own call.
        frame->Destroy();
        other->Destroy();
    }
};
}

TEST_F(Chooser, TreeItemsAreChosenRadioButtonsSetAndControlsFoundInTheirWindow)
{
    EXPECT_EQ(Ask("choose\tservers\tLocal servers/UA servers/User defined"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return chosen == "User defined"; })) << "the selection event, as a click raises it";
    EXPECT_EQ(Ask("choose\tservers\tLocal servers/DA servers"), "error\tno item Local servers/DA servers");

    EXPECT_EQ(Ask("set\tlogon\tUsername/password"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return logonChosen == "Username/password"; }));
    EXPECT_EQ(Ask("value\tlogon"), "ok\tUsername/password");
    EXPECT_EQ(Ask("set\tlogon\tIssued Token"), "error\tdisabled");

    // Both windows have an OK button: the title says which.
    EXPECT_EQ(Ask("press\tChooser > OK"), "ok") << "the stock label's mnemonic left out";
    ASSERT_TRUE(PumpUntil([&] { return pressedIn == 1; }));
    EXPECT_EQ(Ask("press\tOther > OK"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return pressedIn == 2; }));
    // The window exists but has no such button; the reply repeats the whole target, title
    // included.
    EXPECT_EQ(Ask("press\tChooser > Cancel"), "error\tno window Chooser > Cancel");
}
