#pragma once

#include "controller/Prompter.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A prompter that records every box and answers questions from a script.
// Queued boxes wait until the test runs them, as the GUI thread would.
class ScriptedPrompter final : public Prompter
{
public:
    struct Box
    {
        std::string caption;
        std::string text;
        PromptIcon icon;
    };

    void ShowMessage(const wxString& caption, const wxString& text, PromptIcon icon) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shown_.push_back({caption.utf8_string(), text.utf8_string(), icon});
    }
    bool AskYesNo(const wxString& caption, const wxString& text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shown_.push_back({caption.utf8_string(), text.utf8_string(), PromptIcon::Question});
        return NextAnswer();
    }
    void QueueMessage(const wxString& caption, const wxString& text, PromptIcon icon) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back([this, caption, text, icon] { ShowMessage(caption, text, icon); });
    }
    void QueueQuestion(const wxString& caption, const wxString& text,
                       std::function<void(bool yes)> answered) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back([this, caption, text, answered] { answered(AskYesNo(caption, text)); });
    }

    // The answers the next questions get, in order; No when none is left.
    void Answer(std::vector<bool> answers)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }
    // Shows the queued boxes, as the GUI thread does after the caller went on.
    void RunQueued()
    {
        std::deque<std::function<void()>> pending;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending.swap(queued_);
        }
        for (auto& show : pending)
            show();
    }
    std::vector<Box> Shown() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return shown_;
    }

private:
    bool NextAnswer()
    {
        if (answers_.empty())
            return false;
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    mutable std::mutex mutex_;
    std::vector<Box> shown_;
    std::deque<bool> answers_;
    std::deque<std::function<void()>> queued_;
};
