/*
 * Checks the helpers that set ranges, editors, length limits and visibility on property grid rows,
 * using a real grid in a shown frame. The range, checkbox and length helpers work on the property
 * itself and return it, so they can wrap the Append call. ShowGridProperty instead gets a name and
 * finds the row through the panel in AppContext and a registered lookup function, both of which
 * are global and must be cleared after a test.
 */
#include "core/ui/PropertyGridUtils.h"

#include "core/AppContext.h"
#include "core/ui/GridSpinEditor.h"

#include "Settle.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

// The real property panel belongs to a higher subsystem; this window stands in
// for it: one grid whose rows are found by name.
class PropertyPanel : public wxPanel
{
public:
    // The grid is a child window of the panel, which deletes it; the member is just a way to reach
    // it.
    explicit PropertyPanel(wxWindow* parent) : wxPanel(parent), grid(new wxPropertyGrid(this, wxID_ANY))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 1, wxEXPAND);
        SetSizer(sizer);
    }
    wxPGProperty* FindProperty(const wxString& name) const { return grid->GetPropertyByName(name); }

    wxPropertyGrid* grid;
};

namespace
{

class PropertyGridUtilsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "Property grid");
        panel_ = new PropertyPanel(frame_);
        frame_->SetClientSize(420, 260);
        frame_->Show();
        Settle();
    }

    void TearDown() override
    {
        // The lookup and the panel pointer outlive the test, so they are cleared before the frame
        // takes the panel with it. Destroy() on a frame is put off until the event loop is idle,
        // hence the Settle() after it.
        SetPropertyPanelLookup(nullptr);
        AppContext::Get()->SetPropertyPanel(nullptr);
        frame_->Destroy();
        Settle();
    }

    void SaveScreenshot(const std::string& name)
    {
        const char* folder = std::getenv("QUORVEL_SCREENSHOTS");
        const std::filesystem::path path =
            folder ? std::filesystem::path(folder) / name : screenshots_ / name;
        // The grid fills the panel through the sizer, so the panel's size fits the picture of the
        // grid.
        const wxSize size = panel_->GetClientSize();
        wxBitmap shot(size);
        {
            wxClientDC source(panel_->grid);
            wxMemoryDC target(shot);
            target.Blit(0, 0, size.x, size.y, &source, 0, 0);
        }
        EXPECT_TRUE(shot.SaveFile(path.string(), wxBITMAP_TYPE_PNG));
    }

    wxPropertyGrid* Grid() const { return panel_->grid; }

    TempDir screenshots_;
    wxFrame* frame_ = nullptr;
    PropertyPanel* panel_ = nullptr;
};

TEST_F(PropertyGridUtilsTest, RangesKeepTheTextEditorUnlessStepped)
{
    // For a float row the numbers are minimum, maximum, precision and step; an int row has no
    // precision. A step of 0 keeps the plain text editor.
    wxPGProperty* plain = SetPropertyRange(Grid()->Append(new wxFloatProperty("Gain", "gain", 1.0)), 0.0, 10.0, 3, 0.0);
    wxPGProperty* stepped =
        SetPropertyRange(Grid()->Append(new wxFloatProperty("Rate", "rate", 2.0)), -5.0, 5.0, 1, 0.5);
    wxPGProperty* whole = SetPropertyRange(Grid()->Append(new wxIntProperty("Window", "window", 4)), 1, 100, 0);
    wxPGProperty* wholeStepped =
        SetPropertyRange(Grid()->Append(new wxIntProperty("Scan", "scan", 1000)), 5, 60000, 5);

    EXPECT_EQ(plain->GetEditorClass(), wxPGEditor_TextCtrl);
    EXPECT_EQ(plain->GetAttribute("Min").GetDouble(), 0.0);
    EXPECT_EQ(plain->GetAttribute("Max").GetDouble(), 10.0);
    EXPECT_EQ(plain->GetAttribute("Precision").GetLong(), 3);
    // A step of 0 is not stored at all, so the attribute comes back null and not as 0.
    EXPECT_TRUE(plain->GetAttribute("Step").IsNull());

    EXPECT_EQ(stepped->GetEditorClass(), GridSpinEditor());
    EXPECT_EQ(stepped->GetAttribute("Step").GetDouble(), 0.5);
    EXPECT_EQ(stepped->GetAttribute("Min").GetDouble(), -5.0);

    EXPECT_EQ(whole->GetEditorClass(), wxPGEditor_TextCtrl);
    EXPECT_EQ(whole->GetAttribute("Max").GetLong(), 100);
    EXPECT_EQ(wholeStepped->GetEditorClass(), GridSpinEditor());
    EXPECT_EQ(wholeStepped->GetAttribute("Step").GetLong(), 5);

    // Selecting the row opens its editor, so the spin buttons are in the picture.
    Grid()->SelectProperty(stepped, true);
    Settle();
    SaveScreenshot("property-grid-spin.png");
}

TEST_F(PropertyGridUtilsTest, CheckboxAllowCustomAndMaxLength)
{
    wxPGProperty* flag = SetPropertyCheckbox(Grid()->Append(new wxBoolProperty("Learning", "learning", true)));
    wxPGChoices kinds;
    kinds.Add("Moving average");
    kinds.Add("First-order lag");
    wxPGProperty* choice =
        SetPropertyAllowCustom(Grid()->Append(new wxEditEnumProperty("Filter", "filter", kinds, "Moving average")));
    wxPGProperty* text = Grid()->Append(new wxStringProperty("Units", "units", "degC"));

    EXPECT_TRUE(flag->GetAttribute("UseCheckbox").GetBool());
    EXPECT_TRUE(choice->GetAttribute("AllowCustom").GetBool());

    EXPECT_EQ(SetPropertyMaxLength(text, 8), text);
    EXPECT_EQ(text->GetMaxLength(), 8);
    // A negative limit becomes 0, which in wx means no limit.
    SetPropertyMaxLength(text, -5);
    EXPECT_EQ(text->GetMaxLength(), 0);
    // A checkbox row has no text to limit, so the call leaves its length at 0.
    SetPropertyMaxLength(flag, 8);
    EXPECT_EQ(flag->GetMaxLength(), 0);

    // The limit reaches the editor the user types into.
    SetPropertyMaxLength(text, 3);
    Grid()->SelectProperty(text, true);
    Settle();
    auto* editor = wxDynamicCast(Grid()->GetEditorControl(), wxTextCtrl);
    ASSERT_NE(editor, nullptr);
    editor->ChangeValue("");
    editor->WriteText("ab");
    // "ab" and "cdef" make six characters against a limit of 3. The second write is refused whole,
    // not cut to "abc".
    editor->WriteText("cdef");
    EXPECT_EQ(editor->GetValue(), "ab");

    Grid()->SelectProperty(flag, true);
    Settle();
    SaveScreenshot("property-grid-checkbox.png");
}

TEST_F(PropertyGridUtilsTest, ShowGridPropertyHidesARowWithItsChildren)
{
    wxPGProperty* model = Grid()->Append(new wxStringProperty("Model", "model", "<composed>"));
    // Delta is a child of the model row, so it has to vanish and return with it, while the
    // separate gain row stays.
    wxPGProperty* delta = Grid()->AppendIn(model, new wxFloatProperty("Delta", "delta", 1.0));
    Grid()->Append(new wxFloatProperty("Gain", "gain", 1.0));

    // Without a registered panel or lookup nothing happens.
    ShowGridProperty("model", false);
    EXPECT_TRUE(model->IsVisible());

    AppContext::Get()->SetPropertyPanel(panel_);
    // The function passed here gives ShowGridProperty its way to the row, so it needs no knowledge
    // of the panel's class.
    SetPropertyPanelLookup([](PropertyPanel* panel, const wxString& name) { return panel->FindProperty(name); });

    ShowGridProperty("model", false);
    EXPECT_FALSE(model->IsVisible());
    EXPECT_FALSE(delta->IsVisible());
    EXPECT_TRUE(Grid()->GetPropertyByName("gain")->IsVisible());

    // The lookup finds no row and returns null, which must be harmless and must not show the
    // hidden row.
    ShowGridProperty("nothing by this name", true);
    EXPECT_FALSE(model->IsVisible());

    ShowGridProperty("model", true);
    EXPECT_TRUE(model->IsVisible());
    EXPECT_TRUE(delta->IsVisible());
}

} // namespace
