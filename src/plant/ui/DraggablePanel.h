#pragma once

#include "plant/LoopScriptRunner.h"
#include "plant/ui/ItemDrag.h"

#include <wx/bmpbndl.h>
#include <wx/panel.h>

#include <cstdint>
#include <memory>

class BlueButton;
class Controller;
class DiagramLoopHost;
class PlantPanel;
class wxBoxSizer;
class wxStaticBitmap;
class wxStaticText;
class wxXmlNode;

// The block of one loop on the diagram. It owns the loop's controller (and,
// for a "QVL" loop, the loop's host on the diagram) for the loop's whole
// life, shows the loop's title and three status lamps, opens the loop's
// script in the editor, and can be dragged, expanded, selected and deleted.
// Blocks are made only by PlantPanel::CreateLoop.
class DraggablePanel : public wxPanel
{
public:
    // Takes the controller, and the loop host the controller was made with.
    DraggablePanel(PlantPanel* parent, wxWindowID id, Controller* controller, const wxPoint& position,
                   std::unique_ptr<DiagramLoopHost> loopHost = nullptr);
    // Deletes the controller (a "QVL" loop's thread is stopped and joined).
    ~DraggablePanel() override;

    Controller* GetController() const { return controller_; }
    bool IsQvl() const;

    bool IsExpanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    void ToggleExpanded();
    void UpdateLayout();

    // What the "QVL Learning" lamp tells: red while learning is off, yellow
    // while it is on and waits for the process to move, green while a model
    // learns.
    enum class Learning
    {
        off,
        waiting,
        running,
    };
    // Header and control lamps follow `control`; each lamp changes only when
    // its state does.
    void SetLEDs(bool connection, Learning learning, bool control);
    Learning GetLearningLamp() const { return learningShown_; }

    // Hands an edited loop property to the controller; true when it took it.
    bool SetProperty(const wxString& name, const wxVariant& value);

    void SaveXml(wxXmlNode* element) const;
    void LoadXml(const wxXmlNode* element);

    // The "Delete" command: asks, then has the diagram delete the block.
    void Delete();
    // The "Logic" button: the loop's script in the script editor.
    void EditScript();

    // The block's serial on its diagram, which the loop's script events
    // carry; 0 for a plain block (it has no events).
    std::uint64_t GetSerial() const;
    LoopScriptState& GetScriptState() { return scriptState_; }
    // The diagram is done with the loop's pending script event.
    void ScriptEventHandled();
    // A "QVL" loop read from a project that was not started (its number was
    // taken or below 1); it starts once it has a number of its own.
    bool IsHeldBack() const { return heldBack_; }
    void SetHeldBack(bool heldBack) { heldBack_ = heldBack; }

private:
    void BuildLayout();
    void BindMouse(wxWindow& window);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void SetLamp(wxStaticBitmap* lamp, bool& state, bool green);

    std::unique_ptr<DiagramLoopHost> loopHost_;
    Controller* controller_;
    bool expanded_ = false;
    bool heldBack_ = false;
    ItemDrag drag_;
    LoopScriptState scriptState_;

    wxBitmapBundle greenLamp_;
    wxBitmapBundle redLamp_;
    wxBitmapBundle yellowLamp_;
    wxStaticText* title_ = nullptr;
    wxStaticBitmap* headerLamp_ = nullptr;
    wxStaticText* connectionText_ = nullptr;
    wxStaticText* controlText_ = nullptr;
    wxStaticText* learningText_ = nullptr;
    wxStaticBitmap* connectionLamp_ = nullptr;
    wxStaticBitmap* controlLamp_ = nullptr;
    wxStaticBitmap* learningLamp_ = nullptr;
    BlueButton* logicButton_ = nullptr;
    BlueButton* trendButton_ = nullptr;
    wxBoxSizer* outerSizer_ = nullptr;
    wxBoxSizer* headerSizer_ = nullptr;
    wxBoxSizer* detailSizer_ = nullptr;
    // The lamps' states as shown (all red at the start).
    bool connectionGreen_ = false;
    Learning learningShown_ = Learning::off;
    bool controlGreen_ = false;
};
