#pragma once

#include "controller/Prompter.h"

// The loops' message boxes and questions as the toolkit's own boxes. The
// queued forms come from the control threads and are shown once the GUI
// thread is free; the thread never waits for them.
class DialogPrompter final : public Prompter
{
public:
    void ShowMessage(const wxString& caption, const wxString& text, PromptIcon icon) override;
    bool AskYesNo(const wxString& caption, const wxString& text) override;
    void QueueMessage(const wxString& caption, const wxString& text, PromptIcon icon) override;
    void QueueQuestion(const wxString& caption, const wxString& text, std::function<void(bool yes)> answered) override;
};
