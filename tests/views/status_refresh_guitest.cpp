// The status refresh's windows: the status bar's lamp and the project
// tree's loop items, on a real loop that the simulator switches to QVL.
#include "PanelFixture.h"
#include "ViewsGuiSupport.h"

#include "views/StatusRules.h"
#include "views/ui/BitmapStatusBar.h"
#include "views/ui/LoopTreeStatus.h"

#include <wx/generic/statbmpg.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace {

// A frame with a five-field status bar and a project tree of two loop items: loopItem is refreshed
// from the real loop, goneItem stands for one that has no loop bound to it.
class StatusRefresh : public PanelOnTheSimulator
{
protected:
    StatusRefresh()
    {
        bar = new BitmapStatusBar(frame);
        // The frame's fields: text, modified mark, path, lamp, clock.
        const int widths[5] = {-1, 70, -2, 40, 180};
        // Positive widths are pixels; negative ones share what is left in proportion. The fixed
        // fields take 290, so a bar 700 wide leaves about 410, split 1 to 2 between text and path.
        // The lamp's field keeps its width but moves when the frame is resized.
        bar->SetFieldsCount(5, widths);
        frame->SetStatusBar(bar);
        tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
        // Assign, not Set: the tree takes ownership of the image list and deletes it.
        tree->AssignImageList(LoopLedImages());
        const wxTreeItemId root = tree->AddRoot("Project");
        const wxTreeItemId application = tree->AppendItem(root, "Application 1");
        loopItem = tree->AppendItem(application, "QVL1: Loop over the wire");
        goneItem = tree->AppendItem(application, "QVL2");
        tree->ExpandAll();
        frame->SetSize(wxSize(420, 200));
        frame->Show();
        Settle();
    }

    int StaticBitmapsOnTheBar() const
    {
        // Counts by window name, so a second lamp left on the bar would be noticed even if the bar
        // itself no longer knew of it.
        int count = 0;
        for (wxWindow* child : bar->GetChildren())
            count += child->GetName() == "staticBitmap";
        return count;
    }
    void ExpectCentred(int field)
    {
        // A lamp 16 wide in a field 40 wide belongs 12 from the field's left edge. A failed ASSERT
        // leaves just this helper, and the calling test goes on.
        wxRect rect;
        ASSERT_TRUE(bar->GetFieldRect(field, rect));
        const wxGenericStaticBitmap* lamp = bar->GetStatusBitmap(field);
        ASSERT_NE(lamp, nullptr);
        const wxSize size = lamp->GetSize();
        EXPECT_EQ(lamp->GetPosition(),
                  wxPoint(rect.x + (rect.width - size.x) / 2, rect.y + (rect.height - size.y) / 2));
    }
    void RefreshTree()
    {
        // Frozen around both updates so that the tree repaints once, after the thaw.
        tree->Freeze();
        RefreshLoopItem(*tree, loopItem, shown, *loop_);
        RefreshUnboundLoopItem(*tree, goneItem);
        tree->Thaw();
    }

    BitmapStatusBar* bar = nullptr;
    wxTreeCtrl* tree = nullptr;
    wxTreeItemId loopItem;
    wxTreeItemId goneItem;
    // What loopItem was last given. It must outlive the single refresh, since an update is skipped
    // by comparing with it.
    LoopItemShown shown;
};

} // namespace

TEST_F(StatusRefresh, LampShowsInItsFieldAndStaysCentred)
{
    // Fields count from 0, so 5 is one past the last.
    EXPECT_FALSE(bar->SetStatusBitmap(5, "ART_LED_GREEN")) << "there is no sixth field";
    EXPECT_FALSE(bar->SetStatusBitmap(3, "ART_NO_SUCH_ICON"));
    EXPECT_EQ(StaticBitmapsOnTheBar(), 0);

    const wxString lamp = StatusLamp(true, loop_->GetWatchdogOut());
    EXPECT_TRUE(bar->SetStatusBitmap(3, lamp));
    // Picks whichever colour is not showing, so the second call is a real change whatever the
    // watchdog output was.
    EXPECT_TRUE(bar->SetStatusBitmap(3, lamp == "ART_LED_RED" ? "ART_LED_GREEN" : "ART_LED_RED"));
    EXPECT_EQ(StaticBitmapsOnTheBar(), 1) << "a second lamp replaces the image only";
    bar->SetStatusText(StatusClockText(wxDateTime::Now()), 4);
    Settle();
    ExpectCentred(3);

    // The wider frame shifts the lamp's field to the right, and the lamp has to follow it.
    frame->SetSize(wxSize(700, 200));
    Settle();
    ExpectCentred(3);
    SaveShot(bar, "status_bar.png");
}

TEST_F(StatusRefresh, TreeItemsFollowEachLoopsModeAndStatus)
{
    RefreshTree();
    EXPECT_EQ(loop_->GetControlMode(), MAN);
    EXPECT_EQ(tree->GetItemImage(loopItem), treeImageLedYellow);
    const LabelColour manual = LoopItemColour(loop_->GetLoopStatus());
    EXPECT_EQ(tree->GetItemTextColour(loopItem), wxColour(manual.red, manual.green, manual.blue));
    EXPECT_EQ(tree->GetItemImage(goneItem), treeImageLedOff);
    EXPECT_EQ(tree->GetItemTextColour(goneItem), wxColour(192, 192, 192));

    // Nothing moved: the item is not touched again.
    tree->SetItemImage(loopItem, treeImageLedBlue);
    RefreshTree();
    EXPECT_EQ(tree->GetItemImage(loopItem), treeImageLedBlue);

    // Switched to QVL and in control: green image and green label within
    // one refresh.
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    Run(3.0);
    // Status 0 is the one with the green label; without it the colour check below would fail for a
    // reason that has nothing to do with the tree.
    ASSERT_EQ(loop_->GetLoopStatus(), 0);
    RefreshTree();
    EXPECT_EQ(tree->GetItemImage(loopItem), treeImageLedGreen);
    EXPECT_EQ(tree->GetItemTextColour(loopItem), wxColour(0, 255, 0));
    SaveShot(frame, "project_tree_status.png");
}
