#pragma once

#include "ShellGuiSupport.h"

#include "../widgets/WindowShots.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "app/IpcChannel.h"
#include "app/StartupSteps.h"
#include "app/ui/QuorvelFrame.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/FolderRegistry.h"
#include "simulator/Simulator.h"
#include "widgets/ArtProvider.h"

#include <wx/dataview.h>
#include <wx/notebook.h>

#include <filesystem>

// A main frame as start-up makes it, on a data home and a runtime folder of
// the test's own. The process's settings are the test's (see the test main).
struct ShellFrameFixture : testing::Test
{
    TempDir temp;
    std::filesystem::path runtime = PrivateRuntimeFolder(temp);
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.c_str()};
    std::filesystem::path home = temp / "home";
    wxString socket = IpcSocketPath(runtime.string(), InstanceName("quorvel", "test"));
    QuorvelFrame* frame = nullptr;

    ShellFrameFixture()
    {
        static const bool prepared = [] {
            wxArtProvider::Push(new ArtProvider);
            InstallSimulatorFactory(*AppContext::Get());
            return true;
        }();
        (void)prepared;
        RegisterDataFolders(*AppContext::Get()->GetFolders(), home.string());
    }

    ~ShellFrameFixture() override
    {
        if (frame)
        {
            // A test that stopped early leaves no question open.
            frame->SetModified(false);
            frame->Close(true);
        }
        Settle();
    }

    QuorvelFrame* Open()
    {
        frame = new QuorvelFrame(nullptr, wxID_ANY, socket);
        frame->Show();
        Settle();
        return frame;
    }

    // Closes the frame as its close button does; true when it went.
    bool CloseByButton()
    {
        const bool closed = frame->Close(false);
        Settle();
        if (closed)
            frame = nullptr;
        return closed;
    }

    ConfigManager& Config() { return *AppContext::Get()->GetConfig(); }

    // What the program log ("log.txt" in the test's "Log" folder) holds so far.
    static std::string ProgramLogText()
    {
        return ReadFileBytes(std::filesystem::path(AppContext::Get()->GetFolders()->GetPath("Log").utf8_string())
                             / "log.txt");
    }

    wxDataViewListCtrl* OutputList() const
    {
        wxNotebook* notebook = frame->GetMessagesNotebook();
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (notebook->GetPageText(i) == "Messages")
                return dynamic_cast<wxDataViewListCtrl*>(notebook->GetPage(i));
        return nullptr;
    }

    std::vector<wxString> OutputLines() const
    {
        std::vector<wxString> lines;
        wxDataViewListCtrl* list = OutputList();
        for (int row = 0; list && row < list->GetItemCount(); ++row)
            lines.push_back(list->GetTextValue(row, 1));
        return lines;
    }
};
