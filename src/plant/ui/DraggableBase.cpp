/*
 * Implements what signal boxes and free texts share: measuring, painting, dragging and deferred
 * deletion. The stored text_ drives both the size and the drawing, so a new text is stored, fitted
 * and then repainted. Finished drags and changes are reported to the diagram as item events.
 */
#include "plant/ui/DraggableItems.h"

#include "plant/TextFit.h"
#include "plant/ui/DiagramEvents.h"
#include "plant/ui/PlantPanel.h"

#include <wx/app.h>
#include <wx/dcclient.h>

namespace
{

wxFont BoldFontOf(const wxWindow& window)
{
    wxFont font = window.GetFont();
    font.MakeBold();
    return font;
}

} // namespace

DraggableBase::DraggableBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxPanel(parent, id, position, size, style, "panel")
{
    Bind(wxEVT_PAINT, &DraggableBase::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &DraggableBase::OnLeftDown, this);
    Bind(wxEVT_MOTION, &DraggableBase::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &DraggableBase::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { drag_.CaptureLost(); });
}

void DraggableBase::FitToText(bool shrink)
{
    wxClientDC dc(this);
    // The same bold font as in OnPaint; measuring with the plain one would make the box too small
    // for what is drawn.
    dc.SetFont(BoldFontOf(*this));
    const wxSize text = dc.GetTextExtent(text_);
    const wxSize padding = FromDIP(wxSize(16, 6));
    const wxRect rect = GetRect();
    // A box at x 100, 40 wide, that needs 66 moves to 100 + (40 - 66) / 2 = 87, so its centre
    // stays at 120.
    const ItemBox fitted = FitBoxToText({rect.x, rect.y, rect.width, rect.height}, text.x + padding.x,
                                        text.y + padding.y, shrink);
    if (fitted != ItemBox{rect.x, rect.y, rect.width, rect.height})
        SetSize(fitted.x, fitted.y, fitted.width, fitted.height);
}

void DraggableBase::StoreText(const wxString& text, bool shrink)
{
    // FitToText measures text_, so the new text has to be in place first.
    text_ = text;
    FitToText(shrink);
    Refresh(true);
}

void DraggableBase::NotifyChanged()
{
    SendItemEvent(*this, DraggableChangeEventType);
}

void DraggableBase::ShowMenu(wxMenu& menu)
{
    ShowItemMenu(*this, menu);
}

void DraggableBase::DeleteItem()
{
    NotifyChanged();
    // Destroying the item inside its own menu command would pull the window
    // from under the menu that is still running on it.
    deleting_ = true;
    Hide();
    if (auto* diagram = dynamic_cast<PlantPanel*>(GetParent()))
        diagram->DestroyLater(this);
    else
        wxTheApp->ScheduleForDestruction(this);
}

void DraggableBase::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(BoldFontOf(*this));
    dc.SetTextForeground(GetForegroundColour());
    const wxSize client = GetClientSize();
    const wxSize text = dc.GetTextExtent(text_);
    dc.DrawText(text_, (client.x - text.x) / 2, (client.y - text.y) / 2);
}

void DraggableBase::OnLeftDown(wxMouseEvent& event)
{
    drag_.Press(*this, *this, event);
    event.Skip();
}

void DraggableBase::OnMotion(wxMouseEvent& event)
{
    drag_.Motion(*this, *this, event);
}

void DraggableBase::OnLeftUp(wxMouseEvent&)
{
    // Release is called only for a running drag, so a plain click sends no layout event.
    if (drag_.IsDragging() && drag_.Release(*this))
        SendItemEvent(*this, DraggableLayoutEventType);
}
