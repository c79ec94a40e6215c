#pragma once

#include "plant/ui/ItemDrag.h"

#include <wx/panel.h>

// The small movable items of the diagram besides the loop blocks: signal
// boxes showing one live input of a loop, and free texts. Both keep their
// text themselves, draw it centred in bold and size themselves to it.
class DraggableBase : public wxPanel
{
public:
    DraggableBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);

    wxString GetLabel() const override { return text_; }

    // Sets the size to what the text needs (text plus 16 x 6 DIP), growing
    // only or, with `shrink`, also shrinking; keeps the horizontal centre.
    void FitToText(bool shrink);

    // True once the item was deleted and waits to be destroyed; the diagram
    // no longer counts, shows or saves it.
    bool IsDeleting() const { return deleting_; }

protected:
    // Stores the text, fits the size and redraws.
    void StoreText(const wxString& text, bool shrink);
    // Sends the change event to the diagram.
    void NotifyChanged();
    // Shows the item's context menu through the diagram.
    void ShowMenu(wxMenu& menu);
    // Sends the change event, then has the diagram destroy the item once the
    // menu command that asked for it has finished.
    void DeleteItem();

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxString text_;
    ItemDrag drag_;
    bool deleting_ = false;
};

// A box showing the value of one signal of one loop; its text comes from the
// diagram's refresh.
class DraggableSignal : public DraggableBase
{
public:
    DraggableSignal(wxWindow* parent, wxWindowID id, int loop, int signal, const wxPoint& position,
                    const wxSize& size);

    // Stores the text and widens the box when the text needs more room.
    void SetLabel(const wxString& text) override;
    void UpdateToolTip();

    int GetLoop() const { return loop_; }
    int GetSignal() const { return signal_; }

    // The commands of its context menu.
    void ChangeLoopNumber();
    void ChangeSignal();

private:
    void OnRightDown(wxMouseEvent& event);

    int loop_;
    int signal_;
};

// A free text on the diagram, always exactly as big as its text needs.
class DraggableText : public DraggableBase
{
public:
    DraggableText(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                  const wxSize& size = wxDefaultSize);

    void SetLabel(const wxString& text) override;

    // The "Edit" command of its context menu.
    void EditText();

private:
    void OnRightDown(wxMouseEvent& event);
};
