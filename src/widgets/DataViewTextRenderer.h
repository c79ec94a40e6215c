#pragma once

#include <wx/dataview.h>

// An editable text cell whose editor takes at most a given number of
// characters (0: no limit). GTK edits its own text cells natively and never
// asks a text renderer for an editor, so this is a custom renderer that
// draws its text and brings its own limited editor.
class DataViewTextRenderer : public wxDataViewCustomRenderer
{
public:
    explicit DataViewTextRenderer(unsigned maxLength = 0);

    unsigned GetMaxLength() const { return maxLength_; }

    bool SetValue(const wxVariant& value) override;
    bool GetValue(wxVariant& value) const override;
    bool Render(wxRect cell, wxDC* dc, int state) override;
    wxSize GetSize() const override;

    bool HasEditorCtrl() const override { return true; }
    wxWindow* CreateEditorCtrl(wxWindow* parent, wxRect labelRect, const wxVariant& value) override;
    bool GetValueFromEditorCtrl(wxWindow* editor, wxVariant& value) override;

private:
    unsigned maxLength_;
    wxString text_;
};
