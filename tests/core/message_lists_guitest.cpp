// The two list windows fed by the posting side from worker threads.
#include "core/ui/MessageListCtrls.h"

#include "Settle.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
// Puts both list windows in a shown frame and feeds them through one MessageList. Posted rows are
// queued for the GUI thread, so a test calls Settle() before it reads the lists.
struct ListsFixture : testing::Test
{
    // Declared first because both lists get its address, and as a member it outlives the windows
    // that the destructor deletes.
    MessageList messages;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Lists");
    ActionLogCtrl* actionLog = new ActionLogCtrl(frame, &messages);
    OutputListCtrl* output = CreateOutputList(frame, &messages);

    ListsFixture()
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(actionLog, 1, wxEXPAND);
        sizer->Add(output, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(700, 400);
        frame->Show();
    }
    ~ListsFixture() override
    {
        // Deleting the frame deletes the lists still in it. Calls queued for them are then run
        // while messages still exists, so that none is left over for the next test.
        delete frame;
        wxTheApp->ProcessPendingEvents();
    }

    // Runs the calls the posting threads queued, as the event loop would.
    static wxString Cell(wxDataViewListCtrl* list, unsigned row, unsigned column)
    {
        // The cell is read as it stands, so rows still in the queue are not seen.
        return list->GetTextValue(row, column);
    }

    // Column 0 of the output list holds the icon and column 1 the text. For a row without an icon
    // the returned bitmap's IsOk() is false.
    wxBitmap IconInRow(unsigned row) const
    {
        wxVariant value;
        output->GetValue(value, row, 0);
        wxBitmap icon;
        icon << value;
        return icon;
    }
};

// Two bitmaps without content count as equal, one with and one without as different. Otherwise the
// sizes must match before the pixels are compared, or the second buffer could be read past its
// end. The data is three bytes a pixel, 768 for 16 by 16; transparency is kept apart from it and
// is not compared.
bool SameBitmap(const wxBitmap& a, const wxBitmap& b)
{
    if (!a.IsOk() || !b.IsOk())
        return a.IsOk() == b.IsOk();
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    return x.GetSize() == y.GetSize()
           && std::equal(x.GetData(), x.GetData() + x.GetWidth() * x.GetHeight() * 3, y.GetData());
}
}

TEST_F(ListsFixture, RowsFromFourThreadsAllArriveInOrderPerThreadWithTheirCellsTogether)
{
    constexpr int perThread = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < perThread; ++i) {
                messages.Post(wxString::Format("cat%d", t), wxString::Format("%d:%d", t, i));
                AddOutputLine(&messages, wxString::Format("%d:%d", t, i), t % 3);
            }
        });
    // The thread that runs the lists is blocked in these joins, so posting must not wait for it.
    // The rows enter the windows in Settle().
    for (auto& thread : threads)
        thread.join();
    Settle();

    ASSERT_EQ(actionLog->GetItemCount(), 4 * perThread);
    ASSERT_EQ(output->GetItemCount(), 4 * perThread);
    int next[4] = {0, 0, 0, 0};
    int nextOutput[4] = {0, 0, 0, 0};
    for (unsigned row = 0; row < 4u * perThread; ++row) {
        int t = -1, i = -1;
        ASSERT_EQ(sscanf(Cell(actionLog, row, 2).utf8_str(), "%d:%d", &t, &i), 2);
        EXPECT_EQ(Cell(actionLog, row, 1), wxString::Format("cat%d", t));
        // A time such as "2026-03-05 07:08:09" is 19 characters long.
        EXPECT_EQ(Cell(actionLog, row, 0).length(), 19u);
        EXPECT_EQ(i, next[t]++);

        // t and i are read anew, because row n of this list may come from another thread than row
        // n of the action log. That is also why the two lists have separate counters.
        ASSERT_EQ(sscanf(Cell(output, row, 1).utf8_str(), "%d:%d", &t, &i), 2);
        EXPECT_TRUE(SameBitmap(IconInRow(row), output->IconOf(t % 3))) << "row " << row;
        EXPECT_EQ(i, nextOutput[t]++);
    }
}

TEST_F(ListsFixture, EachLevelHasItsIconAndAnUnknownLevelShowsItsTextWithoutOne)
{
    EXPECT_TRUE(output->IconOf(0).IsOk());
    EXPECT_TRUE(output->IconOf(1).IsOk());
    EXPECT_TRUE(output->IconOf(2).IsOk());
    EXPECT_FALSE(SameBitmap(output->IconOf(0), output->IconOf(2)));

    for (const int level : {0, 1, 2, 3, -1, 1000})
        AddOutputLine(&messages, wxString::Format("level %d", level), level);
    Settle();
    ASSERT_EQ(output->GetItemCount(), 6);
    EXPECT_EQ(Cell(output, 3, 1), "level 3");
    // Rows 3, 4 and 5 carry the levels 3, -1 and 1000, which lie above and below the known 0 to 2.
    // Such a level must not be used to pick an icon, yet its row is still added.
    for (unsigned row : {3u, 4u, 5u})
        EXPECT_FALSE(IconInRow(row).IsOk()) << "row " << row;
}

TEST_F(ListsFixture, RowsQueuedToAListThatGoesAreDroppedAndLaterRowsNeverReachIt)
{
    messages.Post("QVL-Info", "queued before the list went");
    AddOutputLine(&messages, "queued before the list went", 0);
    // The rows above are still queued at this point, so their calls run in Settle() after the
    // lists are gone. A deleted child leaves its parent and sizer, so the fixture can still delete
    // the frame afterwards.
    delete actionLog;
    delete output;
    messages.Post("QVL-Info", "posted after the list went");
    AddOutputLine(&messages, "posted after the list went", 2);
    Settle();
    SUCCEED() << "nothing touched the deleted lists (AddressSanitizer watches)";
}

TEST_F(ListsFixture, ShowsItsRowsOnScreen)
{
    messages.Post("QVL-Info", "QVL-LoopID[1]: started");
    messages.Post("OPC-Warning", "Server not responding");
    AddOutputLine(&messages, "Information row", 0);
    AddOutputLine(&messages, "Warning row", 1);
    AddOutputLine(&messages, "Error row", 2);
    Settle();

    wxBitmap shot(700, 400);
    {
        // The inner block ends the memory DC before the picture is saved, since a bitmap should
        // not be used elsewhere while a DC has it selected.
        wxClientDC source(frame);
        wxMemoryDC target(shot);
        target.Blit(0, 0, 700, 400, &source, 0, 0);
    }
    // QUORVEL_SHOTS names a folder that keeps the picture for a person to look at.
    TempDir folder;
    const char* keep = std::getenv("QUORVEL_SHOTS");
    // Without the variable the picture goes into the temporary folder.
    const std::filesystem::path file = (keep ? std::filesystem::path(keep) : folder.Path()) / "message_lists.png";
    EXPECT_TRUE(shot.SaveFile(file.string(), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(actionLog->GetItemCount(), 2);
    EXPECT_EQ(output->GetItemCount(), 3);
}

// A message wider than the pane is read whole in its row's tooltip: the
// selected row's, as the row under the mouse.
TEST_F(ListsFixture, ALongActionLogMessageIsReadWholeAsItsRowsTooltip)
{
    const wxString text = "Connection to server Plant for group LP1_In lost (Server is not responding); it is tried "
                          "again until the server answers, and this row is wider than the pane";
    messages.Post("Error", "short");
    messages.Post("Error", text);
    Settle();
    ASSERT_EQ(actionLog->GetItemCount(), 2);
    EXPECT_EQ(actionLog->RowMessage(actionLog->RowToItem(1)), text);
    // An invalid item, as when the mouse is over no row, gives an empty text.
    EXPECT_EQ(actionLog->RowMessage(wxDataViewItem()), "");

    actionLog->SelectRow(1);
    // The test makes the selection event and hands it to the list itself, so the handler has run
    // by the time the tooltip is read.
    wxDataViewEvent selected(wxEVT_DATAVIEW_SELECTION_CHANGED, actionLog, actionLog->RowToItem(1));
    actionLog->ProcessWindowEvent(selected);
    // The tooltip belongs to the inner window that shows the rows, not to the control around it.
    EXPECT_EQ(actionLog->GetMainWindow()->GetToolTipText(), text);
}
