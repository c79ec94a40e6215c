/*
 * Checks how a diagram is written to and read from its Plant XML element. The tests build a
 * diagram or parse a text, pass it through SaveXml or LoadXml, and compare short text lines made
 * from the element tree. Positions are stored in diagram coordinates, so saving and loading have
 * to add and remove the scroll offset. Loops that may not start are also covered: they stay in the
 * diagram and in the saved file, while the host's recorded calls and waiting control threads show
 * what is running.
 */
#include "DiagramFixture.h"

#include "../scripting/ScriptOutputRecorder.h"
#include "controller/ControllerMPC.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace
{

// SaveXml adds the Plant element below the node given to it. The returned node owns that whole
// tree, so a pointer to Plant is valid only as long as the result is kept.
std::unique_ptr<wxXmlNode> SaveDiagram(const PlantPanel& diagram)
{
    auto application = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "Application");
    diagram.SaveXml(application.get());
    return application;
}

// The element's children by name, with the attributes the test looks at.
std::vector<std::string> Describe(const wxXmlNode* plant, const std::vector<wxString>& attributes)
{
    // Lists come first in their own line and their items follow, indented by one space, as in "
    // Text value=Boiler". Attributes appear in the order asked for, not in file order, and a
    // missing one is left out.
    std::vector<std::string> lines;
    for (const wxXmlNode* list = plant->GetChildren(); list; list = list->GetNext())
    {
        lines.push_back(list->GetName().utf8_string());
        for (const wxXmlNode* item = list->GetChildren(); item; item = item->GetNext())
        {
            std::string line = " " + item->GetName().utf8_string();
            for (const wxString& name : attributes)
                if (item->HasAttribute(name))
                    line += " " + name.utf8_string() + "=" + item->GetAttribute(name).utf8_string();
            lines.push_back(line);
        }
    }
    return lines;
}

// The document owns its nodes, so the caller keeps it for as long as it uses the root.
std::unique_ptr<wxXmlDocument> ParsePlant(const char* text)
{
    auto document = std::make_unique<wxXmlDocument>();
    wxStringInputStream input(wxString::FromUTF8(text));
    EXPECT_TRUE(document->Load(input));
    return document;
}

} // namespace

using PlantElement = DiagramFixture;

TEST_F(PlantElement, EmptyDiagramsAndTextOnlyDiagramsAreWrittenAsTheyAre)
{
    auto application = SaveDiagram(*diagram);
    const wxXmlNode* plant = application->GetChildren();
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->GetName(), "Plant");
    // An empty diagram writes no lists at all, while a single text is enough for all three to
    // appear, the unused ones empty.
    EXPECT_EQ(plant->GetChildren(), nullptr);
    diagram->LoadXml(plant);
    EXPECT_TRUE(diagram->GetChildren().empty());

    new DraggableText(diagram, wxID_ANY, "Boiler", wxPoint(10, 10));
    // The assignment frees the first tree, so `plant` must not be used from here on.
    application = SaveDiagram(*diagram);
    EXPECT_EQ(Describe(application->GetChildren(), {"value"}),
              (std::vector<std::string>{"Buttons", "Signals", "Texts", " Text value=Boiler"}));
}

TEST_F(PlantElement, RoundTripKeepsDiagramPositionsWhateverTheScrolling)
{
    // A far item makes the diagram big enough to scroll.
    new DraggableText(diagram, wxID_ANY, "Far", wxPoint(1500, 1500));
    diagram->UpdateVirtualSize();
    diagram->Scroll(5, 7); // 16-pixel steps
    const wxPoint offset = diagram->CalcUnscrolledPosition(wxPoint(0, 0));
    // With a zero offset, window and diagram positions would be equal and the test would prove
    // nothing.
    ASSERT_NE(offset, wxPoint(0, 0));

    DraggablePanel* qvl = diagram->CreateLoop("QVL", 1, wxPoint(10, 20));
    qvl->SetExpanded(true);
    qvl->GetController()->SetDescription("Boiler");
    diagram->CreateLoop("Tank", 4, wxPoint(300, 20));
    new DraggableSignal(diagram, wxID_ANY, 1, 3, wxPoint(10, 300), wxSize(80, 20));
    new DraggableText(diagram, wxID_ANY, "Steam", wxPoint(300, 300));

    auto application = SaveDiagram(*diagram);
    const wxXmlNode* plant = application->GetChildren();
    // Items are created at window positions and saved at diagram positions: scrolled by 5 and 7
    // steps of 16 pixels the offset is (80, 112), so the block at (10, 20) is saved with left 90
    // and top 132.
    const std::string left = std::to_string(10 + offset.x);
    const std::string top = std::to_string(20 + offset.y);
    const auto lines = Describe(plant, {"left", "top", "type", "index", "expanded", "loop", "signal", "value"});
    // Three list names, two buttons, one signal and two texts: the far one and "Steam", which is
    // the last line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], " Button left=" + left + " top=" + top + " type=QVL index=1 expanded=1");
    EXPECT_EQ(lines[2], " Button left=" + std::to_string(300 + offset.x) + " top=" + top
                            + " type=Tank index=4 expanded=0");
    EXPECT_EQ(lines[4], " Signal left=" + left + " top=" + std::to_string(300 + offset.y) + " loop=1 signal=3");
    EXPECT_EQ(lines[7].rfind(" Text left=", 0), 0u);

    // Read into another diagram scrolled elsewhere: the same diagram positions.
    auto* other = new RecordingPlantPanel(frame, host);
    // A wxFrame fits its child to the client area only while it has a single one, so the second
    // diagram gets its size here.
    other->SetSize(frame->GetClientSize());
    new DraggableText(other, wxID_ANY, "Far", wxPoint(1500, 1500));
    other->UpdateVirtualSize();
    other->Scroll(1, 2);
    other->LoadXml(plant);
    // Loading must leave the diagram scrolled, otherwise the positions would not be tested against
    // a different offset.
    ASSERT_NE(other->CalcUnscrolledPosition(wxPoint(0, 0)), wxPoint(0, 0));
    auto reread = Describe(SaveDiagram(*other)->GetChildren(),
                           {"left", "top", "type", "index", "expanded", "loop", "signal", "value"});
    // The other diagram's own far text comes first among its texts.
    ASSERT_EQ(reread.size(), 9u);
    // Index 6 is this diagram's own far text, right after the "Texts" line at 5. Without it the
    // remaining eight lines must match the first diagram's exactly.
    reread.erase(reread.begin() + 6);
    EXPECT_EQ(reread, lines);
    Controller* tank = other->FindController("Tank", 4);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetTitle(false), "Tank4");
    // The description is not among the compared attributes, so it is checked on the controller.
    EXPECT_EQ(other->GetLoopController(1)->GetDescription(), "Boiler");
    other->Destroy();
}

TEST_F(PlantElement, TextsTakeTheSizeTheirTextNeedsCentredOnTheStoredBox)
{
    auto document = ParsePlant(R"(<Plant><Texts>
        <Text value="Steam" left="100" top="50" width="300" height="80"/>
        <Other/></Texts><Unknown/></Plant>)");
    diagram->LoadXml(document->GetRoot());
    // The elements `Other` and `Unknown` are passed over without creating a window or stopping the
    // load.
    ASSERT_EQ(diagram->GetChildren().size(), 1u);
    const wxRect box = diagram->GetChildren().front()->GetRect();
    EXPECT_LT(box.width, 300);
    EXPECT_LT(box.height, 80);
    EXPECT_EQ(box.y, 50);
    // The stored box runs from 100 to 400, so its centre is 250. The narrower text keeps that
    // centre to within a pixel, as an odd difference cannot be halved evenly, while the top edge
    // stays at 50.
    EXPECT_NEAR(box.x + box.width / 2.0, 100 + 150, 1.0);
}

TEST_F(PlantElement, SecondLoopWithATakenNumberIsKeptButNotStarted)
{
    ScriptOutputRecorder output;
    auto document = ParsePlant(R"(<Plant><Buttons>
        <Button left="10" top="10" index="2" type="QVL" description="first" expanded="0"/>
        <Button left="10" top="200" index="2" type="QVL" description="second" expanded="0"/>
        <Button left="300" top="10" index="0" type="QVL" description="zero" expanded="0"/>
        <Button left="300" top="200" index="2" type="Tank" expanded="0"/>
        </Buttons></Plant>)");
    diagram->LoadXml(document->GetRoot());
    // All four are kept, including the two QVL loops that may not start. The Tank with index 2 is
    // not refused, as the output below has no message for it.
    EXPECT_EQ(diagram->CountLoops(""), 4u);
    // Only the first loop 2 runs: one control thread waits for its tick.
    host.ticks.WaitUntilParked(1);
    // Control threads start on their own time, so the test first waits for one to park and then
    // checks that there is no second.
    EXPECT_EQ(host.ticks.Parked(), 1u);
    EXPECT_EQ(diagram->GetLoopController(2)->GetDescription(), "first");
    const auto texts = output.TakeTexts();
    EXPECT_EQ(texts, (std::vector<wxString>{
                         "Loop QVL2 is not started: another loop of the diagram has the same number",
                         "Loop QVL0 is not started: loop numbers begin at 1"}));

    // Given a number of its own, the held-back loop starts.
    std::vector<Controller*> loops;
    diagram->ListControllers(loops, "QVL");
    // SetLoopProperty works on the controller the host reports as selected. The list follows the
    // file's order, so loops[1] is "second" and loops[2] is "zero".
    host.selected = dynamic_cast<ControllerMPC*>(loops[1]);
    ASSERT_TRUE(diagram->SetLoopProperty("controllerindex", wxVariant(7L)));
    host.ticks.WaitUntilParked(2);
    // The newly numbered loop now has a waiting control thread next to that of loop 2.
    EXPECT_EQ(host.ticks.Parked(), 2u);
    // Not the running loop 2's page that it takes along: a page of its own.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"item text QVL7: second", "add page QVL7",
                                                    "item text QVL7: second"}));
    // Saved back as it was read: nothing of the project is lost.
    EXPECT_EQ(Describe(SaveDiagram(*diagram)->GetChildren(), {"index", "type"}),
              (std::vector<std::string>{"Buttons", " Button index=2 type=QVL", " Button index=7 type=QVL",
                                        " Button index=0 type=QVL", " Button index=2 type=Tank", "Signals",
                                        "Texts"}));

    // The loop held back with number 0 has no page: its deletion takes its item only.
    host.calls.clear();
    for (wxWindow* child : diagram->GetChildren())
        if (auto* block = dynamic_cast<DraggablePanel*>(child); block && block->GetController() == loops[2])
        {
            // The block is found through its controller. The search ends right after the deletion,
            // because deleting may change the child list being walked.
            diagram->DeleteBlock(block);
            break;
        }
    // No "delete page" call may appear, since no page was ever added for this loop.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove item QVL0: zero"}));
}
