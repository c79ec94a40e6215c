#include "app/ui/QuorvelApp.h"

#include "app/IpcChannel.h"
#include "app/IpcClient.h"
#include "app/StartupSteps.h"
#include "app/ui/QuorvelFrame.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/Logger.h"
#include "core/SettingsKeys.h"
#include "core/ToolkitDiagnostics.h"
#include "platform/DataHome.h"
#include "simulator/Simulator.h"
#include "widgets/ArtProvider.h"
#include "widgets/ThemeSetting.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

wxIMPLEMENT_APP_NO_MAIN(QuorvelApp);

namespace
{
bool handedOver = false;

// An optimised build is the one operators run: no debug line on their
// terminal, no assertion box in front of them.
#ifdef NDEBUG
constexpr bool optimisedBuild = true;
#else
constexpr bool optimisedBuild = false;
#endif

// Ends the process when the hand-over is not done within the limit. The
// toolkit's channel waits up to ten minutes for an answer, and a running
// instance that no longer answers (stopped, hung) would hold this start that
// long; after the limit it ends as after any other failed hand-over, silently.
class HandOverWatchdog
{
public:
    explicit HandOverWatchdog(std::chrono::milliseconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!doneChanged_.wait_for(lock, limit, [this] { return done_; }))
                  std::_Exit(0);
          })
    {
    }
    ~HandOverWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        doneChanged_.notify_one();
        thread_.join();
    }
    HandOverWatchdog(const HandOverWatchdog&) = delete;
    HandOverWatchdog& operator=(const HandOverWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::thread thread_; // last: it starts once the rest exists
};
}

bool StartHandedOver()
{
    return handedOver;
}

QuorvelApp::QuorvelApp() = default;
QuorvelApp::~QuorvelApp() = default;

bool QuorvelApp::OnInit()
{
    // The command line is not read: the toolkit's own handling is not called.
    const wxString channelFolder = PrepareIpcFolder();
    const wxString instance = InstanceName(GetAppName(), wxGetUserId());
    ipcSocket_ = IpcSocketPath(channelFolder, instance);

    // The claim lives in the channel's private folder, not in the home folder,
    // so another user can neither take it nor see it.
    checker_ = std::make_unique<wxSingleInstanceChecker>();
    if (!channelFolder.empty() && checker_->Create(instance, channelFolder) && checker_->IsAnotherRunning())
        return HandOverToRunningInstance();

    AppContext* context = AppContext::Get();
    ConfigManager& config = *context->GetConfig();
    ApplyThemeSetting(ReadSetting(config, SettingsKey::Theme));
    SetUpLanguage();
    wxInitAllImageHandlers();
    wxArtProvider::Push(new ArtProvider);

    const wxString executableFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    RegisterDataFolders(*context->GetFolders(), ChooseDataHome(executableFolder));
    Logger::Instance().Log(_("Log started"), 0);
    RouteToolkitDiagnostics(Logger::Instance(), optimisedBuild);

    InstallSimulatorFactory(*context);
    auto* frame = new QuorvelFrame(nullptr, wxID_ANY, ipcSocket_);
    frame->Show();
    SetTopWindow(frame);
    return true;
}

bool QuorvelApp::HandOverToRunningInstance()
{
    checker_.reset();
    {
        const HandOverWatchdog watchdog(IpcAnswerLimit);
        SendIpcCommand(ipcSocket_, IpcMaximize);
    }
    handedOver = true;
    return false;
}

void QuorvelApp::SetUpLanguage()
{
    const wxString system = SettingsKey::SystemLanguageName();
    const LanguageChoice choice =
        ChooseLanguage(system, ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::Language));
    if (choice.useDefaultLocale)
        wxUILocale::UseDefault();
    else if (const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(choice.language))
        wxUILocale::UseLocaleName(info->CanonicalName);

    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    if (!choice.language.empty())
        translations->SetLanguage(choice.language);
    const wxString executableFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxFileName(executableFolder, "locale").GetFullPath());
    // Message ids are US English: with no catalog for the language they show as they are.
    translations->AddCatalog("quorvel", wxLANGUAGE_ENGLISH_US);
    translations->AddStdCatalog();
}
