#pragma once

// Helpers of the trending window tests: the application side of a trending
// book made of real parts (a value store, started loops on simulated time,
// a property grid), the desktop dialogs answered by the test, and the output
// list and modified notifications recorded.

#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TrendingProbe.h"
#include "../scripting/ScriptOutputRecorder.h"
#include "../widgets/WindowShots.h"

#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "core/MessageList.h"
#include "core/ModifiedEvent.h"
#include "trending/TrendingHost.h"
#include "trending/ui/TraceDialogs.h"
#include "trending/ui/TrendingBook.h"
#include "trending/ui/TrendingPanel.h"
#include "widgets/ArtProvider.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include <deque>
#include <map>
#include <memory>

// The application as the trending book sees it. Loops run on their own
// simulated time, which the tests never move, so they sit waiting; the
// pacing threads run on `pacing`, which the tests move.
class TestTrendingHost final : public TrendingHost
{
public:
    ~TestTrendingHost() override { loops_.clear(); }

    TrendingProbe& AddLoop(int number)
    {
        auto& loop = loops_[number];
        loop = std::make_unique<TrendingProbe>(number, &loopHost_, "Loop under test", loopTicks_);
        loop->Start();
        loopTicks_.WaitUntilParked(loops_.size());
        return *loop;
    }
    void DeleteLoop(int number) { loops_.erase(number); }
    // Hands the store a signal of a loop with its engineering range.
    void Feed(int loop, const wxString& role, const wxAny& value, double minimum = 0.0, double maximum = 100.0,
              const wxString& units = wxString())
    {
        loopHost_.Feed(loop, role, value, units);
        TagData* tag = loopHost_.GetFilter()->FindTag(loop, role);
        std::lock_guard<std::mutex> lock(tag->mutex);
        tag->minimum = minimum;
        tag->maximum = maximum;
    }

    Filter* GetFilter() override { return loopHost_.GetFilter(); }
    ControllerMPC* FindLoop(int number) override
    {
        const auto found = loops_.find(number);
        return found == loops_.end() ? nullptr : found->second.get();
    }
    wxPropertyGrid* GetTrendingGrid() override { return grid; }
    wxString GetProjectName() override { return project; }
    wxString GetApplicationName() override { return application; }
    TickSource& GetPacingTicks() override { return pacing; }

    wxPropertyGrid* grid = nullptr;
    wxString project = "Plant";
    wxString application = "Unit 1";
    SteppedTicks pacing;

private:
    SteppedTicks loopTicks_;
    FakeLoopHost loopHost_{loopTicks_};
    std::map<int, std::unique_ptr<TrendingProbe>> loops_;
};

// The desktop's choosers as the test scripts them: files and colours picked
// in order (none left: cancelled), menus recorded and one entry chosen.
class ScriptedTraceDialogs final : public TraceDialogs
{
public:
    struct Shared
    {
        std::deque<wxString> files;
        std::deque<wxColour> colours;
        bool append = true;
        std::vector<wxString> titles;  // of the file dialogs, in order
        std::vector<wxString> names;   // the file names they proposed
        std::vector<wxString> menu;    // the last menu's labels
        wxString choose;               // run this menu entry
    };
    explicit ScriptedTraceDialogs(Shared& shared) : shared_(shared) {}

    wxString ChooseSaveFile(wxWindow*, const wxString& title, const wxString&, const wxString& name,
                            const wxString&) override
    {
        shared_.titles.push_back(title);
        shared_.names.push_back(name);
        return Next();
    }
    wxString ChooseImportFile(wxWindow*, const wxString&, bool& append) override
    {
        shared_.titles.push_back("import");
        append = shared_.append;
        return Next();
    }
    wxColour ChooseColour(wxWindow*, const wxColour& initial) override
    {
        if (shared_.colours.empty())
            return initial;
        const wxColour picked = shared_.colours.front();
        shared_.colours.pop_front();
        return picked;
    }
    void ShowMenu(wxWindow* parent, wxMenu& menu) override
    {
        shared_.menu.clear();
        int chosen = wxID_NONE;
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            shared_.menu.push_back(item->GetItemLabelText());
            if (item->GetItemLabelText() == shared_.choose)
                chosen = item->GetId();
        }
        shared_.choose.clear();
        if (chosen != wxID_NONE) {
            wxCommandEvent command(wxEVT_MENU, chosen);
            command.SetEventObject(parent);
            parent->GetEventHandler()->ProcessEvent(command);
        }
    }

private:
    wxString Next()
    {
        if (shared_.files.empty())
            return wxString();
        const wxString file = shared_.files.front();
        shared_.files.pop_front();
        return file;
    }
    Shared& shared_;
};

// A shown frame holding a trending book beside the property panel's
// "Trending" grid, the book's host outliving both, and a count of the
// project-modified notifications that reach the frame.
struct TrendingBookFixture : testing::Test
{
    TempDir dataHome; // holds the "DataLog" folder
    TestTrendingHost host;
    ScriptedTraceDialogs::Shared dialogs;
    wxFrame* frame = nullptr;
    TrendingBook* book = nullptr;
    int modified = 0;

    TrendingBookFixture()
    {
        static bool artPushed = false;
        if (!artPushed) {
            wxArtProvider::Push(new ArtProvider);
            artPushed = true;
        }
        FolderRegistry* folders = AppContext::Get()->GetFolders();
        folders->SetBase(wxFileName::DirName(wxString::FromUTF8(dataHome.Path().string())));
        folders->AddFolder("DataLog", "");
        OpenFrame();
    }
    ~TrendingBookFixture() override { CloseFrame(); }

    // A new frame with an empty book, as when an application is opened.
    void OpenFrame()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Trending", wxPoint(0, 0), wxSize(1100, 640));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        book = new TrendingBook(frame, host);
        host.grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(300, -1));
        sizer->Add(book, 1, wxEXPAND);
        sizer->Add(host.grid, 0, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Bind(ModifiedEventType, [this](wxCommandEvent&) { ++modified; });
        frame->Show();
        Settle();
    }

    // Destroys the book (writing its automatic logs) with its frame.
    void CloseFrame()
    {
        if (frame == nullptr)
            return;
        // At once, not at the next idle time: the tests look at what the book wrote.
        delete frame;
        frame = nullptr;
        book = nullptr;
        Settle();
    }

    TrendingPanel* AddPage(int loop, bool bound = true)
    {
        TrendingPanel* page = book->AddLoopPage(wxString::Format("QVL%i", loop), bound ? host.FindLoop(loop) : nullptr);
        page->SetDialogs(std::make_unique<ScriptedTraceDialogs>(dialogs));
        frame->Layout();
        return page;
    }
    // Pages the book made itself (a project load) get the scripted dialogs too.
    void ScriptDialogsOfAllPages()
    {
        for (std::size_t i = 0; i < book->GetPageCount(); ++i)
            book->GetTrendingPage(i)->SetDialogs(std::make_unique<ScriptedTraceDialogs>(dialogs));
    }
    // Moves the pacing time on and runs the passes the pacers queued.
    void RunPacingTo(std::int64_t elapsedMs)
    {
        host.pacing.AdvanceTo(start_ + elapsedMs);
        Settle();
    }
    void WaitForPacers(std::size_t count) { host.pacing.WaitUntilParked(count); }

private:
    std::int64_t start_ = host.pacing.NowMs();
};

// The text of a cell of a page's trace list.
inline wxString Cell(TrendingPanel* page, unsigned row, unsigned column)
{
    return page->GetTraceList()->GetTextValue(row, column);
}
inline double NumberCell(TrendingPanel* page, unsigned row, unsigned column)
{
    wxVariant value;
    page->GetTraceList()->GetValue(value, row, column);
    return value.GetDouble();
}
