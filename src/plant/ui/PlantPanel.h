#pragma once

#include "plant/LoopScriptRunner.h"

#include <wx/bitmap.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <cstdint>
#include <set>
#include <vector>

class Controller;
class ControllerMPC;
class DraggablePanel;
class DraggableSignal;
class DraggableText;
class PlantHost;
class wxMenu;
class wxXmlNode;

// The process diagram of one application ("Process HMI"): a scrollable
// picture on which the application's loops sit as blocks, with signal boxes
// and free texts. It is the registry of the application's loops: a loop
// exists as exactly one block here, which owns the loop's controller, and
// every other part of the program finds a loop by asking this panel, by type
// and number. The panel also runs each loop's script when the loop asks,
// refreshes its items once a second, and writes and reads its part of the
// project file.
//
// Positions that are stored or compared are diagram positions (window
// position plus scroll offset); child windows sit at window positions.
class PlantPanel : public wxScrolledWindow
{
public:
    PlantPanel(wxWindow* parent, PlantHost& host, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxHSCROLL | wxVSCROLL);
    ~PlantPanel() override;

    // ---- The loop registry (children in creation order; blocks only) ----
    // Creates the loop's controller ("QVL": a model-predictive loop) and its
    // block at a window position. The loop is not started.
    DraggablePanel* CreateLoop(const wxString& type, int number, const wxPoint& position);
    // Removes one block and its loop, its trending page and its tree item. A
    // loop held back for a taken number has no page of its own; the page of
    // its label is the running loop's and stays.
    void DeleteBlock(wxWindow* window);
    int NextFreeLoopNumber(const wxString& type) const;
    // Adds the numbers of the blocks of a type (every block for an empty type).
    void CollectLoopNumbers(const wxString& type, std::set<int>& numbers) const;
    std::size_t CountLoops(const wxString& type) const;
    Controller* FindController(const wxString& type, int number) const;
    ControllerMPC* GetLoopController(int number) const;
    std::size_t ListControllers(std::vector<Controller*>& controllers, const wxString& type) const;
    // Whether this loop was read with a number another loop had (or below 1)
    // and is kept unstarted until it is given a free one.
    bool IsHeldBack(const Controller* loop) const;
    // Hands an edited property to the block of the main frame's selected loop.
    bool SetLoopProperty(const wxString& name, const wxVariant& value);
    // False only for a "controllerindex" that another "QVL" loop has.
    bool ValidateLoopProperty(const wxString& name, const wxVariant& value) const;
    // Raises the NewTuning request of the main frame's selected loop; it
    // does not repaint.
    void Update() override;
    // Destroys every item; every block deletes its loop.
    void Clear();
    // Where the main frame places the block of a new loop (diagram position).
    wxPoint GetNewBlockPosition() const { return newBlockPosition_; }
    void SetNewBlockPosition(const wxPoint& position) { newBlockPosition_ = position; }

    // ---- Picture ----
    wxBitmap GetBackgroundBitmap() const { return background_; }
    void SetBackgroundBitmap(const wxBitmap& bitmap, bool notify);
    wxColour GetDiagramColour() const { return backgroundColour_; }

    // ---- Project file ("Plant" element) ----
    void SaveXml(wxXmlNode* parent) const;
    void LoadXml(const wxXmlNode* plant);

    void NotifyModified();
    void UpdateVirtualSize();

    // ---- Refresh and scripts ----
    // One refresh: the lamps of every "QVL" block and every signal box's value.
    void RefreshItems();
    // A loop's script event: runs that loop's script; dropped when the loop
    // is gone or was replaced since the event was queued.
    void RunLoopScript(wxThreadEvent& event);

    // ---- For the items ----
    // Shows an item's context menu at the mouse.
    virtual void PresentMenu(wxWindow& owner, wxMenu& menu);
    // Destroys an item once the command that deleted it has finished.
    void DestroyLater(wxWindow* item);

    // The diagram's own context menu and its commands.
    void OnContextMenu(wxMouseEvent& event);
    void OnAddSignal();
    void OnAddText();
    void OnLoadImage();
    void OnSaveImage();
    void OnRemoveImage();

protected:
    // The desktop's file choosers: the picture to load, the file to save it
    // to (starting in `folder`); empty when the user cancelled.
    virtual wxString ChooseImageToLoad();
    virtual wxString ChooseImageToSave(const wxString& folder);

    void OnDraw(wxDC& dc) override;

private:
    std::vector<DraggablePanel*> Blocks() const;
    template <class Item>
    std::vector<Item*> Items() const;
    DraggablePanel* BlockOf(const Controller* controller) const;
    wxPoint DiagramPosition(const wxWindow& item) const;
    void BindEditingCommands();
    void OnSelectBlock(wxCommandEvent& event);
    void OnDeleteRequest(wxCommandEvent& event);
    void OnItemMovedOrChanged(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void LoadButtons(const wxXmlNode* buttons);
    void LoadSignals(const wxXmlNode* signals);
    void LoadTexts(const wxXmlNode* texts);
    // Starts a loop that was held back once its number is its own; true
    // when it started it.
    bool StartIfNumberIsFree(DraggablePanel& block);

    PlantHost& host_;
    wxBitmap background_;
    wxColour backgroundColour_;
    wxTimer timer_;
    wxPoint newBlockPosition_;
    wxPoint menuPoint_;
    std::uint64_t lastSerial_ = 0;
    // Set while a "Plant" element is read: a virtual size computed from the
    // first items would be smaller than the scrolled view and reset the
    // scrolling under the items still to come.
    bool holdVirtualSize_ = false;
    LoopScriptRunner scriptRunner_;
};

// Shows a diagram item's context menu through its diagram.
void ShowItemMenu(wxWindow& item, wxMenu& menu);
