/*
 * Turns prompts into toolkit message boxes in two ways. The direct calls open the box at once and
 * return when it is closed; the queued ones hand a closure to the application object, return
 * immediately, and open the box from the GUI thread's event loop.
 */
#include "app/ui/DialogPrompter.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace
{
long IconStyle(PromptIcon icon)
{
    switch (icon)
    {
    case PromptIcon::Warning:
        return wxICON_WARNING;
    case PromptIcon::Error:
        return wxICON_ERROR;
    case PromptIcon::Question:
        return wxICON_QUESTION;
    case PromptIcon::Information:
        break;
    }
    return wxICON_INFORMATION;
}
}

void DialogPrompter::ShowMessage(const wxString& caption, const wxString& text, PromptIcon icon)
{
    // The prompter takes the caption first, wxMessageBox the text first.
    wxMessageBox(text, caption, wxOK | IconStyle(icon));
}

bool DialogPrompter::AskYesNo(const wxString& caption, const wxString& text)
{
    return wxMessageBox(text, caption, wxYES_NO | wxICON_QUESTION) == wxYES;
}

void DialogPrompter::QueueMessage(const wxString& caption, const wxString& text, PromptIcon icon)
{
    // Copies of the texts: the caller's may be gone when the box shows.
    if (wxTheApp)
        wxTheApp->CallAfter([caption = caption.Clone(), text = text.Clone(), icon] {
            wxMessageBox(text, caption, wxOK | IconStyle(icon));
        });
}

void DialogPrompter::QueueQuestion(const wxString& caption, const wxString& text, std::function<void(bool yes)> answered)
{
    // Without an application object the question is dropped and answered is never called.
    // Otherwise answered runs on the GUI thread, not on the thread that asked.
    if (wxTheApp)
        wxTheApp->CallAfter([caption = caption.Clone(), text = text.Clone(), answered = std::move(answered)] {
            const bool yes = wxMessageBox(text, caption, wxYES_NO | wxICON_QUESTION) == wxYES;
            // Calling an empty std::function would throw, so a question may be queued without a
            // callback.
            if (answered)
                answered(yes);
        });
}
