/*
 * Guards a deploy of edited tuning: construction copies the loop's tuning, so it must come before
 * the edits; Accepted validates them and puts the copy back on refusal.
 */
#include "controller/TuningDeploy.h"

#include "controller/ControllerMPC.h"

#include <wx/translation.h>

TuningDeploy::TuningDeploy(ControllerMPC* loop) : loop_(loop)
{
    if (loop_ != nullptr)
        before_ = loop_->CopyEditedTuning();
}

bool TuningDeploy::Accepted()
{
    problems_.clear();
    if (loop_ == nullptr || loop_->ValidateEditedTuning(problems_))
        return true;
    loop_->RestoreEditedTuning(*before_);
    return false;
}

wxString TuningDeploy::RefusalText() const
{
    // Meant for use after Accepted returned false, which leaves the reasons in problems_.
    const int loop = loop_ != nullptr ? loop_->GetIndex() : 0;
    const wxString reasons = before_ ? before_->ProblemLines(problems_) : wxString();
    return wxString::Format(_("Loop %d did not take the new tuning and goes on with the tuning it has:\n\n%s\nCorrect "
                              "the marked values and press Deploy again."),
                            loop, reasons);
}

wxString TuningDeploy::RefusalCaption()
{
    return _("Deploy refused");
}
