// The "Control" page as the main window shows it in its messages pane, at the
// window's first size and on a 1024 x 768 screen: every control has its own
// room, and what the pane cannot hold is reached by scrolling, never cut or
// drawn over another control; an entry the operator changed, shown bold,
// keeps the room the toolkit needs to draw it.
#include "ShellFrameFixture.h"

#include "../views/LayoutFaults.h"
#include "CaughtToolkitWarnings.h"
#include "app/ShellLayout.h"
#include "controller/ControllerMPC.h"
#include "views/ui/ControlPanel.h"

#include <wx/notebook.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <string>
#include <utility>

namespace
{
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// The width the toolkit asks for seven digits in the font it has taken in:
// it takes in a new font only as it next lays the window out.
int TakenInWidth(wxSpinCtrlDouble* entry)
{
    return entry->GetSizeFromTextSize(entry->GetTextExtent("0000000").x).x;
}

// Gives an entry a value as the operator types one: it shows bold.
void Type(wxSpinCtrlDouble* entry, double value)
{
    entry->SetValue(value);
    wxSpinDoubleEvent typed(wxEVT_SPINCTRLDOUBLE, entry->GetId(), entry->GetValue());
    typed.SetEventObject(entry);
    entry->HandleWindowEvent(typed);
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

    // The operator's values, which show bold (and bold digits are wider),
    // still in their entries' room: the toolkit has what it needs to draw
    // them and warns about nothing.
    const CaughtToolkitWarnings warnings;
    std::vector<std::pair<wxSpinCtrlDouble*, int>> marked;
    for (const char* name : {"ID_SPINCTRLDOUBLE2", "ID_SPINCTRLDOUBLE3", "ID_SPINCTRLDOUBLE1", "ID_SPINCTRLDOUBLE4",
                             "ID_SPINCTRLDOUBLE5"})
    {
        auto* entry = dynamic_cast<wxSpinCtrlDouble*>(wxWindow::FindWindowByName(name, &panel));
        ASSERT_NE(entry, nullptr) << name;
        marked.emplace_back(entry, TakenInWidth(entry));
        Type(entry, 88.888);
        ASSERT_EQ(entry->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << name;
    }
    // The toolkit has laid the page out with the bold entries.
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(marked.begin(), marked.end(),
                           [](const auto& entry) { return TakenInWidth(entry.first) > entry.second; });
    }));
    EXPECT_EQ(warnings.Lines(), std::vector<std::string>{});
    EXPECT_EQ(LayoutFaults(&panel), std::vector<std::string>{}) << Joined(LayoutFaults(&panel));
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("control_page_bold_values.png").string(),
                                                   wxBITMAP_TYPE_PNG));
}


// A loop whose SP spans -100000 to 100000 needs a wider entry than one of
// 0 to 100: the entry widens as the page shows the new range, so that the
// operator's longest value, bold, is drawn without a toolkit warning.
TEST_F(ControlPage, AnEntryWidensForALongerRange)
{
    Open();
    frame->GetMessagesNotebook()->SetSelection(0);
    ControlPanel& panel = *frame->GetControlPanel();
    ControllerMPC* loop = frame->GetSelectedController();
    ASSERT_NE(loop, nullptr);
    auto* entry = dynamic_cast<wxSpinCtrlDouble*>(wxWindow::FindWindowByName("ID_SPINCTRLDOUBLE2", &panel));
    ASSERT_NE(entry, nullptr);
    const int before = entry->GetSize().x;

    const CaughtToolkitWarnings warnings;
    loop->SetSignalRange("SP_In", -100000.0, 100000.0, -100000.0, 100000.0);
    loop->Command(CommandNewScaling, 0);
    ASSERT_TRUE(PumpUntil([&] {
        double minimum = 0.0;
        double maximum = 0.0;
        loop->GetSignalRange(SP_In, minimum, maximum);
        return minimum == -100000.0;
    }));
    frame->UpdateStatus();
    Settle();
    ASSERT_EQ(entry->GetMin(), -100000.0);
    const int normal = TakenInWidth(entry);
    Type(entry, -99999.999);
    // The toolkit has laid the page out with the bold entry.
    ASSERT_TRUE(PumpUntil([&] { return TakenInWidth(entry) > normal; }));
    Settle();
    EXPECT_GT(entry->GetSize().x, before);
    EXPECT_EQ(warnings.Lines(), std::vector<std::string>{});
    EXPECT_EQ(LayoutFaults(&panel), std::vector<std::string>{}) << Joined(LayoutFaults(&panel));
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("control_page_long_range.png").string(),
                                                   wxBITMAP_TYPE_PNG));
}
