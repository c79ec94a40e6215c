// Starts the test hook in a test build of the program. Linked only into such
// a build; the module registers itself with the toolkit, so the application
// and its main window carry no trace of it. It listens only when the test
// that started the program names a socket in QUORVEL_TEST_HOOK.
#include "app/testhook/HookDialogs.h"
#include "app/testhook/HookProtocol.h"
#include "app/testhook/HookServer.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/module.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <memory>

namespace
{
std::unique_ptr<HookServer> server;

void StartListening(const wxString& path)
{
    wxWindow* main = wxTheApp->GetTopWindow();
    if (!main)
        return; // a start that handed over to a running instance shows no window
    InstallDialogAnswerer();
    server = std::make_unique<HookServer>();
    if (!server->Start(path))
    {
        wxLogError("The test hook cannot listen at %s", path);
        server.reset();
        return;
    }
    // The hook goes with the main window, before the toolkit's sockets do.
    main->Bind(wxEVT_DESTROY, [main](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == main)
            server.reset();
        event.Skip();
    });
}
}

class HookModule : public wxModule
{
public:
    bool OnInit() override
    {
        wxString path;
        if (wxGetEnv(HookSocketVariable, &path) && !path.empty())
            // The main window is made in the application's OnInit, which runs
            // after the modules': listen once the event loop runs.
            wxTheApp->CallAfter([path] { StartListening(path); });
        return true;
    }
    void OnExit() override { server.reset(); }

private:
    wxDECLARE_DYNAMIC_CLASS(HookModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(HookModule, wxModule);
