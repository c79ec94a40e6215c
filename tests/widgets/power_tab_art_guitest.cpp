/*
 * Exercises the tab art mostly without a notebook: sizing information is set by hand, then widths
 * are read back or a tab is drawn into a bitmap whose pixels are counted. SetSizingInfo() comes
 * before either step, because fixed widths derive from the strip width and the number of tabs. The
 * last test puts the art into a real notebook and checks that its tabs follow the same width
 * formula.
 */
#include "widgets/PowerTabArt.h"

#include "WindowShots.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>

namespace
{
struct TabArtFixture : WindowFixture
{
    PowerTabArt art;

    // Draws one tab into a fresh picture of the given background.
    wxImage DrawOneTab(const wxString& caption, bool active, const wxColour& background)
    {
        art.SetSizingInfo(wxSize(300, 30), 1, frame);
        wxBitmap picture(300, 30);
        {
            // The inner scope ends the DC's hold on the bitmap before it is converted to an image.
            wxMemoryDC dc(picture);
            dc.SetBackground(wxBrush(background));
            dc.Clear();
            wxAuiNotebookPage page;
            page.caption = caption;
            page.active = active;
            page.window = nullptr;
            page.hover = false;
            wxRect tab, button;
            int extent = 0;
            art.DrawTab(dc, frame, page, wxRect(0, 0, 300, 30), wxAUI_BUTTON_STATE_HIDDEN, &tab, &button, &extent);
        }
        return picture.ConvertToImage();
    }

    static int CountNear(const wxImage& image, const wxColour& colour, int tolerance)
    {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                count += Near(PixelAt(image, x, y), colour, tolerance);
        return count;
    }
};
}

TEST_F(TabArtFixture, FixedWidthTabsShareTheStripWithinTheirBounds)
{
    art.SetFlags(wxAUI_NB_TAB_FIXED_WIDTH);
    const struct
    {
        int stripWidth;
        size_t tabs;
        // The raw share is held between 100 and 220: 991 / 2 = 495 becomes 220, and 491 / 6 = 81
        // becomes 100. Zero tabs must not divide and yields the minimum.
        int width;
    } cases[] = {
        {400, 3, 130}, // (400 - 4 - 5) / 3
        {150, 1, 70},  // half of 141: the half-strip bound comes after the 100 minimum
        {1000, 2, 220},
        {500, 6, 100},
        {400, 0, 100},
    };
    wxMemoryDC dc;
    for (const auto& c : cases) {
        art.SetSizingInfo(wxSize(c.stripWidth, 30), c.tabs, frame);
        EXPECT_EQ(art.GetFixedTabWidth(), c.width) << c.stripWidth << " / " << c.tabs;
        int extent = 0;
        EXPECT_EQ(art.GetTabSize(dc, frame, "Trending", wxBitmapBundle(), false, 0, &extent).x, c.width);
        EXPECT_EQ(extent, c.width);
    }
}

TEST_F(TabArtFixture, TabsAreMeasuredWithoutRoomForAnyButton)
{
    wxBitmap scratch(10, 10);
    wxMemoryDC dc(scratch);
    // Bold is the reference for the inactive tab below as well, so selecting a tab does not change
    // its width.
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    const int textWidth = dc.GetTextExtent("Simulator").x;
    // The height comes from a fixed sample with a descender, not from the caption, so tabs are
    // equally high.
    const int textHeight = dc.GetTextExtent("ABCDEFXj").y;
    int extent = 0;
    EXPECT_EQ(art.GetTabSize(dc, frame, "Simulator", wxBitmapBundle(), true, wxAUI_BUTTON_STATE_NORMAL, &extent),
              wxSize(textWidth + 16, textHeight + 10));
    const wxBitmapBundle icon(wxBitmap(20, 24));
    // The icon adds its 20 pixels and a gap of 3 to the width; the taller of text and icon sets
    // the height, so a text height of 17 gives 24 + 10 = 34.
    EXPECT_EQ(art.GetTabSize(dc, frame, "Simulator", icon, false, wxAUI_BUTTON_STATE_HIDDEN, &extent),
              wxSize(textWidth + 20 + 3 + 16, std::max(textHeight, 24) + 10));

    const wxAuiNotebookPageArray none;
    EXPECT_EQ(art.GetBestTabCtrlSize(frame, none, wxDefaultSize), 2);
    EXPECT_EQ(art.ShowDropDown(frame, none, 0), -1);
    EXPECT_EQ(art.GetIndentSize(), 5);
    EXPECT_EQ(art.GetBorderWidth(frame), 1) << "no docking manager";
}

TEST_F(TabArtFixture, TheActiveCaptionTakesItsColourAndOthersStayReadable)
{
    art.SetActiveCaptionColour(*wxRED);
    const wxImage active = DrawOneTab("Properties", true, *wxWHITE);
    // Smoothed letters rarely reach the pure colour, hence the tolerance and the low count.
    EXPECT_GT(CountNear(active, *wxRED, 40), 10);

    // Inactive captions: the system's colour when it reads well on the
    // base colour, black or white otherwise; never the active colour.
    for (const wxColour& base : {wxColour(40, 40, 40), wxColour(225, 225, 225), wxColour(76, 123, 209)}) {
        art.SetColour(base);
        const wxColour system = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTIONTEXT);
        // Repeats the rule under test: the system colour needs a ratio of 4.5, otherwise the
        // better of white and black is taken.
        const wxColour expected = ContrastRatio(system, base) >= 4.5f ? system
                                  : ContrastRatio(*wxWHITE, base) > ContrastRatio(*wxBLACK, base) ? *wxWHITE
                                                                                                   : *wxBLACK;
        const wxImage inactive = DrawOneTab("Properties", false, base);
        EXPECT_EQ(CountNear(inactive, *wxRED, 40), 0);
        EXPECT_GT(CountNear(inactive, expected, 24), 5) << base.GetAsString().ToStdString();
        EXPECT_GE(ContrastRatio(expected, base), 4.5f) << base.GetAsString().ToStdString();
    }
}

TEST_F(TabArtFixture, ACaptionTooLongForItsTabEndsInAnEllipsis)
{
    wxBitmap scratch(10, 10);
    wxMemoryDC dc(scratch);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxString caption = "Simulator properties";
    EXPECT_EQ(ShortenCaption(dc, caption, dc.GetTextExtent(caption).x), caption);
    // The width is measured from the wanted result, so the test does not depend on the metrics of
    // the system font.
    const wxString shortened = ShortenCaption(dc, caption, dc.GetTextExtent("Simul...").x);
    EXPECT_EQ(shortened, "Simul...");
    EXPECT_EQ(ShortenCaption(dc, caption, 0), "...") << "even a tab too narrow for the dots shows them";
}

TEST_F(TabArtFixture, ANotebookWithFixedWidthTabsLaysThemOutByTheArt)
{
    auto* book = new wxAuiNotebook(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 200),
                                   wxAUI_NB_TOP | wxAUI_NB_TAB_FIXED_WIDTH);
    // Owned by the notebook after SetArtProvider(), unlike the fixture's own art member.
    auto* bookArt = new PowerTabArt;
    bookArt->SetActiveCaptionColour(*wxRED);
    book->SetArtProvider(bookArt);
    for (const char* caption : {"Controller", "Trending", "Simulator"})
        book->AddPage(new wxPanel(book), caption);
    frame->SetClientSize(400, 200);
    frame->Show();
    Settle();

    wxAuiTabCtrl* tabs = book->GetActiveTabCtrl();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetPageCount(), 3u);
    // The strip is the notebook's width less its border.
    const int strip = tabs->GetSize().x;
    EXPECT_GE(strip, 396);
    // A strip of 400 gives 391 / 3 = 130 for each tab.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(tabs->GetPage(i).rect.width, (strip - 4 - 5) / 3) << i;
    // An empty page list gives 2, as in the measuring test, so more means that the tabs were
    // measured.
    EXPECT_GT(book->GetTabCtrlHeight(), 2);
}
