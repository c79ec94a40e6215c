// The report window: layout only; the reports write into its text area.
#include "views/ui/RichTextDialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

const wxWindowID RichTextDialog::ID_RICHTEXTCTRL1 = wxNewId();

RichTextDialog::RichTextDialog(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&)
    : wxDialog(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    sizer_ = new wxBoxSizer(wxVERTICAL);
    // Read-only stops typing by the user; the program can still write to the control.
    text_ = new wxRichTextCtrl(this, ID_RICHTEXTCTRL1, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxRE_MULTILINE | wxRE_READONLY, wxDefaultValidator, "ID_RICHTEXTCTRL1");
    text_->SetMinSize(wxSize(480, -1));
    sizer_->Add(text_, 9, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    auto* buttons = new wxStdDialogButtonSizer();
    // With the id wxID_OK, wxDialog's standard handling ends the modal loop, so no handler is
    // bound here.
    auto* close = new wxButton(this, wxID_OK, _("Close"));
    buttons->AddButton(close);
    buttons->Realize();
    close->SetDefault();
    sizer_->Add(buttons, 1, wxALL | wxALIGN_RIGHT, 5);

    SetSizer(sizer_);
    // Fits the window to its layout and makes that its minimum size. Later changes to the layout
    // need another Fit, as in SetTextProportion.
    sizer_->SetSizeHints(this);
}

RichTextDialog::~RichTextDialog() = default;

void RichTextDialog::SetTextProportion(int proportion)
{
    // The item is looked up by its control, so its place in the sizer does not matter.
    if (wxSizerItem* item = sizer_->GetItem(text_))
        item->SetProportion(proportion);
    Fit();
}
