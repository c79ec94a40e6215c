#pragma once

#include "core/MessageList.h"

#include <wx/bitmap.h>
#include <wx/dataview.h>

#include <array>

// The action log: a dated table of events, "Date/Time", "Action Type",
// "Message". It attaches itself to the message lists when built and detaches
// before it goes, so rows posted from then on are dropped. A message wider
// than the pane is read whole in the tooltip of its row (under the mouse, or
// the selected row).
class ActionLogCtrl : public wxDataViewListCtrl, public ActionLogTarget
{
public:
    ActionLogCtrl(wxWindow* parent, MessageList* messages, wxWindowID id = wxID_ANY);
    ~ActionLogCtrl() override;

    void QueueRow(const ActionLogRow& row) override;
    // The message of a row, as its tooltip shows it; empty for no row.
    wxString RowMessage(const wxDataViewItem& item) const;
    // The row whose rectangle holds the point of the client area, none when
    // no row does. The pointer's place is asked of the desktop rather than
    // taken from a motion event: the toolkit gives that one relative to its
    // rows' area, below the header and moved by the scrolling.
    wxDataViewItem ItemAt(const wxPoint& point) const;

private:
    void AppendAndShow(const ActionLogRow& row);
    void ShowRowTip(const wxDataViewItem& item);

    MessageList* messages_;
};

// The output list: one row per message, its level's icon and its text, no header.
class OutputListCtrl : public wxDataViewListCtrl, public OutputListTarget
{
public:
    OutputListCtrl(wxWindow* parent, MessageList* messages, wxWindowID id = wxID_ANY);
    ~OutputListCtrl() override;

    void QueueRow(const OutputRow& row) override;

    // The icon of a level: information, warning, error; no icon for any other level.
    wxBitmap IconOf(int level) const;

private:
    void AppendAndShow(const OutputRow& row);

    MessageList* messages_;
    std::array<wxBitmap, 3> icons_;
};

// Builds the output list on `parent` and attaches it to `messages`.
OutputListCtrl* CreateOutputList(wxWindow* parent, MessageList* messages);
