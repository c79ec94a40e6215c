#pragma once

// A modal-dialog hook for GUI tests: the dialogs a window opens are answered
// in order, so a test never hangs on a box nobody expected.

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <deque>
#include <functional>
#include <vector>

// Answers the modal dialogs that open while it lives, in order; each answer
// may fill in the dialog and returns the button pressed. A dialog nobody
// expected fails the test and is cancelled. Records the title (for message
// boxes the message) of every dialog, and its title and message-box style.
class ScriptedDialogs : public wxModalDialogHook
{
public:
    using Answer = std::function<int(wxDialog&)>;

    ScriptedDialogs() { Register(); }
    ~ScriptedDialogs() override
    {
        Unregister();
        EXPECT_TRUE(answers_.empty()) << answers_.size() << " expected dialogs did not open";
    }

    ScriptedDialogs& Then(Answer answer)
    {
        answers_.push_back(std::move(answer));
        return *this;
    }
    // Fills a dialog of type T and presses the button.
    template <class T>
    ScriptedDialogs& Then(std::function<void(T&)> fill, int button = wxID_OK)
    {
        return ThenAnswer<T>([fill, button](T& dialog) {
            fill(dialog);
            return button;
        });
    }
    // Answers a dialog of type T: `answer` may fill it in and returns the
    // button pressed. Another kind of dialog fails the test and is cancelled.
    template <class T>
    ScriptedDialogs& ThenAnswer(std::function<int(T&)> answer)
    {
        return Then([answer](wxDialog& dialog) {
            T* typed = dynamic_cast<T*>(&dialog);
            EXPECT_NE(typed, nullptr) << "another kind of dialog opened: " << dialog.GetTitle();
            return typed ? answer(*typed) : int(wxID_CANCEL);
        });
    }
    ScriptedDialogs& Press(int button)
    {
        return Then([button](wxDialog&) { return button; });
    }
    // `meanwhile` runs while the dialog is open, before the button is pressed.
    ScriptedDialogs& Press(int button, std::function<void()> meanwhile)
    {
        return Then([button, meanwhile](wxDialog&) {
            if (meanwhile)
                meanwhile();
            return button;
        });
    }
    // Message boxes beyond the scripted answers are pressed with `button` and
    // recorded like the others, instead of failing the test.
    ScriptedDialogs& AnswerOtherMessageBoxes(int button = wxID_OK)
    {
        otherMessageBoxes_ = button;
        return *this;
    }
    // Dialogs for which this holds run for real (their modal loop runs) and
    // are not recorded; the predicate may queue what the test does in them.
    void LetThrough(std::function<bool(wxDialog&)> which) { letThrough_ = std::move(which); }

    // Whether every expected dialog has opened.
    bool Done() const { return answers_.empty(); }

    std::vector<wxString> shown;
    std::vector<wxString> titles;
    std::vector<long> styles; // a message box's buttons and icon; 0 for other dialogs

protected:
    int Enter(wxDialog* dialog) override
    {
        if (letThrough_ && letThrough_(*dialog))
            return wxID_NONE;
        const auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        shown.push_back(message ? message->GetMessage() : dialog->GetTitle());
        titles.push_back(dialog->GetTitle());
        styles.push_back(message ? message->GetMessageDialogStyle() : 0);
        if (answers_.empty() && message != nullptr && otherMessageBoxes_ != wxID_NONE)
            return otherMessageBoxes_;
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << shown.back();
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
    int otherMessageBoxes_ = wxID_NONE;
};

// Every message box answered with OK and its text recorded; any other dialog
// fails the test and is cancelled, so nothing hangs.
class MessageBoxes : public ScriptedDialogs
{
public:
    MessageBoxes() { AnswerOtherMessageBoxes(wxID_OK); }
};
