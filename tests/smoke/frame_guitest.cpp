// Proves that a real window opens on the test display and can be captured as PNG.
#include "Settle.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

// Goes the whole way from a shown window through a bitmap and a file back to a decoded image, so a
// break at any stage fails the test.
TEST(GuiToolchain, FrameShowsWithItsClientSizeAndCapturesToPng)
{
    TempDir folder;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Smoke");
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(*wxBLUE);
    frame->SetClientSize(400, 300);
    frame->Show();
    Settle();

    EXPECT_EQ(frame->GetClientSize(), wxSize(400, 300));

    wxBitmap shot(400, 300);
    {
        // The block ends the memory DC before the bitmap is saved, because the bitmap stays
        // selected into it until then.
        wxClientDC source(panel);
        wxMemoryDC target(shot);
        target.Blit(0, 0, 400, 300, &source, 0, 0);
    }
    const std::string file = (folder / "frame.png").string();
    ASSERT_TRUE(shot.SaveFile(file, wxBITMAP_TYPE_PNG));

    wxImage decoded;
    ASSERT_TRUE(decoded.LoadFile(file, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(decoded.GetSize(), wxSize(400, 300));
    // Also destroys the panel, which is the frame's child.
    frame->Destroy();
}
