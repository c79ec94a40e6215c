#pragma once

// A started loop on simulated ticks with a temporary "Models" folder, and the
// case viewer opened on it without a modal loop; message boxes are answered
// by the test.

#include "../controller/ModelFiles.h"
#include "../widgets/WindowShots.h"
// The trend tests' helpers bring a Settle of their own.
#define Settle PlotSettle
#include "../plot/TrendGuiSupport.h"
#undef Settle

#include "views/ui/CaseIDViewer.h"
#include "views/ui/ModelPanel.h"
#include "widgets/ArtProvider.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The toolkit's log messages (the fixture's removal of files that are not
// there) go to the test's output: a log window would wait for a click when
// the program ends. Set before the toolkit makes a target of its own.
inline const bool caseViewerLogToStderr = [] {
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return true;
}();

class CaseViewerFixture : public ModelFilesFixture
{
protected:
    CaseViewerFixture()
    {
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
        if (viewer != nullptr)
            viewer->Destroy();
        Settle();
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
        ASSERT_NE(button, nullptr) << name;
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    void Tick(const wxString& name, bool on) const
    {
        wxCheckBox* box = Find<wxCheckBox>(name);
        ASSERT_NE(box, nullptr) << name;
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

    ControllerMPC& loop = AddLoop(loopNumber);
    CaseIDViewer* viewer = nullptr;
};
