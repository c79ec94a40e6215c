// One window with every icon and building block, saved as a picture for a
// person to look at: widgets_gallery.png in the test's output folder.
#include "widgets/ArtProvider.h"
#include "widgets/BlueButton.h"
#include "widgets/ColourGauge.h"
#include "widgets/CompositeProperties.h"
#include "widgets/DataViewSpinDoubleRenderer.h"
#include "widgets/PowerTabArt.h"

#include "WindowShots.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace
{
// Lays the icons out in six columns, each cell showing a small and a large bitmap and the name.
// Bitmaps come through the static call, so art must already be pushed.
wxSizer* IconTable(wxWindow* parent, const ArtProvider& art)
{
    auto* table = new wxFlexGridSizer(6, wxSize(6, 4));
    for (const auto& [id, entry] : art.GetEntries()) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // An icon with its own size keeps its shape: 32 by 16 is shown as 16 by 8 and 32 by 16.
        // Others get squares of 16 and 32.
        const wxSize small = entry.defaultSize.IsFullySpecified() ? entry.defaultSize / 2 : wxSize(16, 16);
        const wxSize large = entry.defaultSize.IsFullySpecified() ? entry.defaultSize : wxSize(32, 32);
        row->Add(new wxStaticBitmap(parent, wxID_ANY, wxArtProvider::GetBitmap(id, wxART_OTHER, small)), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
        row->Add(new wxStaticBitmap(parent, wxID_ANY, wxArtProvider::GetBitmap(id, wxART_OTHER, large)), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
        // Drops the ART_ prefix: ART_GEAR reads GEAR.
        row->Add(new wxStaticText(parent, wxID_ANY, id.Mid(4)), 0, wxALIGN_CENTER_VERTICAL);
        table->Add(row, 0, wxEXPAND);
    }
    return table;
}

wxAuiNotebook* TabbedBook(wxWindow* parent)
{
    auto* book = new wxAuiNotebook(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 90),
                                   wxAUI_NB_TOP | wxAUI_NB_TAB_FIXED_WIDTH);
    // The notebook takes ownership of the art object in SetArtProvider(), so it is created with
    // new and not deleted here.
    auto* art = new PowerTabArt;
    art->SetActiveCaptionColour(*wxRED);
    book->SetArtProvider(art);
    // Selected, so that one tab shows the red active caption next to two inactive ones.
    book->AddPage(new wxPanel(book), "Loop 1 controller", true, wxArtProvider::GetBitmapBundle("ART_GEAR"));
    book->AddPage(new wxPanel(book), "Trending", false, wxArtProvider::GetBitmapBundle("ART_PLOT"));
    book->AddPage(new wxPanel(book), "Simulator with a long caption", false,
                  wxArtProvider::GetBitmapBundle("ART_SIMULATOR"));
    return book;
}

wxPropertyGrid* Properties(wxWindow* parent)
{
    auto* grid = new wxPropertyGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 330));
    grid->Append(new ModelProperty("CV", "modelcv", 1.25, -3.5, 12, 45, 30, 10, 50));
    auto* channel = new ExternalProperty("Ext1", "ext1", false, 0.5, 2, 3, 0.2, 0.7);
    grid->Append(channel);
    // Greys the values of the channel created as off, so the picture shows enabled and greyed rows
    // together.
    channel->EnableValues(false);
    grid->ExpandAll();
    grid->SetSplitterPosition(190);
    return grid;
}

wxDataViewListCtrl* Ranges(wxWindow* parent)
{
    auto* list = new wxDataViewListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 110));
    list->AppendTextColumn("Signal");
    const char* titles[] = {"Minimum", "Maximum", "Value"};
    for (int column = 0; column < 3; ++column) {
        // Each column owns its renderer, hence a new one per pass. Column 0 holds the text, so
        // titles 0 to 2 map to model columns 1 to 3, and the tied pair 1 and 2 is Minimum and
        // Maximum.
        auto* renderer = new DataViewSpinDoubleRenderer(-100000, 100000, -1);
        renderer->SetRangeColumns(1, 2);
        list->AppendColumn(new wxDataViewColumn(titles[column], renderer, static_cast<unsigned>(column + 1)), "double");
    }
    const struct
    {
        const char* name;
        double minimum, maximum, value;
    } rows[] = {{"PV_In", 0, 100, 42.125}, {"CV_In", -5, 5, 0.0625}, {"SP_In", 0, 2500, 1234.5}};
    for (const auto& row : rows) {
        // AppendItem() needs one cell per column in column order: a string, then three doubles.
        wxVector<wxVariant> cells;
        cells.push_back(wxVariant(row.name));
        cells.push_back(wxVariant(row.minimum));
        cells.push_back(wxVariant(row.maximum));
        cells.push_back(wxVariant(row.value));
        list->AppendItem(cells);
    }
    return list;
}
}

TEST(Gallery, ShowsEveryIconAndBuildingBlockInOnePicture)
{
    auto* art = new ArtProvider;
    // Must come before any icon is requested, including those in TabbedBook().
    wxArtProvider::Push(art);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Building blocks", wxPoint(0, 0));
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(IconTable(panel, *art), 0, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new BlueButton(panel, wxID_ANY, "Logic"), 0, wxRIGHT, 8);
    buttons->Add(new BlueButton(panel, wxID_ANY, "Trend"), 0, wxRIGHT, 8);
    buttons->Add(new BlueButton(panel, wxID_ANY, "Large", wxDefaultPosition, wxSize(120, 48)), 0, wxRIGHT, 8);
    left->Add(buttons, 0, wxALL, 8);
    auto* gauges = new wxBoxSizer(wxHORIZONTAL);
    auto* bars = new wxBoxSizer(wxVERTICAL);
    // Covers a high value, a low one and -1, which draws no line.
    for (int value : {70, 15, -1}) {
        auto* gauge = new ColourGauge(panel, wxID_ANY, 100, wxDefaultPosition, wxSize(200, 16));
        gauge->SetValue(value);
        bars->Add(gauge, 0, wxBOTTOM, 6);
    }
    gauges->Add(bars, 0, wxRIGHT, 12);
    auto* vertical = new ColourGauge(panel, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_VERTICAL);
    vertical->SetValue(30);
    gauges->Add(vertical);
    left->Add(gauges, 0, wxALL, 8);
    left->Add(TabbedBook(panel), 0, wxALL, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(Properties(panel), 0, wxALL, 8);
    right->Add(Ranges(panel), 0, wxALL, 8);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left);
    columns->Add(right);
    panel->SetSizer(columns);
    // Fits the frame to the panel's contents, so nothing is cut off in the picture.
    columns->SetSizeHints(frame);
    frame->Show();
    Settle();

    const wxImage shot = CaptureClient(panel);
    const auto file = ShotPath("widgets_gallery.png");
    ASSERT_TRUE(shot.SaveFile(wxString(file.string()), wxBITMAP_TYPE_PNG));
    // Both columns hold controls 400 wide with 8 pixels on each side, so side by side they need at
    // least 832.
    EXPECT_GT(shot.GetWidth(), 700);
    // Destroy() only schedules the deletion of a top-level window, so Settle() comes before Pop()
    // deletes the provider.
    frame->Destroy();
    Settle();
    wxArtProvider::Pop();
}
