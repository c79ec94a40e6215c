/*
 * Draws a cell's text and edits it in a text control. SetValue keeps the string for drawing and
 * measuring, while the editor starts from the value it is given and hands its text back through
 * GetValueFromEditorCtrl.
 */
#include "widgets/DataViewTextRenderer.h"

#include <wx/textctrl.h>

DataViewTextRenderer::DataViewTextRenderer(unsigned maxLength)
    : wxDataViewCustomRenderer("string", wxDATAVIEW_CELL_EDITABLE, wxALIGN_CENTER_VERTICAL), maxLength_(maxLength)
{
}

bool DataViewTextRenderer::SetValue(const wxVariant& value)
{
    text_ = value.GetString();
    return true;
}

bool DataViewTextRenderer::GetValue(wxVariant& value) const
{
    value = text_;
    return true;
}

bool DataViewTextRenderer::Render(wxRect cell, wxDC* dc, int state)
{
    RenderText(text_, 0, cell, dc, state);
    return true;
}

wxSize DataViewTextRenderer::GetSize() const
{
    // An empty text is measured as one letter, so that the cell keeps a line's height.
    return GetTextExtent(text_.empty() ? wxString("M") : text_);
}

wxWindow* DataViewTextRenderer::CreateEditorCtrl(wxWindow* parent, wxRect labelRect, const wxVariant& value)
{
    auto* editor = new wxTextCtrl(parent, wxID_ANY, value.GetString(), labelRect.GetPosition(), labelRect.GetSize(),
                                  wxTE_PROCESS_ENTER);
    if (maxLength_ != 0)
        editor->SetMaxLength(maxLength_);
    editor->SetInsertionPointEnd();
    return editor;
}

bool DataViewTextRenderer::GetValueFromEditorCtrl(wxWindow* editor, wxVariant& value)
{
    auto* text = wxDynamicCast(editor, wxTextCtrl);
    // A window of another class refuses the edit and leaves value as it was.
    if (!text)
        return false;
    value = text->GetValue();
    return true;
}
