/*
 * Drags diagram items with simulated mouse events and checks where they end up and which events
 * reach the diagram. One parameterised test runs the same moves on a loop block, a signal box and
 * a text, each created on the fixture's diagram. The block tests add what only blocks have:
 * grabbing by the title child, and expanding and shrinking from the context menu. Layout and
 * change events are counted by handlers on the diagram, and the fixture's own count shows what
 * reaches the frame as a modification.
 */
#include "DiagramFixture.h"

#include <functional>

namespace
{

// One kind of item: the name used in test output, and a function that creates it on the given
// diagram. The window belongs to its parent, so a test does not delete it.
struct DragCase
{
    const char* item;
    std::function<wxWindow*(PlantPanel&)> make;
};

const DragCase dragCases[] = {
    {"loop block", [](PlantPanel& d) -> wxWindow* { return d.CreateLoop("QVL", 1, wxPoint(40, 40)); }},
    {"signal box", [](PlantPanel& d) -> wxWindow* {
         return new DraggableSignal(&d, wxID_ANY, 1, 0, wxPoint(40, 40), wxSize(80, 20));
     }},
    {"text", [](PlantPanel& d) -> wxWindow* { return new DraggableText(&d, wxID_ANY, "Boiler", wxPoint(40, 40)); }},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DragCase. It makes a failure name the item.
void PrintTo(const DragCase& dragCase, std::ostream* out)
{
    *out << dragCase.item;
}

} // namespace

class Dragging : public DiagramFixture, public testing::WithParamInterface<DragCase>
{
protected:
    // Counts the layout events that reach the diagram.
    int layouts = 0;
    Dragging()
    {
        diagram->Bind(DraggableLayoutEventType, [this](wxCommandEvent& event) {
            ++layouts;
            // Counting must not consume the event: Skip lets the handlers after this one see it
            // too.
            event.Skip();
        });
    }

    // Presses at (10, 8) in the item, moves the mouse by `by` and releases.
    void Drag(wxWindow& item, const wxPoint& by)
    {
        SendMouseTo(item, wxEVT_LEFT_DOWN, wxPoint(10, 8));
        EXPECT_TRUE(item.HasCapture());
        // Motion positions are the item's own; it moves with them, so each
        // is taken from where the item is now.
        const wxPoint start = item.GetPosition();
        // Two steps, halved in whole pixels: a move by (3, 4) goes to (1, 2) first and then to (3,
        // 4). The last step always reaches the full distance.
        for (int step = 1; step <= 2; ++step)
        {
            const wxPoint target = start + wxPoint(by.x * step / 2, by.y * step / 2);
            SendMouseTo(item, wxEVT_MOTION, wxPoint(10, 8) + target - item.GetPosition());
        }
        SendMouseTo(item, wxEVT_LEFT_UP, wxPoint(10, 8));
        EXPECT_FALSE(item.HasCapture());
    }
};

TEST_P(Dragging, SmallMovesAreClicksAndLargerOnesDrags)
{
    wxWindow* item = GetParam().make(*diagram);
    const wxPoint start = item->GetPosition();
    // Creating the item is not part of what is counted below.
    modified = 0;

    Drag(*item, wxPoint(4, 0)); // 4 pixels: a click
    EXPECT_EQ(item->GetPosition(), start);
    Drag(*item, wxPoint(2, 3)); // 3.6 pixels
    EXPECT_EQ(item->GetPosition(), start);
    EXPECT_EQ(layouts, 0);
    EXPECT_EQ(modified, 0);

    Drag(*item, wxPoint(3, 4)); // exactly 5 pixels: a drag
    EXPECT_EQ(item->GetPosition(), start + wxPoint(3, 4));
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(modified, 1);

    // The client area is 500 pixels high, so a move of 600 down puts the item below it, and the
    // virtual size has to reach the item's bottom edge.
    Drag(*item, wxPoint(200, 600)); // beyond the window: the diagram grows
    EXPECT_EQ(layouts, 2);
    EXPECT_GE(diagram->GetVirtualSize().y, item->GetPosition().y + item->GetSize().y);
}

INSTANTIATE_TEST_SUITE_P(Items, Dragging, testing::ValuesIn(dragCases),
                         [](const testing::TestParamInfo<DragCase>& info) {
                             // GoogleTest allows no spaces in parameter names, so "loop block"
                             // becomes "loopblock".
                             wxString name(info.param.item);
                             name.Replace(" ", "");
                             return name.utf8_string();
                         });

using BlockDragging = DiagramFixture;

TEST_F(BlockDragging, GrabbedByTheTitleTheBlockKeepsTheGrabPointUnderTheMouse)
{
    DraggablePanel* block = diagram->CreateLoop("QVL", 1, wxPoint(40, 40));
    // "staticText" is the default name wxWidgets gives a wxStaticText; the search returns the
    // first one inside the block, its title.
    wxWindow* title = wxWindow::FindWindowByName("staticText", block);
    ASSERT_NE(title, nullptr);
    const wxPoint start = block->GetPosition();
    SendMouseTo(*title, wxEVT_LEFT_DOWN, wxPoint(6, 6));
    EXPECT_TRUE(block->HasCapture());
    // With the mouse captured the motion comes to the block itself.
    SendMouseTo(*block, wxEVT_MOTION, title->GetPosition() + wxPoint(6 + 30, 6 + 20));
    // The release position plays no part: the block stays where the last motion put it.
    SendMouseTo(*block, wxEVT_LEFT_UP, wxPoint(0, 0));
    EXPECT_EQ(block->GetPosition(), start + wxPoint(30, 20));
}

TEST_F(BlockDragging, ExpandAndShrinkEachReportLayoutAndChange)
{
    DraggablePanel* block = diagram->CreateLoop("QVL", 1, wxPoint(40, 40));
    int layouts = 0;
    int changes = 0;
    diagram->Bind(DraggableLayoutEventType, [&](wxCommandEvent& e) { ++layouts; e.Skip(); });
    diagram->Bind(DraggableChangeEventType, [&](wxCommandEvent& e) { ++changes; e.Skip(); });
    const wxSize shrunk = block->GetSize();

    ChooseFromMenu(*diagram, *block, "Expand");
    EXPECT_TRUE(block->IsExpanded());
    EXPECT_GT(block->GetSize().y, shrunk.y);
    // The expanded title adds a colon and the description, which is empty here; shrunk, only type
    // and number remain.
    EXPECT_EQ(wxWindow::FindWindowByName("staticText", block)->GetLabel(), "QVL1: ");
    ChooseFromMenu(*diagram, *block, "Shrink");
    EXPECT_FALSE(block->IsExpanded());
    EXPECT_EQ(block->GetSize(), shrunk);
    EXPECT_EQ(wxWindow::FindWindowByName("staticText", block)->GetLabel(), "QVL1");
    EXPECT_EQ(layouts, 2);
    EXPECT_EQ(changes, 2);
    // Each of the two layout and two change events counts as one modification.
    EXPECT_EQ(modified, 4);

    // A plain block keeps its detail rows hidden, expanded or not.
    DraggablePanel* tank = diagram->CreateLoop("Tank", 2, wxPoint(300, 40));
    const wxSize tankShrunk = tank->GetSize();
    tank->SetExpanded(true);
    EXPECT_EQ(tank->GetSize().y, tankShrunk.y);
}
