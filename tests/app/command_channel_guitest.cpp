#include "ShellFrameFixture.h"

#include "core/ModifiedEvent.h"

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <sys/stat.h>

namespace
{
// Another program on the desktop sending a command, as a process of its own.
bool Send(const wxString& socket, const wxString& command)
{
    Child sender(wxString::Format("%s %s %s", QUORVEL_SEND, socket, command));
    return sender.Started() && sender.WaitForEnd() && sender.Status() == 0;
}
}

struct CommandChannel : ShellFrameFixture
{
    bool gone = false; // the main window has been destroyed

    void OpenWatched()
    {
        Open();
        frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == frame)
                gone = true;
            event.Skip();
        });
    }
};

TEST_F(CommandChannel, ListensOnAPrivateSocketOnly)
{
    Open();
    ASSERT_EQ(frame->GetIpcServer()->GetPath(), socket);
    struct stat info{};
    ASSERT_EQ(stat(socket.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "nobody but the user may connect";
}

TEST_F(CommandChannel, CloseAsksAboutAModifiedProjectAndCancelKeepsTheProgram)
{
    Open();
    wxCommandEvent modified(ModifiedEventType, wxID_ANY);
    frame->GetProjectTree()->GetEventHandler()->ProcessEvent(modified);
    ASSERT_TRUE(frame->GetProjectState().IsModified());

    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_CANCEL);
        ASSERT_TRUE(Send(socket, "CLOSE"));
        ASSERT_TRUE(PumpUntil([&] { return !boxes.shown.empty(); })) << "the close never asked";
        Settle();
        EXPECT_EQ(boxes.shown[0], "The project has not been saved, do you want to save it now?");
    }
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->IsTimerRunning());

    // Commands that are not exactly ours change nothing.
    for (const char* other : {"close", "MAXIMIZE\\ ", "QUIT"})
        ASSERT_TRUE(Send(socket, other));
    Settle();
    EXPECT_TRUE(frame->IsShown());
}

TEST_F(CommandChannel, CloseEndsAnUnmodifiedProgramAsItsCloseButtonWould)
{
    OpenWatched();
    ASSERT_TRUE(Send(socket, "CLOSE"));
    ASSERT_TRUE(PumpUntil([&] { return gone; })) << "the window did not close";
    frame = nullptr;
    EXPECT_FALSE(std::filesystem::exists(socket.ToStdString())) << "the socket goes with the window";
}

// A close sent while a dialog is open (a file chooser, a question) would
// destroy the window inside the handler that opened the dialog: it is not
// carried out, as the close button does nothing then, and the log says so.
TEST_F(CommandChannel, CloseWhileADialogIsOpenLeavesTheProgramAndTheDialogAsTheyAre)
{
    OpenWatched();
    bool sent = false;
    bool stayed = false;
    bool dialogDone = false;
    frame->CallAfter([&] {
        wxDialog dialog(frame, wxID_ANY, "Export configuration");
        dialog.CallAfter([&] {
            sent = Send(socket, "CLOSE");
            Settle();
            stayed = !gone && frame->IsShown() && !frame->IsBeingDeleted() && dialog.IsModal();
            dialog.EndModal(wxID_CANCEL);
        });
        dialog.ShowModal();
        dialogDone = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return dialogDone; }));
    EXPECT_TRUE(sent);
    ASSERT_TRUE(stayed) << "the window closed under the dialog";
    Settle();
    ASSERT_FALSE(gone);
    EXPECT_TRUE(frame->IsShown());
    const std::string log = ProgramLogText();
    EXPECT_NE(log.find("The program was not closed: a dialog is open"), std::string::npos) << log;

    // With the dialog gone, the next close is carried out.
    ASSERT_TRUE(Send(socket, "CLOSE"));
    ASSERT_TRUE(PumpUntil([&] { return gone; })) << "the window did not close";
    frame = nullptr;
}

TEST_F(CommandChannel, MaximizeBringsTheWindowBack)
{
    Open();
    frame->Hide();
    ASSERT_TRUE(Send(socket, "MAXIMIZE"));
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShown(); }));
    EXPECT_FALSE(frame->IsIconized());
}
