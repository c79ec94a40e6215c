/*
 * Raises a ModifiedEventType event in a nested panel and checks that it climbs to a handler on the
 * frame with the sender's id and object unchanged.
 */
#include "core/ModifiedEvent.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

namespace
{

TEST(ModifiedEvent, TravelsFromAPanelUpToItsFrame)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Project");
    auto* outer = new wxPanel(frame);
    auto* editor = new wxPanel(outer, 42);

    int seen = 0;
    wxObject* source = nullptr;
    frame->Bind(ModifiedEventType, [&](wxCommandEvent& event) {
        ++seen;
        source = event.GetEventObject();
        EXPECT_EQ(event.GetId(), 42);
    });

    wxCommandEvent event(ModifiedEventType, editor->GetId());
    event.SetEventObject(editor);
    // ProcessEvent runs the handlers before it returns, so seen can be checked directly.
    editor->GetEventHandler()->ProcessEvent(event);

    EXPECT_EQ(seen, 1);
    EXPECT_EQ(source, editor);
    frame->Destroy();
}

} // namespace
