/*
 * Draws a button's face as a bitmap of its label and hands it to a GTK bitmap button. The
 * constructor fixes the font, renders a first face and sizes the button from it. A later label
 * change only renders and shows another face, so font and size stay as they were first set.
 */
#include "widgets/BlueButton.h"

#include <wx/button.h>
#include <wx/dcmemory.h>

#include <glib-object.h>

const wxColour& ButtonBlue()
{
    static const wxColour colour(76, 123, 209);
    return colour;
}

const wxColour& ButtonLight()
{
    static const wxColour colour(240, 240, 240);
    return colour;
}

BlueButton::BlueButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxBitmapButton(parent, id, wxBitmapBundle(), pos, size, style, wxDefaultValidator, "button"), label_(label)
{
    // GTK hands a clicked button the focus unless told otherwise.
    g_object_set(G_OBJECT(GetHandle()), "focus-on-click", FALSE, "can-focus", FALSE, nullptr);

    // A requested height scales the text with it; a size that names no
    // height (-1) must not turn the scale negative.
    const float scale = size.y <= 0 ? 1.25f
                                    : 1.25f * static_cast<float>(size.y) / static_cast<float>(wxButton::GetDefaultSize().y);
    // Must precede the first RenderBitmap, which measures and draws in the current font. A
    // requested height of twice the default button's gives a scale of 2.5; without a height it is
    // 1.25.
    SetFont(GetFont().Bold().Scaled(scale));

    const wxBitmap face = RenderBitmap();
    wxSize client = face.GetSize() + FromDIP(wxSize(4, 4));
    // IncTo only enlarges, so a requested size too small for the face does not cut it off.
    if (size.x != -1 && size.y != -1)
        client.IncTo(size);
    SetClientSize(client);
    ShowFace(face);
}

void BlueButton::SetLabel(const wxString& label)
{
    if (label == label_)
        return;
    label_ = label;
    ShowFace(RenderBitmap());
}

void BlueButton::ShowFace(const wxBitmap& face)
{
    SetBitmapLabel(face);
    SetBitmapPosition(wxLEFT);
}

wxBitmap BlueButton::RenderBitmap()
{
    wxCoord textWidth = 0, textHeight = 0;
    {
        // Text can only be measured with a bitmap selected. Its size does not limit the result,
        // and the block releases it before the real face is made.
        wxBitmap scratch(200, 50);
        wxMemoryDC measure(scratch);
        measure.SetFont(GetFont());
        measure.GetTextExtent(label_, &textWidth, &textHeight);
    }
    // The margin is the total for both sides. At 100% scaling a 40 x 15 text gets a 46 x 18 face
    // and is drawn at (3, 1), since 3 / 2 rounds down.
    const wxSize margin = FromDIP(wxSize(6, 3));
    wxBitmap face(textWidth + margin.x, textHeight + margin.y);
    wxMemoryDC dc(face);
    dc.SetFont(GetFont());
    dc.SetPen(wxPen(ButtonLight(), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(ButtonBlue(), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, face.GetWidth(), face.GetHeight());
    dc.SetTextForeground(ButtonLight());
    dc.DrawText(label_, margin.x / 2, margin.y / 2);
    // Detaches the finished face so that the button can use it.
    dc.SelectObject(wxNullBitmap);
    return face;
}
