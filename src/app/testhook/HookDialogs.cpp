#include "app/testhook/HookDialogs.h"

#include "widgets/ModalDialogWatch.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>
#include <deque>
#include <optional>

namespace
{
struct Answer
{
    int button = wxID_NONE;
    wxString path; // for a file chooser
};

std::deque<Answer> answers;
std::vector<wxString> answered;

// Gives an open file chooser its path and accepts it a second after the
// chooser shows that path, as a person would. The desktop's chooser reads its
// path from its own widget, which takes one only once shown and changes its
// folder in the background. It lists a folder at the latest half a second
// after it starts loading it; closed sooner, its timer for that fires on a
// list already destroyed (a toolkit warning). At most half a minute (a folder
// that loads for ever on a busy machine): then it is accepted as it is.
// Deletes itself when done.
class ChooserAnswer : public wxTimer
{
public:
    ChooserAnswer(wxFileDialog* chooser, const wxString& path)
        : chooser_(chooser), path_(path), deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(30))
    {
        Start(20);
    }

    void Notify() override
    {
        if (!chooser_)
            return Finish();
        if (!chooser_->IsShown())
            return; // its modal loop has not shown it yet
        if (!pathGiven_)
        {
            chooser_->SetPath(path_);
            pathGiven_ = true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!pathShownAt_ && chooser_->GetPath() == path_)
            pathShownAt_ = now;
        if ((pathShownAt_ && now > *pathShownAt_ + std::chrono::seconds(1)) || now > deadline_)
        {
            // Accepted as its own OK button does it, so that the chooser's
            // extra controls (a check box, say) hand over their values.
            wxCommandEvent accept(wxEVT_BUTTON, wxID_OK);
            accept.SetEventObject(chooser_);
            chooser_->HandleWindowEvent(accept);
            Finish();
        }
    }

private:
    void Finish()
    {
        Stop();
        wxTheApp->CallAfter([this] { delete this; });
    }

    wxWeakRef<wxFileDialog> chooser_;
    wxString path_;
    std::chrono::steady_clock::time_point deadline_;
    bool pathGiven_ = false;
    std::optional<std::chrono::steady_clock::time_point> pathShownAt_;
};

class DialogAnswerer : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        // The toolkit's file chooser passes through here twice as it opens
        // (its own ShowModal, then the dialog's): the second pass must not
        // take the answer meant for the box that follows.
        if (chooser_ && dialog == chooser_)
            return wxID_NONE;
        if (answers.empty())
            return wxID_NONE; // shown as to a user
        const Answer answer = answers.front();
        answers.pop_front();
        const auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        answered.push_back(message ? message->GetMessage() : chooser ? chooser->GetMessage() : dialog->GetTitle());
        if (chooser)
        {
            if (answer.path.empty())
                return wxID_CANCEL;
            chooser_ = chooser;
            new ChooserAnswer(chooser, answer.path);
            return wxID_NONE; // it opens; the answer accepts it
        }
        return answer.button;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == chooser_)
            chooser_ = nullptr;
    }

private:
    wxWeakRef<wxFileDialog> chooser_; // being answered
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

namespace
{
// Made before the answerer registers, so that it hears of a dialog only
// once the answerer has let it open.
ModalDialogWatch& OpenDialogs()
{
    static ModalDialogWatch watch;
    return watch;
}
}

bool ModalDialogOpen()
{
    return OpenDialogs().AnyOpen();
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
    OpenDialogs();
    static DialogAnswerer answerer;
    static const bool registered = (answerer.Register(), true);
    (void)registered;
}
