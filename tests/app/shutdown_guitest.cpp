/*
 * Checks that closing the frame or the project stops running loops before their tree items are
 * destroyed. A test application with a started loop is hung into the frame's tree, and the close
 * must reach its Clear, which ends the loop and sets a flag in the test. One test forces the frame
 * closed while the save fails; the other closes the project from the menu.
 */
#include "ShellFrameFixture.h"

#include "app/ui/ApplicationItem.h"
#include "controller/ControllerMPC.h"
#include "controller/LoopHost.h"
#include "controller/Prompter.h"
#include "core/Filter.h"
#include "core/ModifiedEvent.h"
#include "core/SettingsKeys.h"

#include <wx/treectrl.h>

#include <wx/menu.h>

#include <algorithm>
#include <memory>

namespace
{
// An application as the project tree holds it: its own value store with its
// filtering thread and one started loop whose control thread reads that
// store. Stopping it is the frame's job before the tree goes.
class RunningApplication : public ApplicationItem, public LoopHost, public Prompter
{
public:
    // The loop gets this object as its host and is started in the body, when filter_ is already
    // constructed.
    explicit RunningApplication(bool& cleared) : cleared_(cleared)
    {
        loop_ = std::make_unique<ControllerMPC>(1, this, "Feed pump");
        loop_->Start();
    }
    // Reports an item destroyed without a Clear before it, which the flag alone would not tell.
    ~RunningApplication() override
    {
        EXPECT_EQ(loop_, nullptr) << "the loop was still running when its application was destroyed";
    }

    void Clear() override
    {
        loop_.reset(); // stops and joins the control thread
        // Set after the join, so a true flag means that the control thread has ended.
        cleared_ = true;
    }

    // The host answers without any window: writes succeed, questions get no, and messages are
    // dropped, so the loop cannot add dialogs to those a test counts.
    Filter* GetFilter() override { return &filter_; }
    bool SetTagValue(const wxAny&, int, const wxString&) override { return true; }
    void QueueScriptEvent(ControllerMPC*) override {}
    Prompter& GetPrompter() override { return *this; }

    void ShowMessage(const wxString&, const wxString&, PromptIcon) override {}
    bool AskYesNo(const wxString&, const wxString&) override { return false; }
    void QueueMessage(const wxString&, const wxString&, PromptIcon) override {}
    void QueueQuestion(const wxString&, const wxString&, std::function<void(bool)>) override {}

private:
    // Refers to a local of the test, which outlives the item and can still be read once the frame
    // is gone.
    bool& cleared_;
    Filter filter_;
    // Declared after filter_ and so destroyed before it; the control thread reads that store.
    std::unique_ptr<ControllerMPC> loop_;
};
}

using Shutdown = ShellFrameFixture;

TEST_F(Shutdown, AForcedCloseStopsTheLoopsEvenWhenTheSaveFails)
{
    // A new project, never saved: the save asks for a file.
    Config().Write(SettingsKey::InitialProject.name, 0L);
    Open();
    frame->BeginProject();
    bool cleared = false;
    wxTreeCtrl* tree = frame->GetProjectTree();
    // The tree control owns the item data and deletes it with the item, so the test keeps no
    // pointer.
    tree->AppendItem(tree->GetRootItem(), "Unit 1", 0, -1, new RunningApplication(cleared));
    wxCommandEvent modified(ModifiedEventType, wxID_ANY);
    tree->GetEventHandler()->ProcessEvent(modified);

    // The chosen file lies in a folder that does not exist: the save fails.
    const wxString unwritable = (temp / "gone" / "plant.xml").string();
    std::vector<wxString> chooserTitles;
    frame->SetFileChooser([&](const QuorvelFrame::FileRequest& request) {
        chooserTitles.push_back(request.title);
        return unwritable;
    });
    ScriptedDialogs boxes;
    // Yes answers the save question, and OK closes the error message that follows.
    boxes.Press(wxID_YES).Press(wxID_OK);
    frame->Close(true);
    Settle();
    // The forced close destroys the frame, so the pointer must not be used any more.
    frame = nullptr;

    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0], "The project has not been saved, do you want to save it now?");
    EXPECT_EQ(boxes.styles[0] & wxCANCEL, 0) << "a close that cannot be refused offers no Cancel";
    EXPECT_EQ(chooserTitles, std::vector<wxString>{"Save project"});
    EXPECT_TRUE(boxes.shown[1].StartsWith("There was a problem saving the project\n\n")) << boxes.shown[1];
    EXPECT_TRUE(boxes.shown[1].Contains(unwritable)) << "the reason names the file";
    EXPECT_TRUE(cleared);
}

TEST_F(Shutdown, ClosingTheProjectStopsItsApplicationsAndEmptiesTheTree)
{
    Open();
    bool cleared = false;
    wxTreeCtrl* tree = frame->GetProjectTree();
    tree->AppendItem(tree->GetRootItem(), "Unit 1", 0, -1, new RunningApplication(cleared));
    // Read before the close, because closing clears the path and the last check needs it.
    const wxString project = frame->GetProjectState().GetPath().GetFullPath();

    wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
    frame->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(cleared);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem()), 0u);
    EXPECT_FALSE(tree->IsEnabled());
    EXPECT_FALSE(frame->GetProjectState().IsOpen());
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_CLOSE));
    Settle();
    const std::vector<wxString> lines = OutputLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Closing project '" + project + "'..."), lines.end());
}
