#include "RunningProgram.h"

#include "ShellGuiSupport.h"
#include "WindowShots.h"
#include "app/testhook/HookProtocol.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/sckipc.h>

#include <cstdio>
#include <iostream>

namespace
{
// How long a start may take before the program counts as hung: a sanitizer
// build under a full parallel test run can take most of a minute.
constexpr std::chrono::seconds ProgramStartLimit{120};

// The toolkit deletes a connection whose peer went (a crash, a kill) unless
// told otherwise; this one stays with its owner, who deletes it once.
class OwnedConnection : public wxTCPConnection
{
public:
    bool OnDisconnect() override { return true; }
};

class OwnedConnectionClient : public wxTCPClient
{
public:
    wxConnectionBase* OnMakeConnection() override { return new OwnedConnection; }
};

std::filesystem::path Folder(const TempDir& temp, const char* name)
{
    const std::filesystem::path folder = temp / name;
    std::filesystem::create_directories(folder);
    // The runtime folder must be the user's alone, or the program refuses it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return folder;
}
}

RunningProgram::RunningProgram(std::string name) : name_(std::move(name)), install_(temp_ / "install")
{
    program_ = InstallProgram(install_, QUORVEL_PROGRAM);
    hookSocket_ = Folder(temp_, "run") / "hook";
    env_[0] = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", Folder(temp_, "run").c_str());
    env_[1] = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", Folder(temp_, "config").c_str());
    env_[2] = std::make_unique<ScopedEnv>("XDG_DATA_HOME", Folder(temp_, "data").c_str());
    env_[3] = std::make_unique<ScopedEnv>("XDG_CACHE_HOME", Folder(temp_, "cache").c_str());
    env_[4] = std::make_unique<ScopedEnv>(HookSocketVariable, hookSocket_.c_str());
    // The desktop's settings (the file chooser's) stay in the program's
    // memory: without a session bus the default store fails every write,
    // warns about each and takes the values back behind the toolkit's back.
    env_[5] = std::make_unique<ScopedEnv>("GSETTINGS_BACKEND", "memory");
}

RunningProgram::~RunningProgram()
{
    Disconnect();
    // A program a failed test left running must not outlive the test.
    if (Running())
    {
        wxProcess::Kill(static_cast<int>(process_->Pid()), wxSIGKILL);
        process_->WaitForEnd(std::chrono::seconds(10));
    }
}

bool RunningProgram::Running() const
{
    return process_ && !process_->Ended();
}

long RunningProgram::Pid() const
{
    return process_ ? process_->Pid() : 0;
}

void RunningProgram::ShowOn(const wxString& display)
{
    display_.reset(); // the variable as it was, before it is set again
    display_ = std::make_unique<ScopedEnv>("DISPLAY", display.utf8_str());
}

std::string RunningProgram::ErrorOutput() const
{
    return ReadFileBytes(temp_ / "errors.txt");
}

std::filesystem::path RunningProgram::SettingsFile() const
{
    return temp_ / "config" / "Dravik-Works" / "Quorvel.conf";
}

bool RunningProgram::Start()
{
    wxString command = wrapper_.empty() ? wxString("%s") : wrapper_;
    // The temporary folders the tests make hold no quotes.
    if (keepErrors_)
        command = "sh -c \"exec " + command + " 2>>'" + (temp_ / "errors.txt").string() + "'\"";
    command.Replace("%s", program_.string());
    process_ = std::make_unique<Child>(command);
    if (!process_->Started())
        return false;
    client_ = std::make_unique<OwnedConnectionClient>();
    const bool answered = PumpUntil([this] {
        if (process_->Ended())
            return true;
        if (!std::filesystem::exists(hookSocket_))
            return false;
        wxLogNull quiet; // a refused connection before the server is up is expected
        connection_.reset(client_->MakeConnection("localhost", hookSocket_.string(), HookTopic));
        return connection_ != nullptr;
    }, ProgramStartLimit);
    return answered && !process_->Ended() && IsHookOk(Ask("ping"));
}

wxString RunningProgram::Ask(const wxString& request)
{
    if (!connection_)
        return HookError("not connected");
    size_t size = 0;
    const void* answer = connection_->Request(request, &size, wxIPC_UTF8TEXT);
    if (!answer || size == 0)
        return HookError("no answer");
    return wxString::FromUTF8(static_cast<const char*>(answer), strnlen(static_cast<const char*>(answer), size));
}

wxString RunningProgram::Value(const wxString& request)
{
    const wxString answer = Ask(request);
    wxString value;
    if (!IsHookOk(answer, &value))
        ADD_FAILURE() << request << ": " << answer;
    return value;
}

bool RunningProgram::WaitFor(const wxString& request, const std::function<bool(const wxString&)>& holds,
                             std::chrono::seconds limit)
{
    wxString last;
    const bool reached = PumpUntil(
        [&] {
            wxString value;
            const wxString answer = Ask(request);
            last = answer;
            return IsHookOk(answer, &value) && holds(value);
        },
        limit);
    if (!reached)
        ADD_FAILURE() << "waited in vain on \"" << request << "\", last answer \"" << last << "\"";
    return reached;
}

bool RunningProgram::WaitForValue(const wxString& request, const wxString& expected, std::chrono::seconds limit)
{
    return WaitFor(request, [&](const wxString& value) { return value == expected; }, limit);
}

bool RunningProgram::WaitForRow(const wxString& window, const wxString& text, std::chrono::seconds limit)
{
    return WaitFor(
        "rows\t" + window,
        [&](const wxString& count) {
            unsigned long rows = 0;
            count.ToULong(&rows);
            for (unsigned long row = 0; row < rows; ++row)
                if (Ask(wxString::Format("row\t%s\t%lu", window, row)).Contains(text))
                    return true;
            return false;
        },
        limit);
}

void RunningProgram::Shot(const std::string& step, const wxString& window)
{
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++shots_);
    const std::filesystem::path file = ShotPath(name_ + "-" + number + "-" + step + ".png");
    EXPECT_EQ(Ask("shot\t" + wxString(file.string()) + "\t" + window), "ok") << file;
}

int RunningProgram::Close()
{
    if (!Running())
        return process_ ? process_->Status() : -1;
    const wxString answer = Ask("close");
    if (answer != "ok")
    {
        ADD_FAILURE() << "close: " << answer;
        return -1;
    }
    Disconnect();
    // The close stops every loop and writes the trend logs and settings:
    // seconds on a quiet machine, far more on one that builds beside it
    // under the sanitizers.
    if (!process_->WaitForEnd(std::chrono::minutes(3)))
        return -1;
    const int status = process_->Status();
    // What the program printed goes into the test's output when it ended
    // badly: a sanitizer's report says why.
    if (status != 0 && keepErrors_)
        std::cerr << "The program ended with status " << status << "; it printed:\n" << ErrorOutput() << '\n';
    return status;
}

bool RunningProgram::Kill()
{
    if (!Running())
        return false;
    Disconnect();
    wxProcess::Kill(static_cast<int>(process_->Pid()), wxSIGKILL);
    return process_->WaitForEnd(std::chrono::seconds(10));
}

void RunningProgram::Disconnect()
{
    if (connection_)
        connection_->Disconnect();
    connection_.reset();
    client_.reset();
}

std::vector<wxString> HookFields(const wxString& value)
{
    const wxArrayString fields = wxSplit(value, '\t', '\0');
    return {fields.begin(), fields.end()};
}
