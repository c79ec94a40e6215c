// The plot window base, exercised through the static window that gives it axes.
#include "PlotGuiSupport.h"
#include "TempDir.h"

#include <wx/bmpbndl.h>
#include <wx/dcclient.h>

// Looks are fixed at construction. The best size is compared after FromDIP, since its pixel count
// depends on the display's scaling.
TEST(plotBaseWindow, SetsItsLooksAndStoresMarginsOrdered)
{
    ShownPlot plot;
    EXPECT_EQ(plot->GetName(), "Plot");
    // With this style the system does not erase the background, so the paint handler has to cover
    // the whole area itself.
    EXPECT_EQ(plot->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    EXPECT_EQ(plot->GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(plot->GetForegroundColour(), *wxBLACK);
    EXPECT_EQ(plot->GetBestSize(), plot->FromDIP(wxSize(160, 90)));

    // Left and right arrive swapped, as do top and bottom; each pair is stored with the smaller
    // fraction first.
    plot->SetMargins(0.9, 0.95, 0.1, 0.05);
    double left, top, right, bottom;
    plot->GetMargins(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 0.1);
    EXPECT_EQ(top, 0.05);
    EXPECT_EQ(right, 0.9);
    EXPECT_EQ(bottom, 0.95);
}

TEST(plotBaseWindow, TitleGridBlendAndPalette)
{
    ShownPlot plot;
    const wxFont bold(wxFontInfo(20).Bold());
    plot->SetTitle("Step response", *wxRED, bold);
    EXPECT_EQ(plot->GetTitle(), "Step response");
    EXPECT_EQ(plot->GetTitleColour(), *wxRED);
    EXPECT_EQ(plot->GetTitleFont(), bold);
    plot->SetTitle("Other", *wxGREEN, wxNullFont); // no valid font: the font stays
    EXPECT_EQ(plot->GetTitleFont(), bold);

    // The blend is a percentage, held to 0..100 at both ends.
    plot->SetGridBlend(250);
    EXPECT_EQ(plot->GetGridBlend(), 100);
    plot->SetGridBlend(-5);
    EXPECT_EQ(plot->GetGridBlend(), 0);

    const wxColour first(132, 100, 105), second(132, 113, 97), last(159, 175, 184);
    EXPECT_EQ(plot->NextPaletteColour(), first);
    EXPECT_EQ(plot->NextPaletteColour(), second);
    // The palette has nine entries: two are used up above, this loop takes indexes 2 to 7, and the
    // next call returns the ninth.
    for (int i = 2; i < 8; ++i)
        plot->NextPaletteColour();
    EXPECT_EQ(plot->NextPaletteColour(), last);
    EXPECT_EQ(plot->NextPaletteColour(), first); // wrapped
    // The wrapped call has just handed out entry 0, so entry 1 is next in line and shows the new
    // colour at once.
    plot->SetPaletteColour(1, wxColour(1, 2, 3));
    plot->SetPaletteColour(9, wxColour(4, 5, 6)); // past the end: ignored
    EXPECT_EQ(plot->NextPaletteColour(), wxColour(1, 2, 3));
    plot->ResetPaletteIndex();
    EXPECT_EQ(plot->NextPaletteColour(), first);
}

TEST(plotBaseWindow, EnableZoomSwitchesAxesByOrientation)
{
    ShownPlot plot;
    plot->EnableZoom(wxVERTICAL);
    // Axis 0 is the horizontal one; axes 1 and 2 are both vertical and switch together.
    EXPECT_FALSE(plot->GetAxis(0)->ZoomWindow().IsActive());
    EXPECT_TRUE(plot->GetAxis(1)->ZoomWindow().IsActive());
    EXPECT_TRUE(plot->GetAxis(2)->ZoomWindow().IsActive());

    plot->GetAxis(1)->ZoomWindow().Set(0.25, 0.5);
    // The factor is the inverse of the window's width: a quarter of the range shown is a zoom of
    // 4. The argument true asks for the vertical direction.
    EXPECT_DOUBLE_EQ(plot->GetZoomFactor(true), 4.0);
    EXPECT_DOUBLE_EQ(plot->GetZoomFactor(false), 1.0);
    plot->EnableZoom(wxBOTH); // axis 1 does not change state: keeps its window
    ExpectZoom(plot->GetAxis(1), 0.25, 0.5);
    plot->EnableZoom(0);
    EXPECT_FALSE(plot->GetAxis(1)->ZoomWindow().IsActive());
    plot->EnableZoom(wxVERTICAL); // on again: from the full range
    ExpectZoom(plot->GetAxis(1), 0.0, 1.0);
}

TEST(plotBaseWindow, ScrollAndZoomStepsMoveTheChosenAxis)
{
    ShownPlot plot;
    plot->EnableZoom(wxBOTH);
    plotAxis* x = plot->GetAxis(0);
    plotAxis* y = plot->GetAxis(1);
    x->ZoomWindow().Set(0.4, 0.6);
    // The first argument picks the move: 0 to the start, 3 to the end, 1 a step back, 2 a step
    // forward. The window's width of 0.2 is kept throughout.
    plot->ScrollZoom(0, wxHORIZONTAL);
    ExpectZoom(x, 0.0, 0.2);
    plot->ScrollZoom(3, wxHORIZONTAL);
    ExpectZoom(x, 0.8, 1.0);
    plot->ScrollZoom(1, wxHORIZONTAL); // back by the static window's step of 0.2 of the width
    // The step is 0.2 * 0.2 = 0.04, so 0.8 becomes 0.76.
    ExpectZoom(x, 0.76, 0.96);
    plot->ScrollZoom(2, wxHORIZONTAL);
    ExpectZoom(x, 0.8, 1.0);

    // 1 zooms in and 2 zooms out about the window's centre: a factor of 0.5 turns 0..1 into
    // 0.25..0.75, and zooming out doubles the width again.
    plot->ZoomStep(1, 0.5, wxVERTICAL);
    ExpectZoom(y, 0.25, 0.75);
    plot->ZoomStep(2, 0.5, 12345); // any other orientation means the vertical axis
    ExpectZoom(y, 0.0, 1.0);
    // An unknown step code leaves the window alone.
    plot->ZoomStep(7, 0.5, wxVERTICAL);
    ExpectZoom(y, 0.0, 1.0);
    x->ZoomWindow().SetActive(false);
    plot->ScrollZoom(0, wxHORIZONTAL); // nothing while off
    EXPECT_EQ(x->ZoomWindow().StoredStart(), 0.0);
}

TEST(plotBaseWindow, KeysPassOnWhileNoZoomIsOn)
{
    ShownPlot plot;
    // SendKey returns true when the window let the key go on to others. With no zoom on, even the
    // navigation keys must pass, or the surrounding window would lose them.
    for (int key : {WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_DOWN, WXK_HOME, WXK_END, WXK_DELETE, WXK_NUMPAD_ADD})
        EXPECT_TRUE(SendKey(*plot, key)) << key;
}

TEST(plotBaseWindow, KeyboardNavigatesTheZoomWindows)
{
    ShownPlot plot;
    // The scroll step is a fraction of the window's current width, not of the whole axis, so key
    // steps shrink as the zoom grows.
    plot->SetScrollStep(0.25);
    plot->EnableZoom(wxHORIZONTAL);
    plotAxis* x = plot->GetAxis(0);

    EXPECT_FALSE(SendKey(*plot, WXK_RIGHT)); // at the end already: swallowed, nothing moves
    ExpectZoom(x, 0.0, 1.0);
    EXPECT_FALSE(SendKey(*plot, WXK_NUMPAD_ADD)); // no Ctrl: swallowed, no zoom
    EXPECT_FALSE(SendKey(*plot, WXK_NUMPAD_ADD, wxMOD_CONTROL | wxMOD_ALT));
    ExpectZoom(x, 0.0, 1.0);
    EXPECT_TRUE(SendKey(*plot, 'A'));

    EXPECT_FALSE(SendKey(*plot, WXK_NUMPAD_ADD, wxMOD_CONTROL));
    EXPECT_FALSE(SendKey(*plot, WXK_NUMPAD_ADD, wxMOD_CONTROL));
    // Each press halves the width about the centre: 0..1, then 0.25..0.75, then 0.375..0.625.
    ExpectZoom(x, 0.375, 0.625);
    EXPECT_FALSE(SendKey(*plot, WXK_RIGHT));
    // A width of 0.25 times the step of 0.25 moves the window by 0.0625.
    ExpectZoom(x, 0.4375, 0.6875);
    EXPECT_FALSE(SendKey(*plot, WXK_LEFT));
    ExpectZoom(x, 0.375, 0.625);
    EXPECT_FALSE(SendKey(*plot, WXK_END));
    ExpectZoom(x, 0.75, 1.0);
    EXPECT_FALSE(SendKey(*plot, WXK_HOME));
    ExpectZoom(x, 0.0, 0.25);
    EXPECT_FALSE(SendKey(*plot, WXK_NUMPAD_SUBTRACT, wxMOD_CONTROL));
    // Doubling about the centre 0.125 would give -0.125..0.375; the window is pushed back inside
    // the axis with its new width of 0.5 kept.
    ExpectZoom(x, 0.0, 0.5);

    // The vertical keys move axis 1 only while its window is on.
    EXPECT_FALSE(SendKey(*plot, WXK_UP));
    ExpectZoom(plot->GetAxis(1), 0.0, 1.0);
    plot->EnableZoom(wxBOTH);
    // Shift together with Ctrl turns the zoom keys to the vertical axis.
    EXPECT_FALSE(SendKey(*plot, WXK_NUMPAD_ADD, wxMOD_CONTROL | wxMOD_SHIFT));
    ExpectZoom(plot->GetAxis(1), 0.25, 0.75);
    EXPECT_FALSE(SendKey(*plot, WXK_UP));
    // The window is 0.5 wide here, so one step is 0.125.
    ExpectZoom(plot->GetAxis(1), 0.375, 0.875);
    EXPECT_FALSE(SendKey(*plot, WXK_DOWN));
    ExpectZoom(plot->GetAxis(1), 0.25, 0.75);

    // Delete returns both directions to the full range in one press.
    EXPECT_FALSE(SendKey(*plot, WXK_DELETE));
    ExpectZoom(x, 0.0, 1.0);
    ExpectZoom(plot->GetAxis(1), 0.0, 1.0);
}

TEST(plotBaseWindow, GetBitmapMatchesTheScreenAndRefusesHalfSizes)
{
    ShownPlot plot(wxSize(300, 200));
    plot->SetTitle("Screen");
    // Refresh marks the window as stale and Update paints it right away; without them the copy
    // below could read pixels from before the title was set.
    plot->Refresh();
    plot->Update();
    Settle();

    const wxBitmap bitmap = plot->GetBitmap(wxDefaultSize);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetSize(), wxSize(300, 200));

    wxBitmap screen(300, 200);
    {
        // The inner scope ends both device contexts first: a bitmap should not be read while it is
        // still selected into a wxMemoryDC.
        wxClientDC source(&*plot);
        wxMemoryDC target(screen);
        target.Blit(0, 0, 300, 200, &source, 0, 0);
    }
    const wxImage fromWindow = bitmap.ConvertToImage();
    const wxImage fromScreen = screen.ConvertToImage();
    int differing = 0;
    // Every third pixel in both directions gives 100 columns by 67 rows, 6700 probes, so the limit
    // below lets just under one percent differ.
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; x += 3)
            differing += !SameColour(fromScreen, x, y, ColourAt(fromWindow, x, y), 40);
    // Glyph edges are smoothed a little differently on a window and on a bitmap.
    EXPECT_LT(differing, 67) << "of " << 100 * 67 << " probes";

    // wxDefaultSize, with both sides -1, means the window's own size, but a single -1 is refused
    // and gives an invalid bitmap.
    EXPECT_EQ(plot->GetBitmap(wxSize(640, 480)).GetSize(), wxSize(640, 480));
    EXPECT_FALSE(plot->GetBitmap(wxSize(-1, 100)).IsOk());
}

TEST(plotBaseWindow, OffScreenRendersKeepTheScreensPlotRectangle)
{
    ShownPlot plot;
    // The screen render has to come first, as it sets the plot rectangle that the larger bitmap
    // must leave untouched.
    plot.RenderAsScreen();
    const wxRect screen = plot->GetPlotRect();
    plot->GetBitmap(wxSize(1600, 1200));
    EXPECT_EQ(plot->GetPlotRect(), screen);
}

TEST(plotBaseWindow, SaveSvgWritesAFileThatDecodes)
{
    TempDir folder;
    ShownPlot plot;
    plot->SetTitle("Svg");
    const wxString file = (folder / "plot.svg").string();
    // The sizes of -1 stand for the window's full size, which the viewBox check below relies on.
    ASSERT_TRUE(plot->SaveSvg(file, -1, -1, 0));
    const std::string svg = ReadFileBytes(folder / "plot.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("<title>Svg</title>"), std::string::npos);
    const wxSize full = plot->GetSize();
    EXPECT_NE(svg.find(wxString::Format("viewBox=\"0 0 %d %d\"", full.x, full.y).ToStdString()), std::string::npos);

    // Finding the tags does not prove the markup whole; having wxWidgets parse and draw the file
    // does.
    const wxBitmapBundle decoded = wxBitmapBundle::FromSVGFile(file, wxSize(300, 200));
    ASSERT_TRUE(decoded.IsOk());
    EXPECT_TRUE(decoded.GetBitmap(wxSize(300, 200)).IsOk());

    // A folder that does not exist is reported as false, not created.
    EXPECT_FALSE(plot->SaveSvg((folder / "missing" / "plot.svg").string(), -1, -1, 0));
}
