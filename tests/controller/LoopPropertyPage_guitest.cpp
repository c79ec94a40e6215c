/*
 * Shows a loop's properties in a real wxPropertyGrid and checks the labels, values, limits and
 * help texts that FillPropertyGrid puts there. Each test opens its own frame with PageWindow, then
 * creates a loop and fills the grid from it. The first test also stores a picture of the grid,
 * which is checked for being written but not for its content.
 */
#include "Settle.h"
#include "controller/Controller.h"
#include "controller/ui/LoopPropertyPage.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

namespace {

// A frame holding a property grid, as the property panel's controller page.
struct PageWindow
{
    PageWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Loop properties");
        grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER);
        frame->SetClientSize(360, 160);
        frame->Show();
    }
    // The grid is a child of the frame, so destroying the frame deletes the grid too and it must
    // not be deleted on its own.
    ~PageWindow() { frame->Destroy(); }

    // Writes what the grid shows to a PNG in the test's working folder.
    void SaveScreenshot(const char* file)
    {
        Settle();
        const wxSize size = grid->GetClientSize();
        wxBitmap shot(size);
        {
            // The inner scope ends the wxMemoryDC before the file is written: a bitmap should not
            // be used while it is still selected into a device context.
            wxClientDC source(grid);
            wxMemoryDC target(shot);
            target.Blit(0, 0, size.x, size.y, &source, 0, 0);
        }
        EXPECT_TRUE(shot.SaveFile(file, wxBITMAP_TYPE_PNG));
    }

    wxFrame* frame;
    wxPropertyGrid* grid;
};

} // namespace

TEST(LoopPropertyPage, BasicPageShowsNumberAndDescription)
{
    PageWindow window;
    ControllerGeneric loop("Valve", 7, "Main feed valve");
    FillPropertyGrid(loop, window.grid);
    EXPECT_EQ(loop.GetPropertyGrid(), window.grid);

    wxPGProperty* category = window.grid->wxPropertyGridInterface::GetFirst(wxPG_ITERATE_CATEGORIES);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->GetLabel(), "Valve");

    wxPGProperty* index = window.grid->GetProperty("controllerindex");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetLabel(), "Loop Number");
    EXPECT_EQ(index->GetValue().GetLong(), 7);
    EXPECT_FALSE(index->IsEnabled());
    EXPECT_EQ(index->GetAttribute("Min").GetLong(), 1);
    EXPECT_EQ(index->GetAttribute("Max").GetLong(), 64);
    EXPECT_EQ(index->GetHelpString(), "Current Loop number.");

    wxPGProperty* description = window.grid->GetProperty("controllerdescription");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetLabel(), "Description");
    EXPECT_EQ(description->GetValueAsString(), "Main feed valve");
    EXPECT_EQ(description->GetMaxLength(), 30);
    EXPECT_EQ(description->GetHelpString(), "Short Loop Description, up to 30 characters.");

    window.SaveScreenshot("controller_basic_page.png");
}

// The 42 characters exceed the editor's limit of 30, and still the text loaded with the loop has
// to appear uncut.
TEST(LoopPropertyPage, LongerDescriptionFromAProjectIsShownAsLoaded)
{
    PageWindow window;
    const wxString longText = "A description of forty-two characters long";
    ControllerGeneric loop("Pump", 3, longText);
    FillPropertyGrid(loop, window.grid);
    EXPECT_EQ(window.grid->GetProperty("controllerdescription")->GetValueAsString(), longText);
}
