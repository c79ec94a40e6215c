#pragma once

#include <wx/bmpbuttn.h>

// The two colours of the program's blue faces: the blue buttons here and the
// headers of the diagram's loop blocks.
const wxColour& ButtonBlue();  // 76, 123, 209
const wxColour& ButtonLight(); // 240, 240, 240

// A button whose face the program draws from its label: light bold text on a
// blue rectangle with a light outline. It never takes the keyboard focus, so
// clicking it leaves the focus where it was and Tab passes it by.
class BlueButton : public wxBitmapButton
{
public:
    BlueButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);
    ~BlueButton() override = default;

    // A differing text gets a new face; the button keeps its size, so a
    // longer text may be cut off at the right.
    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return label_; }

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // A face for the stored label in the button's current font.
    wxBitmap RenderBitmap();

private:
    void ShowFace(const wxBitmap& face);

    wxString label_;
};
