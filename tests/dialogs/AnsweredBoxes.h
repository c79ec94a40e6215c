#pragma once

// Answers the modal boxes a window opens, in order, and records their texts;
// an unexpected box fails the test and is cancelled instead of hanging it.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

class AnsweredBoxes : public wxModalDialogHook
{
public:
    using Answer = std::function<int(wxDialog&)>;

    AnsweredBoxes() { Register(); }
    ~AnsweredBoxes() override
    {
        Unregister();
        EXPECT_TRUE(answers_.empty()) << answers_.size() << " expected boxes did not open";
    }

    AnsweredBoxes& Then(Answer answer)
    {
        answers_.push_back(std::move(answer));
        return *this;
    }
    AnsweredBoxes& Press(int button)
    {
        return Then([button](wxDialog&) { return button; });
    }
    // Dialogs for which this holds run for real (their modal loop runs) and
    // are not recorded; the predicate may queue what the test does in them.
    void LetThrough(std::function<bool(wxDialog&)> which) { letThrough_ = std::move(which); }

    // Title and message of each box, in the order they opened.
    struct Shown
    {
        wxString title;
        wxString message;
    };
    std::vector<Shown> shown;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (letThrough_ && letThrough_(*dialog))
            return wxID_NONE;
        const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        shown.push_back({dialog->GetTitle(), box ? box->GetMessage() : wxString()});
        if (answers_.empty())
        {
            ADD_FAILURE() << "unexpected box: " << dialog->GetTitle() << ": " << shown.back().message;
            return wxID_CANCEL;
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        return answer(*dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<Answer> answers_;
    std::function<bool(wxDialog&)> letThrough_;
};

// Runs the GUI thread's events until `done` holds or the bound passes (a
// safety net for a broken peer, not a pace: the condition ends the wait).
inline bool RunEventsUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
    return true;
}
