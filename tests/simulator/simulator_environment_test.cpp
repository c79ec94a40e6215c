// The program log of a simulator test process: registered in a temporary
// "Log" folder before the first test, so that tests can read the lines the
// simulator writes.
#include "SimTestSupport.h"
#include "core/Logger.h"

#include <gtest/gtest.h>

namespace
{
class LogEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        FolderRegistry* folders = AppContext::Get()->GetFolders();
        folders->SetBase(wxFileName::DirName(wxString::FromUTF8(dir_.Path().string())));
        folders->AddFolder("Log", "");
        Logger::Instance();
    }

    static std::filesystem::path LogFile() { return Dir().Path() / "Log" / "log.txt"; }

private:
    static TempDir& Dir() { return Instance()->dir_; }
    static LogEnvironment* Instance();
    TempDir dir_;
};

LogEnvironment* const environment =
    static_cast<LogEnvironment*>(testing::AddGlobalTestEnvironment(new LogEnvironment));

LogEnvironment* LogEnvironment::Instance() { return environment; }
}  // namespace

std::string ProcessLog() { return ReadFileBytes(LogEnvironment::LogFile()); }
