#pragma once

#include "ScopedEnv.h"
#include "TempDir.h"

#include <wx/string.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class Child;
class wxConnectionBase;
class wxTCPClient;

// The built program as a user meets it: its own process on the test's X
// server, a fresh install folder (its data folders live beside it), empty
// settings, cache and runtime folders. It is driven through the test hook
// that test builds carry (app/testhook/HookCommands.h lists the requests).
// Starting again after Close keeps every folder: that is a restart.
class RunningProgram
{
public:
    // `name` prefixes the screenshots, which go to the test's output folder.
    explicit RunningProgram(std::string name);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Starts the program and waits until its hook answers; false when it
    // ended or never answered.
    bool Start();
    // Later starts run `command` instead, in which "%s" stands for the
    // program's path (a wrapper that prepares its surroundings, then execs
    // it in the same process).
    void StartThrough(const wxString& command) { wrapper_ = command; }
    // Later starts show the program on that X server (":<number>").
    void ShowOn(const wxString& display);
    // Later starts append the program's error output (where the toolkit
    // writes its warnings) to a file of the test's; ErrorOutput() reads it.
    void KeepErrorOutput() { keepErrors_ = true; }
    std::string ErrorOutput() const;
    // The user's settings file, which a test may fill before a start.
    std::filesystem::path SettingsFile() const;
    // One request (fields joined by tabs); the program's one-line answer, or
    // "error\t..." when it did not answer.
    wxString Ask(const wxString& request);
    // The value of an "ok" answer; a test failure naming the request otherwise.
    wxString Value(const wxString& request);
    // Asks again until `holds` accepts the value, at most `limit`.
    bool WaitFor(const wxString& request, const std::function<bool(const wxString&)>& holds,
                 std::chrono::seconds limit = std::chrono::seconds(30));
    bool WaitForValue(const wxString& request, const wxString& expected,
                      std::chrono::seconds limit = std::chrono::seconds(30));
    // True once some row of the list in `window` holds `text`.
    bool WaitForRow(const wxString& window, const wxString& text,
                    std::chrono::seconds limit = std::chrono::seconds(30));
    // Writes "<name>-<nn>-<step>.png" of the main window (or `window`).
    void Shot(const std::string& step, const wxString& window = "main");
    // Closes the main window as its close button would and waits for the
    // process to end; its exit status, -1 when it did not end.
    int Close();
    // Ends the program at once, as a power cut or a killed session does:
    // nothing of its own runs; true once it has ended.
    bool Kill();

    const std::filesystem::path& Install() const { return install_; }
    bool Running() const;
    // The process id of the running program; 0 when none was started.
    long Pid() const;

private:
    void Disconnect();

    std::string name_;
    int shots_ = 0;
    TempDir temp_;
    std::filesystem::path install_;
    std::filesystem::path program_;
    std::filesystem::path hookSocket_;
    wxString wrapper_;
    bool keepErrors_ = false;
    std::unique_ptr<ScopedEnv> env_[6];
    std::unique_ptr<ScopedEnv> display_;
    std::unique_ptr<Child> process_;
    std::unique_ptr<wxTCPClient> client_;
    std::unique_ptr<wxConnectionBase> connection_;
};

// "a\tb\tc" as its fields.
std::vector<wxString> HookFields(const wxString& value);
