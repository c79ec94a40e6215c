// A trending page: construction, traces, the sampling pass and the range clamp.
#include "trending/ui/TrendingPanel.h"

#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/Filter.h"
#include "core/ModifiedEvent.h"
#include "core/SettingsKeys.h"
#include "core/TagData.h"
#include "plot/plotAxis.h"
#include "plot/plotDynamicWindow.h"
#include "plot/plotMjd.h"
#include "trending/RangeClamp.h"
#include "trending/TraceNames.h"
#include "trending/TraceReading.h"
#include "trending/TrendingHost.h"
#include "trending/ui/TraceDialogs.h"

#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/wupdlock.h>

#include <chrono>

namespace {

// The time axis shows the newest 250 sample positions of a new page.
constexpr double shownPositions = 250.0;

// The range of a tag in the store's record for the loop, else 0..100.
TraceRange StoreRange(const Filter* store, int loop, const wxString& tag)
{
    TraceRange range;
    // The default range stands for a missing store and for a tag that TagTakesStoreRange turns
    // down; a tag without a record ends with it too.
    if (store == nullptr || !TagTakesStoreRange(tag))
        return range;
    if (TagData* record = store->FindTag(loop, tag)) {
        // Both ends are copied under the record's mutex, so they come from one state of the record
        // and not from two updates.
        std::lock_guard<std::mutex> lock(record->mutex);
        range = {record->minimum, record->maximum};
    }
    return range;
}

// Reads the wall clock, cut to whole milliseconds, because the samples need a calendar time.
// Setting the system clock back therefore stamps later samples with earlier times.
double NowAsMjd()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return plotMjdFromUnixMilliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

} // namespace

// Builds the page in the order its parts depend on each other. The label and the bound flag are
// set before the body runs, since AddSeries reads them to find a tag's range. The default traces
// need both the window and the list, and they are added before BindHandlers, so creating them does
// not report the page as modified. The pacer comes last, because a pass works on the window, the
// list and the notice.
TrendingPanel::TrendingPanel(wxWindow* parent, TrendingHost& host, const wxString& label, wxWindowID id,
                             ControllerMPC* controller, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
    , host_(host)
    , label_(label)
    , bound_(controller != nullptr)
    , dialogs_(std::make_unique<TraceDialogs>())
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    CreateTools();
    sizer->Add(tools_, 0, wxEXPAND);
    goneNotice_ = new wxStaticText(this, wxID_ANY, wxString());
    goneNotice_->SetForegroundColour(wxColour(192, 0, 0));
    // A hidden window takes no room in the sizer, so the notice costs no height until ShowLoopGone
    // shows it.
    goneNotice_->Hide();
    sizer->Add(goneNotice_, 0, wxEXPAND | wxALL, FromDIP(4));
    CreateTrend();
    // Window and list share the height left over as 3 to 1: of 800 pixels the window gets 600 and
    // the list 200.
    sizer->Add(trend_, 3, wxEXPAND);
    CreateList();
    // Room for the header and a few traces even where the page is low (a
    // 1024 x 768 screen), and for the list's scroll bar.
    list_->SetMinSize(wxSize(-1, FromDIP(120)));
    sizer->Add(list_, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();

    AddSeries(true, wxColour(255, 0, 0), wxString::Format(_("Tag %i"), nextTagNumber_++), "PV_In");
    AddSeries(true, wxColour(255, 255, 0), wxString::Format(_("Tag %i"), nextTagNumber_++), "SP_In");
    AddSeries(true, wxColour(0, 255, 0), wxString::Format(_("Tag %i"), nextTagNumber_++), "CV_In");
    // The value axis shows the first trace's scale, as on a page read from a
    // project, rather than 0..1 under traces scaled 0..100.
    SelectRow(0);
    trend_->SetValueAxisTrace(0);
    const double capacity = double(ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::TrendingCapacity));
    // The time axis window is a fraction of the capacity. With a capacity of 1000 it runs from 1 -
    // 250/1000 = 0.75 to 1.0, the newest quarter.
    trend_->GetAxis(0)->ZoomWindow().Set(1.0 - shownPositions / capacity, 1.0);

    BindHandlers();
    const int period = int(ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::TrendingPeriod));
    // The pacer is joined before the window goes, so it never queues onto a
    // destroyed page; what it queued before is discarded with the window.
    pacer_ = std::make_unique<TrendPacer>([this] { CallAfter(&TrendingPanel::UpdateSamples); }, period,
                                          host_.GetPacingTicks());
}

TrendingPanel::~TrendingPanel()
{
    // The thread's callback calls CallAfter on this object, so the thread has to end here, while
    // the members and the wxPanel base are still whole.
    pacer_.reset();
    wxLogDebug("Destructor TrendingPanel");
}

// Creates the trend window and gives it the capacity and colours of the settings. They are read
// once, here, so a later change of a setting does not reach an open page through this method.
void TrendingPanel::CreateTrend()
{
    const ConfigManager& config = *AppContext::Get()->GetConfig();
    trend_ = new plotDynamicWindow(this, wxID_ANY, std::uint64_t(ReadSetting(config, SettingsKey::TrendingCapacity)),
                                   false);
    trend_->SetMenuFlags(plotDynamicWindow::menuPause);
    trend_->EnableZoom(wxHORIZONTAL | wxVERTICAL);
    trend_->ShowLegend(false);
    trend_->GetAxis(0)->SetTickMode(3);
    trend_->GetAxis(1)->SetTickMode(3);
    trend_->SetBackgroundColour(wxColour(ReadSetting(config, SettingsKey::TrendingBackground)));
    trend_->SetForegroundColour(wxColour(ReadSetting(config, SettingsKey::TrendingForeground)));
    trend_->SetTitle(wxString(), wxColour(ReadSetting(config, SettingsKey::TrendingTitle)), wxNullFont);
    // Palette entries count from 0 and the settings from 1: entry 0 takes TrendingData(1).
    for (int i = 0; i < SettingsKey::trendingDataCount; ++i)
        trend_->SetPaletteColour(std::size_t(i), wxColour(ReadSetting(config, SettingsKey::TrendingData(i + 1))));
    // The axes take their colour from the window's foreground, so this has to follow
    // SetForegroundColour.
    trend_->GetAxis(0)->SetColour(trend_->GetForegroundColour());
    trend_->GetAxis(1)->SetColour(trend_->GetForegroundColour());
    trend_->SetMargins(0.02, 0.075, 0.95, 1.0);
    trend_->Fit();
}

// Reads the number from the label on every call, so a new label from SetPageLabel counts from the
// next pass on. A label without a number gives 0, which callers look up like any other loop
// number.
int TrendingPanel::LoopNumber() const
{
    return LoopNumberFromLabel(label_).value_or(0);
}

// Asks the store only for a bound page whose loop exists at this moment; otherwise the default
// range is returned and the store is not touched.
TraceRange TrendingPanel::StoreRangeOf(const wxString& tag) const
{
    if (!bound_ || host_.FindLoop(LoopNumber()) == nullptr)
        return TraceRange();
    return StoreRange(host_.GetFilter(), LoopNumber(), tag);
}

// The tag serves as the source as well; AddSeriesRow derives the displayed tag from it again.
void TrendingPanel::AddSeries(bool visible, const wxColour& colour, const wxString& name, const wxString& tag)
{
    const TraceRange range = StoreRangeOf(tag);
    AddSeriesRow(visible, colour, name, tag, range.minimum, range.maximum);
}

// Appends to the window and to the list in one go, which keeps row i and trace i together. Code
// that adds to one of them alone would make the later lookups by row hit the wrong trace.
void TrendingPanel::AddSeriesRow(bool visible, const wxColour& colour, const wxString& name, const wxString& source,
                                 double minimum, double maximum)
{
    const wxString tag = TraceTagOf(source);
    // The trace first: it settles an invalid colour on a palette colour,
    // which the swatch then shows.
    const DynamicTrace* trace = trend_->AddTrace(name, tag, colour, visible, minimum, maximum, wxString(), source);
    // The values go in by position, so their order has to match the Column enum, with one value
    // for each of its nine columns.
    wxVector<wxVariant> row;
    row.push_back(wxVariant(visible));
    wxVariant swatch;
    swatch << MakeSwatch(*this, trace->colour);
    row.push_back(swatch);
    row.push_back(wxVariant(name));
    row.push_back(wxVariant(tag));
    // Value, units and description start empty and are filled by the first sampling pass.
    row.push_back(wxVariant(wxString()));
    row.push_back(wxVariant(minimum));
    row.push_back(wxVariant(maximum));
    row.push_back(wxVariant(wxString()));
    row.push_back(wxVariant(wxString()));
    list_->AppendItem(row);
    trend_->Fit();
}

void TrendingPanel::SetCell(const wxVariant& value, unsigned row, unsigned column)
{
    // Through the store, so that the list raises its value-changed
    // notification as for an edit.
    list_->GetStore()->SetValueByRow(value, row, column);
    list_->GetStore()->RowValueChanged(row, column);
}

// Writes only a text that differs. A steady reading thus raises no value-changed event on each
// pass.
void TrendingPanel::SetTextCell(const wxString& text, unsigned row, unsigned column)
{
    if (list_->GetTextValue(row, column) != text)
        SetCell(wxVariant(text), row, column);
}

// Looks up the loop and the store afresh, reads each row's tag from them, refreshes the three text
// cells and appends a point where the reading holds a number. An unbound page returns before any
// lookup and leaves the notice as it is.
void TrendingPanel::UpdateSamples()
{
    if (!bound_)
        return;
    const int number = LoopNumber();
    const ControllerMPC* loop = host_.FindLoop(number);
    const Filter* store = host_.GetFilter();
    ShowLoopGone(loop == nullptr || store == nullptr);
    // ShowLoopGone has just set this flag for the current pass, so beyond this line both pointers
    // are non-null and can be dereferenced.
    if (loopGone_)
        return;
    // One time for the whole pass, so the points of all traces line up on the time axis.
    const double now = NowAsMjd();
    bool sampled = false;
    {
        // Holds back the list's repainting until the block ends, so a pass with many changed cells
        // is drawn once.
        wxWindowUpdateLocker frozen(list_);
        const unsigned rows = unsigned(list_->GetItemCount());
        for (unsigned row = 0; row < rows; ++row) {
            const TraceReading reading = ReadTrace(list_->GetTextValue(row, columnTag), *loop, *store);
            SetTextCell(reading.value, row, columnValue);
            SetTextCell(reading.units, row, columnUnits);
            SetTextCell(reading.description, row, columnDescription);
            DynamicTrace* trace = trend_->GetTrace(row);
            // A reading may carry texts but no sample; its cells are updated and its trace gets no
            // point.
            if (reading.sample && trace != nullptr) {
                trace->AddPoint({*reading.sample, now});
                sampled = true;
            }
        }
    }
    if (sampled)
        trend_->Fit();
}

// Acts on a change of state only. UpdateSamples calls it on every pass, and without the first test
// the page would be laid out anew each time.
void TrendingPanel::ShowLoopGone(bool gone)
{
    if (gone == loopGone_)
        return;
    loopGone_ = gone;
    if (gone) {
        goneNotice_->SetLabel(wxString::Format(_("Loop %s no longer exists: this page takes no samples."), label_));
        const unsigned rows = unsigned(list_->GetItemCount());
        // Old values would otherwise look live. They are not restored here when the loop returns:
        // the same pass goes on and reads them again.
        for (unsigned row = 0; row < rows; ++row)
            SetTextCell(wxString(), row, columnValue);
    }
    goneNotice_->Show(gone);
    Layout();
}

// Compares the trace's range with the result of ClampTraceRange and writes only the ends that
// moved. The search stops at the first row with the tag, so further rows on it keep their ranges.
// A range that is already inside counts as success and raises no events.
bool TrendingPanel::ClampPlotRange(const wxString& tag, double lo, double hi)
{
    const unsigned rows = unsigned(list_->GetItemCount());
    for (unsigned row = 0; row < rows; ++row) {
        if (list_->GetTextValue(row, columnTag) != tag)
            continue;
        DynamicTrace* trace = trend_->GetTrace(row);
        if (trace == nullptr)
            return false;
        const TraceRange current{trace->minimum, trace->maximum};
        const TraceRange clamped = ClampTraceRange(current, lo, hi);
        if (clamped == current)
            return true;
        // Each cell write comes back through OnValueChange, which stores the
        // value in the trace, fits and lets the value axis follow the trace.
        if (clamped.minimum != current.minimum)
            SetCell(wxVariant(clamped.minimum), row, columnMinimum);
        if (clamped.maximum != current.maximum)
            SetCell(wxVariant(clamped.maximum), row, columnMaximum);
        // The trace gets the clamped ends directly as well, so the result does not hang on the
        // cell events.
        trace->minimum = clamped.minimum;
        trace->maximum = clamped.maximum;
        trend_->Fit();
        return true;
    }
    return false;
}

// The event is handled before this returns. As a command event it also climbs to the parent
// windows when the page does not consume it.
void TrendingPanel::NotifyModified()
{
    wxCommandEvent event(ModifiedEventType, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

// Rows outside the list are ignored: with three rows, 0 to 2 select and -1 or 3 do nothing.
void TrendingPanel::SelectRow(int row)
{
    if (row >= 0 && row < list_->GetItemCount())
        list_->SelectRow(unsigned(row));
}

// The list stores a picture and no colour value, so the colour is recovered from the swatch's
// pixels.
wxColour TrendingPanel::GetRowColour(unsigned row) const
{
    wxVariant value;
    list_->GetValue(value, row, columnColour);
    wxBitmap swatch;
    swatch << value;
    return SwatchColour(*this, swatch);
}

void TrendingPanel::SetDialogs(std::unique_ptr<TraceDialogs> dialogs)
{
    dialogs_ = std::move(dialogs);
}

wxBitmap TrendingPanel::MakeSwatch(const wxWindow& window, const wxColour& colour)
{
    const wxSize size = window.FromDIP(wxSize(12, 12));
    wxBitmap swatch(size);
    wxMemoryDC dc(swatch);
    dc.SetBrush(colour.IsOk() ? wxBrush(colour) : *wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(wxPoint(0, 0), size);
    // The bitmap has to leave the device context before it is handed out, as a bitmap still
    // selected there may not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return swatch;
}

// Samples the pixel at (6, 6), scaled like the swatch itself: at 100 % that lies in a 12 x 12
// bitmap, at 150 % it is (9, 9) of 18 x 18. Both are clear of the black outline. A missing or too
// small bitmap gives the null colour.
wxColour TrendingPanel::SwatchColour(const wxWindow& window, const wxBitmap& swatch)
{
    if (!swatch.IsOk())
        return wxNullColour;
    const wxImage image = swatch.ConvertToImage();
    const wxPoint middle = window.FromDIP(wxPoint(6, 6));
    if (middle.x >= image.GetWidth() || middle.y >= image.GetHeight())
        return wxNullColour;
    return wxColour(image.GetRed(middle.x, middle.y), image.GetGreen(middle.x, middle.y),
                    image.GetBlue(middle.x, middle.y));
}
