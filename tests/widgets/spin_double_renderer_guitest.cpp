/*
 * Puts spin renderers into the numeric columns of a list and opens their editors directly, without
 * a user starting an edit. The checks follow a value from the cell to the spin control and back:
 * which bounds and step the control receives, when its text is accepted, and whether decimals
 * survive. Tied columns take their bounds from the selected row, so the selection is state that
 * must be set before an editor is created.
 */
#include "widgets/DataViewSpinDoubleRenderer.h"

#include "WindowShots.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>

#include <memory>
#include <vector>

namespace
{
// The list owns its columns and they own the renderers, so these pointers are only borrowed.
struct RendererFixture : WindowFixture
{
    wxDataViewListCtrl* list = new wxDataViewListCtrl(frame, wxID_ANY);
    DataViewSpinDoubleRenderer* minimum = new DataViewSpinDoubleRenderer(0, 100, -1);
    DataViewSpinDoubleRenderer* maximum = new DataViewSpinDoubleRenderer(0, 100, -1);
    DataViewSpinDoubleRenderer* value = new DataViewSpinDoubleRenderer(-100000, 100000, -1);

    RendererFixture()
    {
        list->AppendColumn(new wxDataViewColumn("Minimum", minimum, 0), "double");
        list->AppendColumn(new wxDataViewColumn("Maximum", maximum, 1), "double");
        list->AppendColumn(new wxDataViewColumn("Value", value, 2), "double");
        for (const auto& row : {std::vector<double>{10, 40, 25}, std::vector<double>{-5, 5, 0}}) {
            wxVector<wxVariant> cells;
            for (double cell : row)
                cells.push_back(wxVariant(cell));
            list->AppendItem(cells);
        }
        frame->Show();
        Settle();
    }
    // The caller owns the editor through the smart pointer and must let it go before the list is
    // destroyed.
    std::unique_ptr<wxSpinCtrlDouble> Edit(DataViewSpinDoubleRenderer* renderer, double at)
    {
        wxWindow* editor = renderer->CreateEditorCtrl(list, wxRect(0, 0, 100, 30), wxVariant(at));
        return std::unique_ptr<wxSpinCtrlDouble>(dynamic_cast<wxSpinCtrlDouble*>(editor));
    }
};
}

TEST_F(RendererFixture, TiedColumnsBoundEachOtherInTheSelectedRow)
{
    const struct
    {
        const char* what;
        int minimumColumn, maximumColumn;
        bool select;
        DataViewSpinDoubleRenderer* RendererFixture::* renderer;
        double at;
        // Steps are a twentieth of a span. The tied cases use the row's own 40 - 10 = 30, giving
        // 1.5, not the editor's bounds; untied, 100 / 20 = 5. A span of 200000 would give 10000
        // and is capped at 100.
        double low, high, increment;
    } cases[] = {
        {"minimum below the row's maximum", 0, 1, true, &RendererFixture::minimum, 10, 0, 40, 1.5},
        {"maximum above the row's minimum", 0, 1, true, &RendererFixture::maximum, 40, 10, 100, 1.5},
        {"only one column tied", 0, -1, true, &RendererFixture::minimum, 10, 0, 100, 5},
        {"nothing selected", 0, 1, false, &RendererFixture::minimum, 10, 0, 100, 5},
        {"a column outside the pair", 0, 1, true, &RendererFixture::value, 25, -100000, 100000, 100},
    };
    for (const auto& c : cases) {
        for (DataViewSpinDoubleRenderer* r : {minimum, maximum, value})
            r->SetRangeColumns(c.minimumColumn, c.maximumColumn);
        // Has to precede Edit(): without a selected row the renderer falls back to its own limits.
        c.select ? list->SelectRow(0) : list->UnselectAll();
        const auto spin = Edit(this->*c.renderer, c.at);
        ASSERT_NE(spin, nullptr) << c.what;
        EXPECT_DOUBLE_EQ(spin->GetMin(), c.low) << c.what;
        EXPECT_DOUBLE_EQ(spin->GetMax(), c.high) << c.what;
        EXPECT_DOUBLE_EQ(spin->GetIncrement(), c.increment) << c.what;
        EXPECT_DOUBLE_EQ(spin->GetValue(), c.at) << c.what;
        EXPECT_EQ(spin->GetName(), "wxSpinCtrlDouble");
    }
}

TEST_F(RendererFixture, TheEditorsTextBecomesTheCellValueOnlyWhenItIsANumber)
{
    const auto spin = Edit(value, 25);
    ASSERT_NE(spin, nullptr);
    // Starts with a value that differs from the text, so a write is noticed; the second variant
    // shows that a refusal writes nothing.
    wxVariant result(7.0);
    spin->SetValue("12.5");
    ASSERT_TRUE(value->GetValueFromEditorCtrl(spin.get(), result));
    EXPECT_DOUBLE_EQ(result.GetDouble(), 12.5);

    wxVariant untouched(7.0);
    spin->SetValue("twelve");
    EXPECT_FALSE(value->GetValueFromEditorCtrl(spin.get(), untouched));
    EXPECT_DOUBLE_EQ(untouched.GetDouble(), 7.0);
}

TEST_F(RendererFixture, CellsOfAnyNumericTypeAreReadAsDoubles)
{
    for (const wxVariant& cell : {wxVariant(7L), wxVariant(7.0), wxVariant("7")}) {
        ASSERT_TRUE(value->SetValue(cell));
        wxVariant read;
        ASSERT_TRUE(value->GetValue(read));
        EXPECT_EQ(read.GetType(), "double");
        EXPECT_DOUBLE_EQ(read.GetDouble(), 7.0) << cell.GetType();
    }
    // The last loop pass left the cell at 7, and no decimals are added to it.
    EXPECT_EQ(value->GetAccessibleDescription(), "7");
    EXPECT_TRUE(value->HasEditorCtrl());
    const wxSize size = value->GetSize();
    // The width must hold the longest limit, which is -100000 with its sign.
    EXPECT_GT(size.x, list->GetTextExtent("-100000").x);
    EXPECT_GT(size.y, 0);
}

TEST_F(RendererFixture, ASpanTooSmallForAStepStillOpensAnEditorThatSteps)
{
    const struct
    {
        // A twentieth of 0.05 is 0.0025; a span of zero would give a step of 0, so 0.0001 is used.
        double low, high, at, increment;
    } cases[] = {{0, 0.05, 0.02, 0.0025}, {1, 1, 1, 0.0001}};
    for (const auto& c : cases) {
        // Belongs to no column, so it can live on the stack; declared before the editor, it is
        // destroyed after it.
        DataViewSpinDoubleRenderer narrow(c.low, c.high, -1);
        const auto spin = Edit(&narrow, c.at);
        ASSERT_NE(spin, nullptr);
        EXPECT_DOUBLE_EQ(spin->GetIncrement(), c.increment) << c.high;
        EXPECT_DOUBLE_EQ(spin->GetValue(), c.at);
    }
}

TEST_F(RendererFixture, OpeningAndLeavingTheEditorKeepsTheCellsDecimals)
{
    // Step 100 alone would make the spin control show whole numbers.
    const struct
    {
        int digits;
        double at;
    } cases[] = {{-1, 25.125}, {-1, 0.5}, {-1, 1234.5}, {2, 0.25}};
    for (const auto& c : cases) {
        DataViewSpinDoubleRenderer wide(-100000, 100000, c.digits);
        const auto spin = Edit(&wide, c.at);
        ASSERT_NE(spin, nullptr);
        wxVariant result;
        // Nothing is typed in between, so a difference could come from the control's rounding
        // alone: with no decimals 25.125 would return as 25.
        ASSERT_TRUE(wide.GetValueFromEditorCtrl(spin.get(), result));
        EXPECT_DOUBLE_EQ(result.GetDouble(), c.at) << spin->GetTextValue();
    }
}
