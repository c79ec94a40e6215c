#pragma once

#include "controller/Prompter.h"

// Benchmarks ask nobody: every box is dropped and every question answered No.
class SilentPrompter final : public Prompter
{
public:
    void ShowMessage(const wxString&, const wxString&, PromptIcon) override {}
    bool AskYesNo(const wxString&, const wxString&) override { return false; }
    void QueueMessage(const wxString&, const wxString&, PromptIcon) override {}
    void QueueQuestion(const wxString&, const wxString&, std::function<void(bool)>) override {}
};
