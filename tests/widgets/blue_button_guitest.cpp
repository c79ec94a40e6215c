/*
 * Builds buttons on a panel and compares them with sizes measured from their own font, with pixels
 * read from the bitmap that forms their face, and with the toolkit's focus state. The layout tests
 * do not show the frame, while the focus test shows and raises it, because it drives the real
 * mouse pointer and follows the keyboard focus between two text fields.
 */
#include "widgets/BlueButton.h"

#include "WindowShots.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <glib-object.h>

namespace
{
struct ButtonFixture : WindowFixture
{
    wxPanel* panel = new wxPanel(frame);

    static wxSize TextExtent(const wxFont& font, const wxString& text)
    {
        // A memory DC needs a bitmap selected before it can measure; its 200 by 50 pixels do not
        // limit the result.
        wxBitmap scratch(200, 50);
        wxMemoryDC dc(scratch);
        dc.SetFont(font);
        return dc.GetTextExtent(text);
    }
};
}

TEST_F(ButtonFixture, ADefaultButtonIsItsBoldTextWithMarginsAndFourPixelsAround)
{
    auto* button = new BlueButton(panel, wxID_ANY, "Logic");
    const wxFont font = button->GetFont();
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_NEAR(font.GetFractionalPointSize(), panel->GetFont().GetFractionalPointSize() * 1.25, 0.01);

    const wxSize face = button->GetBitmapLabel().GetSize();
    // The margins are totals: text of 40 by 18 gives a face of 46 by 21 and a client area of 50 by
    // 25.
    EXPECT_EQ(face, TextExtent(font, "Logic") + wxSize(6, 3));
    EXPECT_EQ(button->GetClientSize(), face + wxSize(4, 4));
    EXPECT_EQ(button->GetLabel(), "Logic");
    EXPECT_EQ(button->GetName(), "button");

    // Blue with a light outline (smoothed by the drawing library); the text
    // starts 3 pixels in.
    const wxImage image = button->GetBitmapLabel().ConvertToImage();
    for (const wxPoint& corner : {wxPoint(0, 0), wxPoint(face.x - 1, face.y - 1), wxPoint(face.x / 2, 0)})
        EXPECT_TRUE(Near(PixelAt(image, corner.x, corner.y), ButtonLight(), 20)) << Rgb(PixelAt(image, corner.x, corner.y));
    // Column 2 lies inside the outline and before the text at column 3, so the plain fill can be
    // compared exactly.
    EXPECT_EQ(Rgb(PixelAt(image, 2, face.y / 2)), Rgb(ButtonBlue()));
    EXPECT_EQ(ButtonBlue(), wxColour(76, 123, 209));
    EXPECT_EQ(ButtonLight(), wxColour(240, 240, 240));
}

TEST_F(ButtonFixture, ALargerRequestedSizeIsKeptAndScalesTheText)
{
    const int defaultHeight = wxButton::GetDefaultSize().y;
    // Twice the default height doubles the usual 1.25 font scale to the 2.5 checked below.
    const wxSize asked(220, 2 * defaultHeight);
    auto* button = new BlueButton(panel, wxID_ANY, "Trend", wxDefaultPosition, asked);
    EXPECT_NEAR(button->GetFont().GetFractionalPointSize(), panel->GetFont().GetFractionalPointSize() * 2.5, 0.01);
    EXPECT_EQ(button->GetClientSize(), asked);

    // A width alone names no height: the text keeps the default scale.
    auto* widthOnly = new BlueButton(panel, wxID_ANY, "Trend", wxDefaultPosition, wxSize(220, -1));
    EXPECT_NEAR(widthOnly->GetFont().GetFractionalPointSize(), panel->GetFont().GetFractionalPointSize() * 1.25,
                0.01);
}

TEST_F(ButtonFixture, ANewLabelRedrawsTheFaceButKeepsTheSize)
{
    auto* button = new BlueButton(panel, wxID_ANY, "Logic");
    const wxSize client = button->GetClientSize();
    const wxBitmap before = button->GetBitmapLabel();

    button->SetLabel("Logic");
    // Shared reference data means the same bitmap. The copy in before keeps the old data alive, so
    // a new bitmap cannot reuse its address.
    EXPECT_EQ(button->GetBitmapLabel().GetRefData(), before.GetRefData()) << "the same text draws nothing new";

    button->SetLabel("A much longer label");
    EXPECT_EQ(button->GetLabel(), "A much longer label");
    EXPECT_NE(button->GetBitmapLabel().GetRefData(), before.GetRefData());
    EXPECT_GT(button->GetBitmapLabel().GetWidth(), before.GetWidth());
    EXPECT_EQ(button->GetClientSize(), client) << "a longer face is cut off at the right";
}

TEST_F(ButtonFixture, ClickingLeavesTheKeyboardFocusWhereItWasAndTabPassesTheButtonBy)
{
    auto* first = new wxTextCtrl(panel, wxID_ANY, "first");
    auto* button = new BlueButton(panel, wxID_ANY, "Logic");
    auto* second = new wxTextCtrl(panel, wxID_ANY, "second");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* child : std::initializer_list<wxWindow*>{first, button, second})
        sizer->Add(child, 0, wxALL, 10);
    panel->SetSizer(sizer);
    frame->Layout();
    frame->Show();
    frame->Raise();
    Settle();

    EXPECT_FALSE(button->AcceptsFocus());
    EXPECT_FALSE(button->AcceptsFocusFromKeyboard());
    // Both start as TRUE so that a property left unwritten would fail the checks.
    gboolean canFocus = TRUE, focusOnClick = TRUE;
    g_object_get(G_OBJECT(button->GetHandle()), "can-focus", &canFocus, "focus-on-click", &focusOnClick, nullptr);
    EXPECT_FALSE(canFocus);
    EXPECT_FALSE(focusOnClick);

    first->SetFocus();
    Settle();
    ASSERT_EQ(wxWindow::FindFocus(), first);

    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&clicks](wxCommandEvent&) { ++clicks; });
    wxUIActionSimulator mouse;
    // Screen position plus half the size is the button's centre.
    mouse.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    Settle();
    mouse.MouseClick();
    Settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(wxWindow::FindFocus(), first);

    // The button sits between the two fields in tab order, so it would get the focus here if it
    // accepted it.
    first->Navigate();
    Settle();
    EXPECT_EQ(wxWindow::FindFocus(), second);
}
