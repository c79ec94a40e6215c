/*
 * Sets up a data-view control with a fixed look and offers one helper per kind of cell. The
 * helpers build a renderer and pass it to AddRendererColumn, which ties the new column to the next
 * model column. Columns must therefore be added in the order of the model's column numbers.
 */
#include "connectivity/ui/TreeDataView.h"

#include <wx/itemattr.h>
#include <wx/log.h>

namespace
{

wxDataViewCellMode CellMode(bool editable)
{
    return editable ? wxDATAVIEW_CELL_EDITABLE : wxDATAVIEW_CELL_INERT;
}

} // namespace

TreeDataView::TreeDataView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxDataViewCtrl(parent, id, pos, size, wxDV_VERT_RULES | wxDV_ROW_LINES, wxDefaultValidator, "dataviewCtrl")
{
    // Works on a copy of the control's font, so just the header turns bold and the cells keep
    // their weight. The null colours leave the header's default colours in place.
    wxFont bold = GetFont();
    bold.SetNumericWeight(700);
    SetHeaderAttr(wxItemAttr(wxNullColour, wxNullColour, bold));
}

TreeDataView::~TreeDataView()
{
    wxLogDebug("Destructor TreeDataView");
}

wxDataViewColumn* TreeDataView::AddRendererColumn(const wxString& label, wxDataViewRenderer* renderer,
                                                  wxAlignment alignment)
{
    // The count before appending is the model column: the first column added shows model column 0,
    // the second column 1. Appending after a column was removed would reuse a number, as the count
    // has dropped.
    auto* column = new wxDataViewColumn(label, renderer, GetColumnCount(), wxCOL_WIDTH_AUTOSIZE, alignment,
                                        wxDATAVIEW_COL_RESIZABLE);
    AppendColumn(column);
    return column;
}

wxDataViewColumn* TreeDataView::AddTextColumn(const wxString& label, wxAlignment alignment, bool editable)
{
    // The variant type named here must match what the model's GetValue stores for this column, or
    // the cell cannot be drawn.
    return AddRendererColumn(label, new wxDataViewTextRenderer("string", CellMode(editable)), alignment);
}

wxDataViewColumn* TreeDataView::AddProgressColumn(const wxString& label)
{
    // Takes a long from 0 to 100 as the bar's length. The cell is inert, so the user cannot edit
    // it.
    return AddRendererColumn(label, new wxDataViewProgressRenderer(wxEmptyString, "long", wxDATAVIEW_CELL_INERT),
                             wxALIGN_CENTER);
}

wxDataViewColumn* TreeDataView::AddChoiceColumn(const wxString& label, const wxArrayString& choices,
                                                wxAlignment alignment, bool editable)
{
    return AddRendererColumn(
        label, new wxDataViewChoiceRenderer(choices, CellMode(editable), wxALIGN_CENTER_VERTICAL), alignment);
}

wxDataViewColumn* TreeDataView::AddDoubleColumn(const wxString& label, bool editable)
{
    // Expects the model to supply a double, not text holding a number.
    return AddRendererColumn(label, new wxDataViewTextRenderer("double", CellMode(editable)), wxALIGN_RIGHT);
}

wxDataViewColumn* TreeDataView::AddIconTextColumn(const wxString& label, wxAlignment alignment, bool editable)
{
    return AddRendererColumn(
        label, new wxDataViewIconTextRenderer("wxDataViewIconText", CellMode(editable), wxALIGN_CENTER_VERTICAL),
        alignment);
}

wxDataViewColumn* TreeDataView::AddSpinColumn(const wxString& label, int minimum, int maximum, wxAlignment alignment,
                                              bool editable)
{
    return AddRendererColumn(
        label, new wxDataViewSpinRenderer(minimum, maximum, CellMode(editable), wxALIGN_CENTER_VERTICAL), alignment);
}

// Asks the model directly, so it works for cells that are scrolled out of view. A missing model or
// a null value gives an empty string, and a long of 75 gives "75".
wxString TreeDataView::GetCellText(const wxDataViewItem& item, unsigned int column) const
{
    const wxDataViewModel* model = GetModel();
    if (!model)
        return wxString();
    wxVariant value;
    model->GetValue(value, item, column);
    return value.IsNull() ? wxString() : value.MakeString();
}
