#pragma once

#include <wx/dataview.h>

// The data-view control of the signal tree: vertical rules, row lines and
// bold column headers. Each Add...Column appends a resizable, autosized
// column bound to the next model column.
class TreeDataView : public wxDataViewCtrl
{
public:
    TreeDataView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    ~TreeDataView() override;

    wxDataViewColumn* AddTextColumn(const wxString& label, wxAlignment alignment, bool editable);
    wxDataViewColumn* AddProgressColumn(const wxString& label);
    wxDataViewColumn* AddChoiceColumn(const wxString& label, const wxArrayString& choices, wxAlignment alignment,
                                      bool editable);
    wxDataViewColumn* AddDoubleColumn(const wxString& label, bool editable);
    wxDataViewColumn* AddIconTextColumn(const wxString& label, wxAlignment alignment, bool editable);
    wxDataViewColumn* AddSpinColumn(const wxString& label, int minimum, int maximum, wxAlignment alignment,
                                    bool editable);
    // Appends a column with a renderer made by the caller (owned by the column).
    wxDataViewColumn* AddRendererColumn(const wxString& label, wxDataViewRenderer* renderer, wxAlignment alignment);

    // The model's value of a cell as text.
    wxString GetCellText(const wxDataViewItem& item, unsigned int column) const;
};
