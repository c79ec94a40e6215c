/*
 * Gives each test a running loop with no saved cases, then drives the viewer through its controls.
 * The constructor prepares the folder and starts the loop, and a test calls Open before using the
 * helpers. These look controls up by window name below the viewer and send events straight to
 * their handlers, so no mouse or focus is involved. The destructor takes the viewer down before
 * the loop it refers to.
 */
#pragma once

// A started loop on simulated ticks with a temporary "Models" folder, and the
// case viewer opened on it without a modal loop; message boxes are answered
// by the test.

#include "../controller/LoopFixture.h"
#include "core/FolderRegistry.h"
#include "../widgets/WindowShots.h"
#include "../plot/TrendGuiSupport.h"

#include "views/ui/CaseIDViewer.h"
#include "views/ui/ModelPanel.h"
#include "widgets/ArtProvider.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <system_error>

class CaseViewerFixture : public LoopFixture
{
protected:
    static constexpr int loopNumber = 7;

    CaseViewerFixture()
    {
        AppContext::Get()->GetFolders()->AddFolder("Models", "");
        // Comes after AddFolder because CasesPath asks the registry for the Models folder.
        RemoveCases();
        // The static initializer runs once per process; a push in every constructor would stack
        // another provider for each test.
        static const bool pushed = [] {
            wxArtProvider::Push(new ArtProvider);
            return true;
        }();
        (void)pushed;
        loop.Start();
        ticks.WaitUntilParked(1);
    }
    ~CaseViewerFixture() override
    {
        // Destroying a top-level window only queues its deletion, so Settle follows while the loop
        // still exists.
        if (viewer != nullptr)
            viewer->Destroy();
        Settle();
        RemoveCases();
    }

    static wxString CasesPath()
    {
        return ProcessCasesPath(AppContext::Get()->GetFolders()->GetPath("Models"), loopNumber);
    }
    // Quietly: the toolkit's removal logs a missing file as an error, which a
    // GUI test program would show in a window at its end.
    static void RemoveCases()
    {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which matters because the
        // destructor calls this too.
        std::filesystem::remove(CasesPath().utf8_string(), ignored);
    }

    CaseIDViewer& Open()
    {
        viewer = new CaseIDViewer(nullptr, wxID_ANY, loop);
        viewer->Show();
        Settle();
        return *viewer;
    }

    template <class T>
    T* Find(const wxString& name) const
    {
        return dynamic_cast<T*>(wxWindow::FindWindowByName(name, viewer));
    }
    void Press(const wxString& name) const
    {
        wxButton* button = Find<wxButton>(name);
        // A failed ASSERT leaves only this method, so the calling test carries on.
        ASSERT_NE(button, nullptr) << name;
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    void Tick(const wxString& name, bool on) const
    {
        wxCheckBox* box = Find<wxCheckBox>(name);
        ASSERT_NE(box, nullptr) << name;
        // SetValue sends no event, so one is built by hand. The box is set first, so a handler
        // sees the same state in the box and in the event.
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(event);
    }
    std::vector<std::string> SavedEntries() const
    {
        std::vector<std::string> entries;
        wxChoice* choice = Find<wxChoice>("ID_CHOICE2");
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            entries.push_back(choice->GetString(i).utf8_string());
        return entries;
    }
    std::vector<std::string> Tabs() const
    {
        std::vector<std::string> tabs;
        wxNotebook* book = Find<wxNotebook>("ID_NOTEBOOK1");
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            tabs.push_back(book->GetPageText(i).utf8_string());
        return tabs;
    }
    wxString CaseNumber() const { return Find<wxStaticText>("ID_STATICTEXT18")->GetLabel(); }

    // Initialized before the constructor body runs, which already starts this loop.
    ControllerMPC& loop = AddLoop(loopNumber);
    CaseIDViewer* viewer = nullptr;
};
