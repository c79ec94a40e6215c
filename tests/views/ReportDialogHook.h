#pragma once

#include "../widgets/WindowShots.h"
#include "views/ui/RichTextDialog.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/richtext/richtextctrl.h>

#include <functional>
#include <string>

// Stands in for the user while a report is shown modally: shows the window
// (without a modal loop), lets the test look at it, saves its picture and
// closes it with the Close button's answer. Any other modal window fails.
class ReportDialogHook : public wxModalDialogHook
{
public:
    using Inspect = std::function<void(RichTextDialog&)>;

    ReportDialogHook(std::string shotName, Inspect inspect) : shotName_(std::move(shotName)), inspect_(std::move(inspect))
    {
        Register();
    }
    ~ReportDialogHook() override { Unregister(); }

    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* report = dynamic_cast<RichTextDialog*>(dialog);
        if (report == nullptr)
        {
            ADD_FAILURE() << "unexpected modal window " << dialog->GetTitle().utf8_string();
            return wxID_CANCEL;
        }
        ++shown;
        report->Show();
        Settle();
        CaptureClient(report).SaveFile(ShotPath(shotName_).string(), wxBITMAP_TYPE_PNG);
        inspect_(*report);
        report->Hide();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::string shotName_;
    Inspect inspect_;
};

// Where a piece of text starts in the report, or -1.
inline long PositionOf(wxRichTextCtrl& text, const wxString& part)
{
    return static_cast<long>(text.GetValue().find(part));
}

struct TextStyle
{
    wxColour colour;
    bool bold = false;
    bool underlined = false;
};

inline TextStyle StyleAt(wxRichTextCtrl& text, long position)
{
    wxRichTextAttr attr;
    text.GetStyle(position, attr);
    return {attr.GetTextColour(), attr.HasFontWeight() && attr.GetFontWeight() == wxFONTWEIGHT_BOLD,
            attr.HasFontUnderlined() && attr.GetFontUnderlined()};
}
