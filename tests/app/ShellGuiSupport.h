#pragma once

#include "ScriptedDialogs.h"
#include "Settle.h"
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
