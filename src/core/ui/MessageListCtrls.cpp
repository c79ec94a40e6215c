/*
 * Shows posted messages in two list controls, a dated log and an icon list. Each control registers
 * with the message list in its constructor and withdraws in its destructor. A posted row enters
 * through QueueRow, which defers the work to the event loop; AppendAndShow then adds the row and
 * scrolls to it.
 */
#include "core/ui/MessageListCtrls.h"

#include <wx/artprov.h>
#include <wx/utils.h>

namespace
{
constexpr long listStyle = wxDV_ROW_LINES | wxDV_SINGLE;

void ShowLastRow(wxDataViewListCtrl& list)
{
    // An empty list has no last row: count - 1 would be -1.
    const int count = list.GetItemCount();
    if (count > 0)
        list.EnsureVisible(list.RowToItem(count - 1));
}
}

ActionLogCtrl::ActionLogCtrl(wxWindow* parent, MessageList* messages, wxWindowID id)
    : wxDataViewListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, listStyle), messages_(messages)
{
    for (const wxString& title : {_("Date/Time"), _("Action Type"), _("Message")})
        AppendTextColumn(title, wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    if (messages_)
        messages_->SetActionLog(this);
    // Mouse events do not propagate to parent windows, so the handler sits on the inner window
    // that receives them. Skip leaves the event to the control's own handling.
    GetMainWindow()->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        ShowRowTip(ItemAt(ScreenToClient(wxGetMousePosition())));
        event.Skip();
    });
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        ShowRowTip(GetSelection());
        event.Skip();
    });
}

ActionLogCtrl::~ActionLogCtrl()
{
    // Before the window goes: a row posted from now on is dropped, and one
    // already queued is discarded with this handler's pending calls.
    if (messages_)
        messages_->DetachActionLog(this);
}

void ActionLogCtrl::QueueRow(const ActionLogRow& row)
{
    // The lambda holds its own copy of the row, since the caller's object may be gone when it
    // runs.
    CallAfter([this, row] { AppendAndShow(row); });
}

wxDataViewItem ActionLogCtrl::ItemAt(const wxPoint& point) const
{
    // The rows lie top to bottom: halve the range by their rectangles.
    int first = 0;
    int last = GetItemCount() - 1;
    while (first <= last) {
        // Only y is compared. With 8 rows of height 20 from y = 0, a point at y = 130 tries row 3,
        // then 5, then finds row 6 (120 to 139).
        const int middle = first + (last - first) / 2;
        const wxDataViewItem item = RowToItem(middle);
        const wxRect rect = GetItemRect(item);
        // Without a height the rectangle cannot tell which half to search, so the answer is no
        // row.
        if (rect.height <= 0)
            return {};
        if (point.y < rect.y)
            last = middle - 1;
        else if (point.y >= rect.y + rect.height)
            first = middle + 1;
        else
            return item;
    }
    return {};
}

wxString ActionLogCtrl::RowMessage(const wxDataViewItem& item) const
{
    const int row = item.IsOk() ? ItemToRow(item) : wxNOT_FOUND;
    return row == wxNOT_FOUND ? wxString() : GetTextValue(static_cast<unsigned>(row), 2);
}

void ActionLogCtrl::ShowRowTip(const wxDataViewItem& item)
{
    const wxString tip = RowMessage(item);
    // Motion events come in quick succession; an unchanged tip is not set again.
    if (tip == GetMainWindow()->GetToolTipText())
        return;
    if (tip.empty())
        GetMainWindow()->UnsetToolTip();
    else
        GetMainWindow()->SetToolTip(tip);
}

void ActionLogCtrl::AppendAndShow(const ActionLogRow& row)
{
    // One value per column, in the order in which the constructor appended them.
    wxVector<wxVariant> values;
    values.push_back(wxVariant(row.dateTime));
    values.push_back(wxVariant(row.category));
    values.push_back(wxVariant(row.text));
    AppendItem(values);
    ShowLastRow(*this);
}

OutputListCtrl::OutputListCtrl(wxWindow* parent, MessageList* messages, wxWindowID id)
    : wxDataViewListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, listStyle | wxDV_NO_HEADER),
      messages_(messages),
      icons_{wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MENU),
             wxArtProvider::GetBitmap(wxART_WARNING, wxART_MENU), wxArtProvider::GetBitmap(wxART_ERROR, wxART_MENU)}
{
    // The type name must match the bitmap variant that AppendAndShow stores in this column.
    AppendColumn(new wxDataViewColumn(wxString(), new wxDataViewBitmapRenderer(), 0, wxCOL_WIDTH_AUTOSIZE,
                                      wxALIGN_CENTER, wxDATAVIEW_COL_RESIZABLE),
                 "wxBitmap");
    AppendTextColumn(wxString(), wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_DEFAULT, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    if (messages_)
        messages_->SetOutputList(this);
}

OutputListCtrl::~OutputListCtrl()
{
    if (messages_)
        messages_->DetachOutputList(this);
}

wxBitmap OutputListCtrl::IconOf(int level) const
{
    return level >= 0 && level < static_cast<int>(icons_.size()) ? icons_[level] : wxBitmap();
}

void OutputListCtrl::QueueRow(const OutputRow& row)
{
    CallAfter([this, row] { AppendAndShow(row); });
}

void OutputListCtrl::AppendAndShow(const OutputRow& row)
{
    wxVector<wxVariant> values;
    wxVariant icon;
    icon << IconOf(row.level);
    values.push_back(icon);
    values.push_back(wxVariant(row.text));
    AppendItem(values);
    ShowLastRow(*this);
}

OutputListCtrl* CreateOutputList(wxWindow* parent, MessageList* messages)
{
    // The parent window owns the list and deletes it with its other children.
    return new OutputListCtrl(parent, messages);
}
