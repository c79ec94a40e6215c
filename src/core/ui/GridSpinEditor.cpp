#include "core/ui/GridSpinEditor.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/spinbutt.h>
#include <wx/valtext.h>

#include <climits>

namespace
{

// The - and + buttons without the height the theme gives them (that of a
// full-size text field), so that they fit a grid row. The theme animates size
// changes; without "transition: none" the buttons would shrink over a few
// frames, laid out too small for their size meanwhile.
class RowSpinButton : public wxSpinButton
{
public:
    explicit RowSpinButton(wxWindow* parent)
    {
        Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
#ifdef __WXGTK3__
        GTKApplyCssStyle("spinbutton, spinbutton entry, spinbutton button { min-height: 0; padding-top: 0;"
                         " padding-bottom: 0; margin-top: 0; margin-bottom: 0; transition: none; }");
        InvalidateBestSize();
#endif
    }
};

class FittedSpinEditor;
// The registered editor; the grid deletes it with its other editors when the
// toolkit shuts down.
FittedSpinEditor* registered = nullptr;

class FittedSpinEditor : public wxPGSpinCtrlEditor
{
public:
    ~FittedSpinEditor() override { registered = nullptr; }

    wxString GetName() const override { return "RowSpinCtrl"; }

    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& position,
                                  const wxSize& size) const override
    {
        constexpr int gap = 1;
        auto* buttons = new RowSpinButton(grid->GetPanel());
        const int buttonsWidth = buttons->GetBestSize().x;
        wxSize fieldSize = size;
        // In a value column too narrow for a usable field beside the buttons
        // the field takes the whole cell; the keys still step the value.
        if (size.x - buttonsWidth - gap < buttonsWidth)
        {
            buttons->Destroy();
            buttons = nullptr;
        }
        else
        {
            fieldSize.x -= buttonsWidth + gap;
            buttons->SetSize(position.x + fieldSize.x + gap, position.y, buttonsWidth, size.y);
            buttons->SetRange(INT_MIN, INT_MAX);
            buttons->SetValue(0);
        }

        wxWindow* field = wxPGTextCtrlEditor::CreateControls(grid, property, position, fieldSize).GetPrimary();
#if wxUSE_VALIDATORS
        // Only a number can be typed.
        field->SetValidator(wxTextValidator(wxFILTER_NUMERIC, &typed_));
#endif
        return wxPGWindowList(field, buttons);
    }

private:
    mutable wxString typed_;
};

} // namespace

const wxPGEditor* GridSpinEditor()
{
    if (registered == nullptr)
    {
        registered = new FittedSpinEditor;
        wxPropertyGrid::RegisterEditorClass(registered);
    }
    return registered;
}
