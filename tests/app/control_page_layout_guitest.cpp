// The "Control" page as the main window shows it in its messages pane, at the
// window's first size and on a 1024 x 768 screen: every control has its own
// room, and what the pane cannot hold is reached by scrolling, never cut or
// drawn over another control.
#include "ShellFrameFixture.h"

#include "../views/LayoutFaults.h"
#include "app/ShellLayout.h"
#include "views/ui/ControlPanel.h"

#include <wx/notebook.h>

#include <string>

namespace
{
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}
} // namespace

using ControlPage = ShellFrameFixture;

TEST_F(ControlPage, HasRoomForEveryControlAtTheFirstSizeAndOnASmallScreen)
{
    Open();
    ASSERT_NE(frame->GetControlPanel(), nullptr);
    frame->GetMessagesNotebook()->SetSelection(0);
    ControlPanel& panel = *frame->GetControlPanel();

    struct Case
    {
        const char* shot;
        wxSize size; // empty: the size the window first opened at
    };
    const wxSize first = frame->GetSize();
    for (const Case& c : {Case{"control_page_first_size.png", first}, Case{"control_page_1024x768.png", {1024, 768}}})
    {
        SCOPED_TRACE(c.shot);
        frame->SetSize(c.size);
        frame->GetPaneManager().Update();
        Settle();
        frame->UpdateStatus();
        Settle();
        const wxSize page = panel.GetClientSize();
        const wxSize needed = panel.GetSizer()->GetMinSize();
        EXPECT_GE(page.y, needed.y) << "the pane is tall enough for the page's controls";
        EXPECT_EQ(LayoutFaults(&panel), std::vector<std::string>{}) << Joined(LayoutFaults(&panel));
        EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath(c.shot).string(), wxBITMAP_TYPE_PNG));
    }
}
