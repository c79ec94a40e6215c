#pragma once

#include "Settle.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/window.h>

#include <cstdlib>
#include <filesystem>
#include <string>


// What the window shows now, as the display has it.
inline wxImage CaptureClient(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size);
    {
        wxClientDC source(window);
        wxMemoryDC target(shot);
        target.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return shot.ConvertToImage();
}

inline wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A colour as text, so that a failed comparison says which colours met.
inline std::string Rgb(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
}

inline bool Near(const wxColour& a, const wxColour& b, int tolerance = 8)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance
           && std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// Pictures go to $QUORVEL_SHOTS when set (for a person to look at), else
// into the test's working folder, its output folder in the build tree.
inline std::filesystem::path ShotPath(const std::string& name)
{
    const char* keep = std::getenv("QUORVEL_SHOTS");
    return (keep ? std::filesystem::path(keep) : std::filesystem::current_path()) / name;
}

// What the window shows once the display has drawn the last changes, saved
// for a person to look at. GTK draws on its frame clock: a few frames of real
// time pass first, or the picture may show controls as they were before.
inline void SaveShot(wxWindow* window, const std::string& name)
{
    window->Refresh();
    wxStopWatch watch;
    while (watch.Time() < 200)
        Settle();
    EXPECT_TRUE(CaptureClient(window).SaveFile(ShotPath(name).string(), wxBITMAP_TYPE_PNG)) << name;
}

// A test's own top-level window, destroyed with the test.
struct WindowFixture : testing::Test
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Test", wxPoint(20, 20), wxSize(600, 400));

    ~WindowFixture() override
    {
        frame->Destroy();
        Settle();
    }
};
