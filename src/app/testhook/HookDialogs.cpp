#include "app/testhook/HookDialogs.h"

#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <deque>

namespace
{
struct Answer
{
    int button = wxID_NONE;
    wxString path; // for a file chooser
};

std::deque<Answer> answers;
std::vector<wxString> answered;

class DialogAnswerer : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (answers.empty())
            return wxID_NONE; // shown as to a user
        const Answer answer = answers.front();
        answers.pop_front();
        const auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        answered.push_back(message ? message->GetMessage() : dialog->GetTitle());
        if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog))
        {
            if (answer.path.empty())
                return wxID_CANCEL;
            chooser->SetPath(answer.path);
            return wxID_OK;
        }
        return answer.button;
    }
    void Exit(wxDialog*) override {}
};
}

void QueueDialogAnswer(int button)
{
    answers.push_back({button, {}});
}

void QueueFileAnswer(const wxString& path)
{
    answers.push_back({wxID_OK, path});
}

std::vector<wxString> AnsweredDialogs()
{
    return answered;
}

int DialogButton(const wxString& name)
{
    if (name == "ok")
        return wxID_OK;
    if (name == "cancel")
        return wxID_CANCEL;
    if (name == "yes")
        return wxID_YES;
    if (name == "no")
        return wxID_NO;
    return wxID_NONE;
}

void InstallDialogAnswerer()
{
    // Lives as long as the process: registered hooks are looked at until its end.
    static DialogAnswerer answerer;
    answerer.Register();
}
