/*
 * Checks how the diagram counts, finds, renumbers and deletes its loops, using blocks created
 * directly through CreateLoop. The fixture's host writes the page and item changes it is asked for
 * into host.calls as strings, so comparing that list checks both what was asked and in which
 * order. The counter modified shows which actions count as a change to the diagram. A deletion
 * confirmed from a block's menu is only queued, so RunQueued has to come before its result is
 * checked.
 */
#include "DiagramFixture.h"

#include "controller/ControllerMPC.h"

#include <wx/variant.h>

using Registry = DiagramFixture;

TEST_F(Registry, EmptyDiagramHasNoLoopsAndTheParentsSize)
{
    EXPECT_EQ(diagram->NextFreeLoopNumber("QVL"), 1);
    EXPECT_EQ(diagram->CountLoops(""), 0u);
    EXPECT_EQ(diagram->GetLoopController(1), nullptr);
    EXPECT_EQ(diagram->GetVirtualSize(), frame->GetClientSize());
}

TEST_F(Registry, FindsLoopsByTypeAndNumberAndSkipsOtherItems)
{
    // A signal box made first must not disturb any lookup.
    new DraggableSignal(diagram, wxID_ANY, 1, 0, wxPoint(300, 10), wxSize(80, 20));
    DraggablePanel* one = diagram->CreateLoop("QVL", 1, wxPoint(10, 10));
    DraggablePanel* plain = diagram->CreateLoop("Base", 2, wxPoint(10, 100));
    DraggablePanel* three = diagram->CreateLoop("QVL", 3, wxPoint(10, 200));

    EXPECT_EQ(diagram->NextFreeLoopNumber("QVL"), 2);
    // Numbers are counted separately for each type: QVL 1 exists, yet 1 is still free for "Base".
    EXPECT_EQ(diagram->NextFreeLoopNumber("Base"), 1);
    EXPECT_EQ(diagram->CountLoops("QVL"), 2u);
    EXPECT_EQ(diagram->CountLoops(""), 3u);
    EXPECT_EQ(diagram->FindController("Base", 2), plain->GetController());
    EXPECT_EQ(diagram->FindController("base", 2), nullptr); // types compare exactly
    // Loop 2 exists but is of type "Base", and GetLoopController does not return it.
    EXPECT_EQ(diagram->GetLoopController(2), nullptr);
    EXPECT_EQ(diagram->GetLoopController(3), three->GetController());

    // The null entry put in first must be gone afterwards: ListControllers replaces the content of
    // the vector. CollectLoopNumbers below adds to its set instead, so the 9 stays.
    std::vector<Controller*> listed{nullptr};
    EXPECT_EQ(diagram->ListControllers(listed, "QVL"), 2u);
    EXPECT_EQ(listed, (std::vector<Controller*>{one->GetController(), three->GetController()}));
    std::set<int> numbers{9};
    diagram->CollectLoopNumbers("", numbers);
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 9}));

    // Gaps are reused.
    diagram->CreateLoop("QVL", 2, wxPoint(200, 200));
    diagram->CreateLoop("QVL", 5, wxPoint(200, 300));
    // QVL now holds 1, 2, 3 and 5, so the lowest free number is 4, not 6.
    EXPECT_EQ(diagram->NextFreeLoopNumber("QVL"), 4);
}

TEST_F(Registry, LoopNumberEditsAreCheckedAndFollowedByPageAndItem)
{
    auto* one = dynamic_cast<ControllerMPC*>(diagram->CreateLoop("QVL", 1, wxPoint(10, 10))->GetController());
    diagram->CreateLoop("QVL", 3, wxPoint(10, 200));

    // Nothing selected: nothing changes.
    EXPECT_FALSE(diagram->SetLoopProperty("controllerindex", wxVariant(5L)));
    EXPECT_TRUE(host.calls.empty());

    host.selected = one;
    // Number 3 belongs to the other QVL loop and is refused.
    EXPECT_FALSE(diagram->ValidateLoopProperty("controllerindex", wxVariant(3L)));
    EXPECT_TRUE(diagram->ValidateLoopProperty("controllerindex", wxVariant(1L))); // its own number
    EXPECT_TRUE(diagram->ValidateLoopProperty("controllerindex", wxVariant(4L)));
    // Only the number is checked against the other loops; a description may read "3" although loop
    // 3 exists.
    EXPECT_TRUE(diagram->ValidateLoopProperty("controllerdescription", wxVariant("3")));

    const int before = modified;
    EXPECT_TRUE(diagram->SetLoopProperty("controllerindex", wxVariant(4L)));
    EXPECT_EQ(one->GetIndex(), 4);
    EXPECT_EQ(diagram->GetLoopController(4), one);
    // The page is renamed before the item gets its text. The item text is type and number, a colon
    // and the description, which is still empty here.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rename page QVL1 to QVL4", "item text QVL4: "}));
    EXPECT_EQ(modified, before + 1);

    host.calls.clear();
    EXPECT_TRUE(diagram->SetLoopProperty("controllerdescription", wxVariant("Boiler")));
    // The page name holds no description, so only the item changes.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"item text QVL4: Boiler"}));
    EXPECT_FALSE(diagram->SetLoopProperty("nosuchproperty", wxVariant(1L)));
}

TEST_F(Registry, DeleteAsksAndRemovesTheLoopWithItsPageAndItem)
{
    DraggablePanel* two = diagram->CreateLoop("QVL", 2, wxPoint(10, 10));
    DraggablePanel* tank = diagram->CreateLoop("Tank", 4, wxPoint(10, 200));

    // A plain block offers only Delete; a "QVL" block selection and expansion too.
    ChooseFromMenu(*diagram, *tank, "");
    // An empty choice picks no entry; the menu is opened just to read its labels.
    EXPECT_EQ(diagram->labels, (std::vector<wxString>{"Delete"}));
    ChooseFromMenu(*diagram, *two, "");
    EXPECT_EQ(diagram->labels, (std::vector<wxString>{"Select", "Expand", "-", "Delete"}));

    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_NO);
        ChooseFromMenu(*diagram, *two, "Delete");
        EXPECT_EQ(dialogs.shown, (std::vector<wxString>{"Do you really want to delete this controller?"}));
    }
    // A deletion would only be queued, so without this call the checks below would pass even if
    // the answer No were ignored.
    RunQueued();
    EXPECT_EQ(diagram->CountLoops(""), 2u);
    EXPECT_EQ(modified, 0);

    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_YES);
        ChooseFromMenu(*diagram, *two, "Delete");
    }
    // The block goes only after the command that asked for it has finished.
    EXPECT_EQ(diagram->CountLoops(""), 2u);
    RunQueued();
    EXPECT_EQ(diagram->CountLoops(""), 1u);
    EXPECT_EQ(diagram->GetLoopController(2), nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"delete page QVL2", "remove item QVL2: "}));
    EXPECT_EQ(modified, 1);

    // A plain block has no page and no item.
    host.calls.clear();
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_YES);
        ChooseFromMenu(*diagram, *tank, "Delete");
    }
    RunQueued();
    EXPECT_EQ(diagram->CountLoops(""), 0u);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(Registry, SelectAsksTheFrameToSelectTheLoop)
{
    DraggablePanel* one = diagram->CreateLoop("QVL", 1, wxPoint(10, 10));
    ChooseFromMenu(*diagram, *one, "Select");
    EXPECT_EQ(host.selections, (std::vector<Controller*>{one->GetController()}));
}

TEST_F(Registry, ClearDeletesEveryItem)
{
    diagram->CreateLoop("QVL", 1, wxPoint(10, 10));
    diagram->CreateLoop("QVL", 2, wxPoint(10, 200))->GetController()->Start();
    new DraggableText(diagram, wxID_ANY, "Boiler", wxPoint(300, 10));
    // The started loop must be waiting on the ticks before Clear. Otherwise Parked could be 0 at
    // the end merely because the loop had not got there yet.
    host.ticks.WaitUntilParked(1);
    diagram->Clear();
    EXPECT_EQ(diagram->GetChildren().size(), 0u);
    EXPECT_EQ(host.ticks.Parked(), 0u); // the started loop was stopped
}
