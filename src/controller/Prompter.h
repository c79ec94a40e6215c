#pragma once

#include <wx/string.h>

#include <functional>

enum class PromptIcon
{
    Information,
    Warning,
    Error,
    Question,
};

// How the loop controller brings message boxes and Yes/No questions to the
// user. The application shell implements it with the toolkit's dialogs;
// tests answer from a script.
//
// The control thread never waits for the user: from that thread only the
// Queue forms may be used. They return at once, show the box on the GUI
// thread later and hand a question's answer to `answered` there.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // GUI thread only: a box with an OK button; returns when it is closed.
    virtual void ShowMessage(const wxString& caption, const wxString& text, PromptIcon icon) = 0;
    // GUI thread only: Yes and No buttons with the question icon; true for Yes.
    virtual bool AskYesNo(const wxString& caption, const wxString& text) = 0;

    // Any thread; never waits.
    virtual void QueueMessage(const wxString& caption, const wxString& text, PromptIcon icon) = 0;
    virtual void QueueQuestion(const wxString& caption, const wxString& text,
                               std::function<void(bool yes)> answered) = 0;
};
