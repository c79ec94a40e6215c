/*
 * Drives the diagram's editing commands as a user would: a right click opens the recorded menu, an
 * entry is chosen by its label, and scripted dialogs or queued file names answer what the command
 * asks. The tests then look at the resulting child windows, labels, picture and virtual size. The
 * fixture's modification count is checked along the way, since a cancelled or ineffective command
 * must leave it unchanged. Dialog scripts are set up before the click, because the command runs
 * inside it.
 */
#include "DiagramFixture.h"

#include "TempDir.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"

#include <wx/choicdlg.h>
#include <wx/numdlg.h>
#include <wx/spinctrl.h>
#include <wx/textdlg.h>

namespace
{

// A picture whose top-left pixel is (10, 20, 30), with an alpha channel.
wxBitmap TestPicture(const wxSize& size)
{
    // The first pixel differs from the rest so that a test can tell that the diagram's colour
    // comes from that corner. The alpha channel is there for the save test to see it dropped.
    wxImage image(size);
    image.SetRGB(wxRect(size), 200, 210, 220);
    image.SetRGB(0, 0, 10, 20, 30);
    image.InitAlpha();
    return wxBitmap(image);
}

} // namespace

using Editing = DiagramFixture;

TEST_F(Editing, MenuOffersThePictureCommandsThatApply)
{
    SendMouseTo(*diagram, wxEVT_RIGHT_DOWN, wxPoint(50, 50));
    // Separators are recorded as "-" and count as enabled, so both lists have seven entries with
    // matching positions. Without a picture there is nothing to save or remove, and only those two
    // entries are disabled.
    EXPECT_EQ(diagram->labels, (std::vector<wxString>{"Add signal", "Add text", "-", "Add image", "Save image", "-",
                                                      "Remove image"}));
    EXPECT_EQ(diagram->enabled, (std::vector<bool>{true, true, true, true, false, true, false}));

    // With a picture set, the entry at position 3 changes its label and the two disabled entries
    // become available.
    diagram->SetBackgroundBitmap(TestPicture(wxSize(1200, 900)), false);
    SendMouseTo(*diagram, wxEVT_RIGHT_DOWN, wxPoint(50, 50));
    EXPECT_EQ(diagram->labels[3], "Change image");
    EXPECT_EQ(diagram->enabled, (std::vector<bool>{true, true, true, true, true, true, true}));
}

TEST_F(Editing, SignalBoxLandsWhereTheButtonWasPressedAfterScrolling)
{
    diagram->SetVirtualSize(2000, 2000);
    diagram->Scroll(3, 4);
    // Opens a menu at (2, 2) and chooses nothing. The box added next must land at its own click,
    // (120, 90), and not at this earlier one.
    ChooseFromMenu(*diagram, *diagram, "");
    diagram->choose = "Add signal";
    SendMouseTo(*diagram, wxEVT_RIGHT_DOWN, wxPoint(120, 90));
    const auto& children = diagram->GetChildren();
    ASSERT_EQ(children.size(), 1u);
    auto* box = dynamic_cast<DraggableSignal*>(children.front());
    ASSERT_NE(box, nullptr);
    // Child positions are relative to the visible window, so the box sits exactly at the click
    // although the diagram is scrolled.
    EXPECT_EQ(box->GetPosition(), wxPoint(120, 90));
    EXPECT_EQ(box->GetLoop(), 1);
    EXPECT_EQ(box->GetSignal(), 0);
    EXPECT_EQ(box->GetToolTipText(), "Loop: 1\nSignal: PV");
    EXPECT_EQ(modified, 1);
}

TEST_F(Editing, SignalBoxDialogsChangeLoopAndSignal)
{
    // Box number 3 shows EXT1, since the numbers skip one of the loop's signals.
    auto* box = new DraggableSignal(diagram, wxID_ANY, 2, 3, wxPoint(10, 10), wxSize(80, 20));
    EXPECT_EQ(box->GetToolTipText(), "Loop: 2\nSignal: EXT1");
    {
        ScriptedDialogs dialogs;
        dialogs.Then<wxNumberEntryDialog>([](wxNumberEntryDialog& dialog) {
            // The dialog's range refuses what lies outside 1 to 64.
            wxSpinCtrl* spin = nullptr;
            // wxNumberEntryDialog has no accessor for its range, so the limits are read from the
            // spin control among its children.
            for (wxWindow* child : dialog.GetChildren())
                if (!spin)
                    spin = dynamic_cast<wxSpinCtrl*>(child);
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->GetMin(), 1);
            EXPECT_EQ(spin->GetMax(), 64);
            EXPECT_EQ(dialog.GetValue(), 2);
        });
        ChooseFromMenu(*diagram, *box, "Change loop number");
    }
    EXPECT_EQ(modified, 0); // the same number: nothing changed

    {
        ScriptedDialogs dialogs;
        dialogs.Then<wxSingleChoiceDialog>([](wxSingleChoiceDialog& dialog) {
            // The list is preselected with the box's current number. Choosing 6 gives EXT4, three
            // signals after EXT1 at 3.
            EXPECT_EQ(dialog.GetSelection(), 3);
            dialog.SetSelection(6);
        });
        ChooseFromMenu(*diagram, *box, "Change signal");
    }
    EXPECT_EQ(box->GetSignal(), 6);
    EXPECT_EQ(box->GetToolTipText(), "Loop: 2\nSignal: EXT4");
    EXPECT_EQ(modified, 1);

    ChooseFromMenu(*diagram, *box, "Delete");
    EXPECT_EQ(modified, 2);
    // The modification and the virtual size are checked before queued calls run; the window itself
    // is only expected to be gone after RunQueued.
    EXPECT_TRUE(diagram->GetVirtualSize() == frame->GetClientSize());
    RunQueued();
    EXPECT_TRUE(diagram->GetChildren().empty());
}

TEST_F(Editing, TextsAreAddedEditedAndDeleted)
{
    {
        ScriptedDialogs dialogs;
        dialogs.Then<wxTextEntryDialog>([](wxTextEntryDialog& dialog) {
            EXPECT_EQ(dialog.GetValue(), "New text");
            // Replaces the proposed "New text" with nothing. An empty text is accepted and still
            // creates an item, unlike Cancel further down.
            dialog.SetValue("");
        });
        diagram->choose = "Add text";
        SendMouseTo(*diagram, wxEVT_RIGHT_DOWN, wxPoint(60, 70));
    }
    ASSERT_EQ(diagram->GetChildren().size(), 1u);
    auto* text = dynamic_cast<DraggableText*>(diagram->GetChildren().front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLabel(), "");
    const wxSize empty = text->GetSize();
    EXPECT_EQ(modified, 1);

    {
        ScriptedDialogs dialogs;
        dialogs.Then<wxTextEntryDialog>([](wxTextEntryDialog& dialog) { dialog.SetValue("Steam drum"); });
        ChooseFromMenu(*diagram, *text, "Edit");
    }
    EXPECT_EQ(text->GetLabel(), "Steam drum");
    // The box grows with its label, compared with the size it had when empty.
    EXPECT_GT(text->GetSize().x, empty.x);
    EXPECT_EQ(modified, 2);

    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_CANCEL);
        diagram->choose = "Add text";
        SendMouseTo(*diagram, wxEVT_RIGHT_DOWN, wxPoint(60, 200));
    }
    // Cancelling adds no item and reports no change, so both counts stay as they were.
    EXPECT_EQ(diagram->GetChildren().size(), 1u);
    EXPECT_EQ(modified, 2);
}

TEST_F(Editing, PictureIsLoadedSavedWithoutAlphaAndRemoved)
{
    TempDir folder;
    const wxString source = wxString::FromUTF8((folder / "plant.png").string());
    ASSERT_TRUE(TestPicture(wxSize(1200, 900)).SaveFile(source, wxBITMAP_TYPE_PNG));
    const wxString broken = wxString::FromUTF8((folder / "broken.png").string());
    // The file can be opened but holds no image data, so the load fails on its content. The
    // diagram must then keep having no picture and report no change.
    WriteTestFile(folder / "broken.png", "not a picture", std::filesystem::perms::owner_read);

    diagram->imagesToLoad = {broken};
    ChooseFromMenu(*diagram, *diagram, "Add image");
    EXPECT_FALSE(diagram->GetBackgroundBitmap().IsOk());
    EXPECT_EQ(modified, 0);

    diagram->imagesToLoad = {source};
    ChooseFromMenu(*diagram, *diagram, "Add image");
    ASSERT_TRUE(diagram->GetBackgroundBitmap().IsOk());
    EXPECT_EQ(Rgb(diagram->GetDiagramColour()), Rgb(wxColour(10, 20, 30)));
    // The picture is larger than the 800 by 500 client area, and the virtual size follows the
    // picture.
    EXPECT_EQ(diagram->GetVirtualSize(), wxSize(1200, 900));
    EXPECT_EQ(modified, 1);

    const wxString copy = wxString::FromUTF8((folder / "copy.png").string());
    // The choosers take these in order: the first save writes the copy, and the empty second name
    // stands for a cancelled chooser.
    diagram->imagesToSave = {copy, wxString()};
    ChooseFromMenu(*diagram, *diagram, "Save image");
    // Reading the file back from disk shows what was really written, not what the bitmap in memory
    // holds.
    wxImage saved(copy);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_FALSE(saved.HasAlpha());
    ChooseFromMenu(*diagram, *diagram, "Save image"); // cancelled
    ASSERT_EQ(diagram->saveFolders.size(), 2u);
    // The second chooser is offered the folder that the load and the first save used.
    EXPECT_EQ(diagram->saveFolders[1], wxString::FromUTF8(folder.Path().string()));

    ChooseFromMenu(*diagram, *diagram, "Remove image");
    EXPECT_FALSE(diagram->GetBackgroundBitmap().IsOk());
    // Without a picture the colour returns to the default grey and the virtual size to the client
    // area.
    EXPECT_EQ(Rgb(diagram->GetDiagramColour()), Rgb(wxColour(192, 192, 192)));
    EXPECT_EQ(diagram->GetVirtualSize(), frame->GetClientSize());
}
