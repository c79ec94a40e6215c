// A trending page's trace list: its columns and the handlers of its edits.
#include "trending/ui/TrendingPanel.h"

#include "plot/plotAxis.h"
#include "plot/plotDynamicWindow.h"
#include "trending/TraceNames.h"
#include "trending/TraceReading.h"
#include "trending/ui/TraceDialogs.h"
#include "widgets/DataViewSpinDoubleRenderer.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <cmath>

namespace {

// The context menu's commands, allocated once for the whole program.
const int idNewTag = wxNewId();
const int idDeleteTag = wxNewId();
const int idSaveTag = wxNewId();
const int idSaveAllTags = wxNewId();

// NaN differs from everything, itself included.
bool Differs(double a, double b)
{
    return std::isnan(a) || std::isnan(b) || a != b;
}

// The source that goes with a tag picked in the list: the old source's
// part before its first "." (a signal reference's prefix) stays.
wxString SourceForTag(const wxString& oldSource, const wxString& tag)
{
    // With the tag "CV_In", an old source "L1.PV_In" has its dot at 2, keeps "L1." and becomes
    // "L1.CV_In". A plain "PV_In" has no dot and becomes "CV_In".
    const int dot = oldSource.Find('.');
    return dot == wxNOT_FOUND ? tag : oldSource.Left(std::size_t(dot) + 1) + tag;
}

} // namespace

// The columns have to be appended in the order of the Column enum: the toggle and text columns
// take the next free position in the store, and the rows are filled and read by those numbers.
void TrendingPanel::CreateList()
{
    list_ = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_ROW_LINES);
    const int width = wxCOL_WIDTH_AUTOSIZE;
    list_->AppendToggleColumn(_("Show"), wxDATAVIEW_CELL_ACTIVATABLE, width, wxALIGN_CENTER, 0);
    // Inert, because a colour is not edited in its cell: activating the cell opens the colour
    // dialog in OnItemActivated.
    list_->AppendBitmapColumn(_("Colour"), columnColour, wxDATAVIEW_CELL_INERT, width, wxALIGN_CENTER, 0);
    list_->AppendTextColumn(_("Name"), wxDATAVIEW_CELL_EDITABLE, width, wxALIGN_LEFT, 0);
    auto* tags = new wxDataViewChoiceRenderer(TrendTagChoices(), wxDATAVIEW_CELL_EDITABLE);
    list_->AppendColumn(new wxDataViewColumn(_("Tag"), tags, columnTag, width, wxALIGN_LEFT, 0), "string");
    // Room for the widest value from the start: the toolkit does not widen
    // a column for a longer text later, and a script's value says so in it.
    const int valueWidth = list_->GetTextExtent(ScriptTraceValue(-99999.99)).x + list_->FromDIP(16);
    list_->AppendTextColumn(_("Value"), wxDATAVIEW_CELL_INERT, valueWidth, wxALIGN_RIGHT, 0);
    for (const unsigned column : {unsigned(columnMinimum), unsigned(columnMaximum)}) {
        auto* range = new DataViewSpinDoubleRenderer(-100000.0, 100000.0, -1, wxDATAVIEW_CELL_EDITABLE);
        range->SetRangeColumns(columnMinimum, columnMaximum);
        // The "double" type matches the variants AddSeriesRow stores; OnValueChange takes a cell
        // of another type as holding no number.
        list_->AppendColumn(new wxDataViewColumn(column == columnMinimum ? _("Plot min") : _("Plot max"), range,
                                                 column, width, wxALIGN_RIGHT, 0),
                            "double");
    }
    list_->AppendTextColumn(_("Units"), wxDATAVIEW_CELL_INERT, width, wxALIGN_LEFT, 0);
    list_->AppendTextColumn(_("Description"), wxDATAVIEW_CELL_INERT, width, wxALIGN_LEFT, 0);
}

// Connects the window, the list, the menu commands and the toolbar to the page. Edits by the user
// and writes through SetCell both arrive as value-changed events and so meet in OnValueChange.
void TrendingPanel::BindHandlers()
{
    trend_->Bind(wxEventTypeTag<wxCommandEvent>(PlotChangedEventType), [this](wxCommandEvent&) { NotifyModified(); });
    trend_->Bind(wxEventTypeTag<wxCommandEvent>(PlotPauseEventType), &TrendingPanel::TogglePauseTools, this);
    list_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &TrendingPanel::OnItemActivated, this);
    list_->Bind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, &TrendingPanel::OnValueChange, this);
    list_->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &TrendingPanel::OnContextMenu, this);
    list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &TrendingPanel::OnSelectionChanged, this);
    Bind(wxEVT_MENU, &TrendingPanel::OnNewTag, this, idNewTag);
    Bind(wxEVT_MENU, &TrendingPanel::OnDeleteTag, this, idDeleteTag);
    Bind(wxEVT_MENU, &TrendingPanel::OnSaveTag, this, idSaveTag);
    Bind(wxEVT_MENU, &TrendingPanel::OnSaveAllTags, this, idSaveAllTags);
    tools_->Bind(wxEVT_TOOL, &TrendingPanel::OnTool, this);
}

// Reads the changed cell back from the list and carries it into the trace of the same row. The
// Value column falls through to the default, as its text has no counterpart in the trace. Changes
// a project should keep are reported with NotifyModified.
void TrendingPanel::OnValueChange(wxDataViewEvent& event)
{
    const int row = list_->ItemToRow(event.GetItem());
    DynamicTrace* trace = row >= 0 ? trend_->GetTrace(std::size_t(row)) : nullptr;
    if (trace == nullptr)
        return;
    const unsigned r = unsigned(row);
    wxVariant cell;
    list_->GetValue(cell, r, unsigned(event.GetColumn()));
    switch (event.GetColumn()) {
    case columnShow:
        trace->visible = cell.GetBool();
        trend_->Refresh();
        NotifyModified();
        break;
    case columnColour:
        trace->colour = GetRowColour(r);
        // Setting the same trace again lets the value axis pick up the new colour.
        if (trend_->GetValueAxisTrace() == row)
            trend_->SetValueAxisTrace(row);
        trend_->Refresh();
        NotifyModified();
        break;
    case columnName:
        if (cell.GetString() != trace->name) {
            trace->name = cell.GetString();
            trend_->Refresh();
            NotifyModified();
        }
        break;
    case columnTag:
        OnTagChange(r);
        break;
    case columnMinimum:
    case columnMaximum: {
        double& end = event.GetColumn() == columnMinimum ? trace->minimum : trace->maximum;
        // A cell that holds no double is stored as NaN, so the trace's end then has no number.
        const double value = cell.GetType() == "double" ? cell.GetDouble() : std::nan("");
        // Writing an end that is already there stops here. For a trace on 0..100, a maximum of 100
        // again does nothing, while 80 is stored, fits the window, moves the value axis to this
        // trace and reports a change.
        if (Differs(value, end)) {
            end = value;
            trend_->Fit();
            trend_->SetValueAxisTrace(row);
            NotifyModified();
        }
        break;
    }
    case columnUnits:
        // Units and description come from the sampling pass and their cells are inert, so a change
        // redraws the window but does not mark the page as modified.
        if (cell.GetString() != trace->units) {
            trace->units = cell.GetString();
            if (trend_->GetValueAxisTrace() == row)
                trend_->GetAxis(1)->SetName(trace->units);
            trend_->Refresh();
        }
        break;
    case columnDescription:
        if (cell.GetString() != trace->description) {
            trace->description = cell.GetString();
            trend_->Refresh();
        }
        break;
    default:
        break;
    }
}

// Gives the trace its new tag, then the range and the source that go with it. The caller has
// already checked that the row has a trace. Picking the same tag again still puts the store's
// range back in place of edited ends.
void TrendingPanel::OnTagChange(unsigned row)
{
    DynamicTrace* trace = trend_->GetTrace(row);
    const wxString tag = list_->GetTextValue(row, columnTag);
    const bool tagChanged = tag != trace->tag;
    trace->tag = tag;
    const TraceRange range = StoreRangeOf(tag);
    // These writes re-enter OnValueChange, which stores each end in the trace and reports it if it
    // differs. That is why the test at the end looks at the tag and the source only.
    SetCell(wxVariant(range.minimum), row, columnMinimum);
    SetCell(wxVariant(range.maximum), row, columnMaximum);
    const wxString source = SourceForTag(trace->source, tag);
    const bool sourceChanged = source != trace->source;
    trace->source = source;
    if (tagChanged || sourceChanged) {
        trend_->Refresh();
        NotifyModified();
    }
}

void TrendingPanel::OnItemActivated(wxDataViewEvent& event)
{
    const int row = list_->ItemToRow(event.GetItem());
    if (event.GetColumn() != int(columnColour) || row < 0)
        return;
    const wxColour current = GetRowColour(unsigned(row));
    const wxColour chosen = dialogs_->ChooseColour(this, current);
    // An invalid colour means that none was chosen. Choosing the current colour again is dropped
    // too, so it does not count as a change.
    if (!chosen.IsOk() || chosen.GetRGBA() == current.GetRGBA())
        return;
    wxVariant swatch;
    swatch << MakeSwatch(*this, chosen);
    // Only the swatch is written; the trace gets its colour when OnValueChange reads it back from
    // the cell.
    SetCell(swatch, unsigned(row), columnColour);
}

void TrendingPanel::OnContextMenu(wxDataViewEvent& event)
{
    // A menu command carries an id but no row, so the item is kept here for the handlers that run
    // afterwards.
    contextItem_ = event.GetItem();
    const std::unique_ptr<wxMenu> menu = BuildContextMenu(contextItem_);
    dialogs_->ShowMenu(this, *menu);
}

// Offers the row commands only for a valid item, and saving all only from two rows up, since with
// a single trace it would add nothing to saving that one.
std::unique_ptr<wxMenu> TrendingPanel::BuildContextMenu(const wxDataViewItem& item) const
{
    auto menu = std::make_unique<wxMenu>();
    const auto add = [&menu](int id, const wxString& label, const wxArtID& art) {
        auto* entry = new wxMenuItem(menu.get(), id, label);
        entry->SetBitmap(wxArtProvider::GetBitmapBundle(art, wxART_MENU));
        // The menu owns the entry from here on and deletes it with itself.
        menu->Append(entry);
    };
    add(idNewTag, _("New tag"), wxART_NEW);
    if (item.IsOk()) {
        add(idDeleteTag, _("Delete tag"), wxART_DELETE);
        add(idSaveTag, _("Save tag..."), wxART_FILE_SAVE_AS);
    }
    if (list_->GetItemCount() > 1)
        add(idSaveAllTags, _("Save all tags..."), wxART_FILE_SAVE_AS);
    return menu;
}

// Takes the same way as a choice by hand: it sets the item the handlers read, then sends the menu
// event to the page, so the bound handler has run when this returns.
void TrendingPanel::ChooseContextCommand(const wxDataViewItem& item, int id)
{
    contextItem_ = item;
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void TrendingPanel::OnSelectionChanged(wxDataViewEvent& event)
{
    // An event without an item, as when the selection is cleared, leaves the value axis on the
    // trace it had.
    if (event.GetItem().IsOk())
        trend_->SetValueAxisTrace(list_->ItemToRow(event.GetItem()));
}

void TrendingPanel::OnNewTag(wxCommandEvent&)
{
    // The default traces used the numbers 1 to 3, so the first new one is "Tag 4". Deleting it
    // does not lower the counter, and the next is "Tag 5".
    AddSeries(true, trend_->NextPaletteColour(), wxString::Format(_("Tag %i"), nextTagNumber_++), "CV_In");
    // The new row is the one the user edits next: selected, on view, and the
    // value axis follows it as it does a row the user clicks.
    const int row = list_->GetItemCount() - 1;
    SelectRow(row);
    list_->EnsureVisible(list_->RowToItem(row));
    trend_->SetValueAxisTrace(row);
    NotifyModified();
}

void TrendingPanel::OnDeleteTag(wxCommandEvent&)
{
    int row = contextItem_.IsOk() ? list_->ItemToRow(contextItem_) : -1;
    if (row < 0)
        return;
    // Has to be asked before the row goes, while the item still stands for it.
    const bool wasSelected = list_->IsSelected(contextItem_);
    // Forgets the item, so a later command cannot act on a row that no longer exists.
    contextItem_ = wxDataViewItem();
    list_->DeleteItem(unsigned(row));
    // The same index leaves the list and the window, and everything behind it moves up by one in
    // both, so rows and traces stay paired.
    trend_->RemoveTrace(std::size_t(row));
    trend_->Fit();
    if (wasSelected) {
        // The selection goes to the row that moved into the gap, or to the new last one. Of four
        // rows, deleting row 1 selects row 1 again; deleting row 3 leaves a count of 3, so row 2
        // is selected.
        if (row >= int(trend_->GetTraceCount())) {
            if (row == 0) {
                // The last trace is gone, so the value axis follows none. The change is reported
                // here because this branch returns early.
                trend_->SetValueAxisTrace(-1);
                NotifyModified();
                return;
            }
            --row;
        }
        SelectRow(row);
        trend_->SetValueAxisTrace(row);
    }
    NotifyModified();
}
