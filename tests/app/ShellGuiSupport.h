#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

// Lets the toolkit run until `done` holds, at most `limit`: for answers that
// come from another process (a command over the socket, a child's end), whose
// moment the test cannot choose. False when the limit passed.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(5); // lets the other process run between polls
    }
    return true;
}

// A child process whose end the test waits for.
class Child : public wxProcess
{
public:
    explicit Child(const wxString& command)
    {
        pid_ = wxExecute(command, wxEXEC_ASYNC, this);
    }
    bool Started() const { return pid_ > 0; }
    bool Ended() const { return ended_; }
    int Status() const { return status_; }
    long Pid() const { return pid_; }
    bool WaitForEnd(std::chrono::seconds limit = std::chrono::seconds(60))
    {
        return PumpUntil([this] { return ended_; }, limit);
    }
    void OnTerminate(int, int status) override
    {
        ended_ = true;
        status_ = status;
    }

private:
    long pid_ = 0;
    bool ended_ = false;
    int status_ = -1;
};

// Answers message boxes in order and records their texts; an unexpected one
// fails the test and is cancelled.
class ScriptedBoxes : public wxModalDialogHook
{
public:
    ScriptedBoxes() { Register(); }
    ~ScriptedBoxes() override { Unregister(); }
    // `meanwhile` runs while the box is open, before it is answered.
    ScriptedBoxes& Then(int button, std::function<void()> meanwhile = {})
    {
        answers_.push_back({button, [meanwhile](wxDialog&) { if (meanwhile) meanwhile(); }});
        return *this;
    }
    // Fills the dialog (a text entry) before answering.
    ScriptedBoxes& ThenFill(int button, std::function<void(wxDialog&)> fill)
    {
        answers_.push_back({button, std::move(fill)});
        return *this;
    }
    std::vector<wxString> shown;
    std::vector<long> styles; // a message box's buttons and icon

protected:
    int Enter(wxDialog* dialog) override
    {
        const auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        shown.push_back(message ? message->GetMessage() : dialog->GetTitle());
        styles.push_back(message ? message->GetMessageDialogStyle() : 0);
        if (answers_.empty())
        {
            ADD_FAILURE() << "unexpected box: " << shown.back();
            return wxID_CANCEL;
        }
        const Answer answer = std::move(answers_.front());
        answers_.pop_front();
        if (answer.meanwhile)
            answer.meanwhile(*dialog);
        return answer.button;
    }
    void Exit(wxDialog*) override {}

private:
    struct Answer
    {
        int button;
        std::function<void(wxDialog&)> meanwhile;
    };
    std::deque<Answer> answers_;
};

// A runtime folder of the test's own (0700), where the command channel's
// socket and the single-instance claim are made.
inline std::filesystem::path PrivateRuntimeFolder(const TempDir& temp)
{
    const std::filesystem::path runtime = temp / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    return runtime;
}

// The program keeps its data beside its executable: a link of it (a copy
// where no link can be made) in a fresh folder gives every run a fresh data home.
inline std::filesystem::path InstallProgram(const std::filesystem::path& folder, const std::filesystem::path& built)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / built.filename();
    std::error_code linked;
    std::filesystem::create_hard_link(built, program, linked);
    if (linked)
        std::filesystem::copy_file(built, program);
    return program;
}

// The whole window as the screen shows it, menu bar and status bar included
// (a client-area capture leaves both out).
inline wxImage CaptureWholeWindow(wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    wxBitmap shot(rect.GetSize());
    {
        wxScreenDC screen;
        wxMemoryDC target(shot);
        target.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return shot.ConvertToImage();
}
