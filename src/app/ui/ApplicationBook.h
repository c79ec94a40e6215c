#pragma once

#include "connectivity/OpcPanelHost.h"
#include "plant/PlantHost.h"
#include "trending/TrendingHost.h"

#include <wx/aui/auibook.h>

#include <memory>

class Application;
class NotesTextCtrl;
class PlantPanel;
class TrendingBook;
class QuorvelFrame;
class ServerData;
class OPCPanel;
class wxXmlNode;

// The pages of one application, docked in the main frame as a centre pane:
// "OPC Configuration" (the signal tree), "Trending", "Process HMI" (the
// diagram with the application's loops) and "Notes". It is the host the
// pages reach their application and the main frame through.
class ApplicationBook : public wxAuiNotebook, public PlantHost, public OpcPanelHost, public TrendingHost
{
public:
    ApplicationBook(wxWindow* parent, wxWindowID id, Application* application, const ServerData& server,
                    const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS | wxBORDER_NONE);
    ~ApplicationBook() override;

    Application* GetApplication() const { return application_; }
    PlantPanel* GetPlantPanel() const { return plantPanel_; }
    OPCPanel* GetOpcPage() const { return opcPanel_; }
    TrendingBook* GetTrendingPage() const { return trendingBook_; }
    NotesTextCtrl* GetNotes() const { return notes_; }

    // The index of the page that is or holds `page`, selected; -1 when none.
    int SelectPage(wxWindow* page);
    // Fills the property panel's "Trending" page from the trending page on view.
    void ShowTrendingProperties();
    // The loop's trending page, labelled "QVL" and its number (also PlantHost).
    void AddLoopPage(const wxString& label, ControllerMPC* loop) override;
    void SelectTrendingPage(const wxString& label);

    // After a project load: each loop's trending page ("QVL" and its number)
    // samples that loop; a loop without a page stays without one.
    void BindTrendingPages();
    // How many of the application's loops are in QVL mode.
    std::size_t CountLoopsInQvl() const;

    // PlantHost, OpcPanelHost and TrendingHost
    Filter* GetFilter() override;
    // TrendingHost
    ControllerMPC* FindLoop(int number) override;
    wxPropertyGrid* GetTrendingGrid() override;
    wxString GetProjectName() override;
    wxString GetApplicationName() override;
    // OpcPanelHost
    int CountLoops(const wxString& type) override;
    ControllerMPC* GetLoopController(int loop) override;
    void ClampPlotRange(int loop, const wxString& role, double minimum, double maximum) override;
    // PlantHost
    bool SetTagValue(const wxAny& value, int loop, const wxString& role) override;
    OutputReach GetOutputReach(int loop, const wxString& role) override;
    void WithdrawTagValue(int loop, const wxString& role) override;
    bool HasServer() override;
    unsigned GetConnectionCount(int loop) override;
    bool SendTagValue(const wxAny& value, int loop, const wxString& role) override;
    Prompter& GetPrompter() override;
    wxString GetLoopApplicationName() override;
    TickSource& GetLoopTicks() override;
    TickSource& GetPacingTicks() override;
    ControllerMPC* GetSelectedController() override;
    bool SelectController(Controller* controller) override;
    bool RemoveLoopItem(Controller* controller) override;
    bool UpdateLoopItemText(Controller* controller) override;
    void DeleteLoopPage(const wxString& label) override;
    void RenameLoopPage(const wxString& oldLabel, const wxString& newLabel) override;

    // The clock of every loop that books made from now on start; the steady
    // clock unless a test drives time. `ticks` outlives those books.
    static void SetLoopTicks(TickSource* ticks);

private:
    QuorvelFrame* Frame() const;

    Application* application_;
    PlantPanel* plantPanel_ = nullptr;
    OPCPanel* opcPanel_ = nullptr;
    TrendingBook* trendingBook_ = nullptr;
    NotesTextCtrl* notes_ = nullptr;
    TickSource* loopTicks_;
};
