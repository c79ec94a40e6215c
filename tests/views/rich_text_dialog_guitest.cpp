// The report window itself: its layout and how it closes.
#include "../widgets/WindowShots.h"
#include "views/ui/RichTextDialog.h"

#include <wx/button.h>
#include <wx/richtext/richtextctrl.h>

using RichTextDialogTest = WindowFixture;

TEST_F(RichTextDialogTest, AnEmptyWindowHasAWideTextAreaAndCloseAtTheLowerRight)
{
    frame->Show();
    auto* dialog = new RichTextDialog(frame, -1, wxPoint(400, 400), wxSize(50, 50));
    // Taken before the share changes, as the baseline for the comparisons below. The 50 by 50
    // asked for cannot hold the contents, whose text area is checked to be at least 480 wide.
    const wxSize fitted = dialog->GetSize();
    const int textHeight = dialog->GetRichTextCtrl()->GetSize().y;
    // A larger share for the text: the layout keeps the shares, so the text
    // area only grows; the width stays.
    dialog->SetTextProportion(15);
    EXPECT_EQ(dialog->GetSize().x, fitted.x);
    EXPECT_GE(dialog->GetSize().y, fitted.y);
    EXPECT_GE(dialog->GetRichTextCtrl()->GetSize().y, textHeight);
    EXPECT_TRUE(dialog->GetTitle().empty());
    dialog->Show();
    Settle();
    CaptureClient(dialog).SaveFile(ShotPath("rich_text_dialog_empty.png").string(), wxBITMAP_TYPE_PNG);

    wxRichTextCtrl* text = dialog->GetRichTextCtrl();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetId(), RichTextDialog::ID_RICHTEXTCTRL1);
    EXPECT_EQ(wxWindow::FindWindowByName("ID_RICHTEXTCTRL1", dialog), text);
    EXPECT_FALSE(text->IsEditable());
    EXPECT_GE(text->GetSize().x, 480);
    EXPECT_GT(text->GetSize().y, 0);
    // The fitted width is also the minimum, so the window cannot be dragged narrower than its
    // layout needs.
    EXPECT_EQ(dialog->GetMinSize().x, fitted.x);

    auto* close = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), "Close");
    EXPECT_EQ(dialog->GetDefaultItem(), close);
    const wxRect button = close->GetRect();
    const wxSize client = dialog->GetClientSize();
    EXPECT_GT(button.GetLeft(), client.x / 2);
    EXPECT_GE(button.GetTop(), text->GetRect().GetBottom());
    EXPECT_LE(client.x - button.GetRight(), 20);
    // Created with new and shown modeless, so it is given back to wxWidgets, which deletes a
    // top-level window once its pending events are handled.
    dialog->Destroy();
}

TEST_F(RichTextDialogTest, CloseEndsTheModalShowWithOk)
{
    frame->Show();
    // On the stack, because ShowModal returns before the scope ends; the queued lambda holds a
    // reference to it and runs while that call is still in progress.
    RichTextDialog dialog(frame, -1);
    dialog.GetRichTextCtrl()->WriteText("Some report");
    // Pressed from inside the modal loop, as the user would.
    wxTheApp->CallAfter([&dialog] {
        wxWindow* close = dialog.FindWindow(wxID_OK);
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        // An event built by hand has no source, so the button is set as its sender, as in a real
        // click.
        click.SetEventObject(close);
        close->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(dialog.IsShown());
}
