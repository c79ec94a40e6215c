#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxRichTextCtrl;

// The small modal window of the rule-based reports: one read-only rich-text
// area and a Close button. The caller sets the title, writes the text through
// GetRichTextCtrl, shows it modally and lets it go when the modal loop ends.
class RichTextDialog : public wxDialog
{
public:
    // Identifier of the text area, allocated once for the whole program.
    static const wxWindowID ID_RICHTEXTCTRL1;

    // Position and size are accepted for the usual dialog signature and not
    // used: the window takes the size of its layout.
    RichTextDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
    ~RichTextDialog() override;

    wxRichTextCtrl* GetRichTextCtrl() const { return text_; }
    // How extra height would be shared between the text (this factor) and
    // the button row (1); the window is fitted to its layout again.
    void SetTextProportion(int proportion);

private:
    wxBoxSizer* sizer_ = nullptr;
    wxRichTextCtrl* text_ = nullptr;
};
