#include "ShellFrameFixture.h"

#include "core/ModifiedEvent.h"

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

using CommandChannel = ShellFrameFixture;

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
    Open();
    bool gone = false;
    frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame)
            gone = true;
        event.Skip();
    });
    ASSERT_TRUE(Send(socket, "CLOSE"));
    ASSERT_TRUE(PumpUntil([&] { return gone; })) << "the window did not close";
    frame = nullptr;
    EXPECT_FALSE(std::filesystem::exists(socket.ToStdString())) << "the socket goes with the window";
}

TEST_F(CommandChannel, MaximizeBringsTheWindowBack)
{
    Open();
    frame->Hide();
    ASSERT_TRUE(Send(socket, "MAXIMIZE"));
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShown(); }));
    EXPECT_FALSE(frame->IsIconized());
}
