/*
 * Checks the data view model that lies over a shared SignalTree, first by itself and then inside a
 * shown frame. The first fixture reads cells through GetValue and logs what the model tells a
 * notifier, so it needs no control. The second builds a view with seven columns, fills the tree
 * and expands it, then edits cells and changes the tree while it is on screen. Tests change the
 * tree both through the model and directly, and the views must follow either way. Settle is called
 * after changes to the shown window, before the control is looked at again.
 */
#include "../widgets/WindowShots.h"
#include "SignalTreeFixture.h"

#include "widgets/DataViewTextRenderer.h"
#include "connectivity/ui/TagTreeModel.h"
#include "connectivity/ui/TreeDataView.h"

#include <gtest/gtest.h>
#include <wx/numformatter.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace
{

// What the model told its views, as short lines.
class RecordingNotifier : public wxDataViewModelNotifier
{
public:
    // Keeps a reference to the fixture's vector, which therefore has to outlive the notifier.
    explicit RecordingNotifier(std::vector<std::string>& events) : events_(events) {}
    bool ItemAdded(const wxDataViewItem& parent, const wxDataViewItem& item) override
    {
        events_.push_back("added " + Label(item) + " under " + Label(parent));
        // True tells the model that the notifier handled the change; one false makes the model's
        // own call return false.
        return true;
    }
    bool ItemDeleted(const wxDataViewItem& parent, const wxDataViewItem& item) override
    {
        events_.push_back("deleted " + Label(item) + " under " + Label(parent));
        return true;
    }
    bool ItemChanged(const wxDataViewItem& item) override
    {
        events_.push_back("changed " + Label(item));
        return true;
    }
    // Logged with a word of its own, so a change reported for one cell cannot pass for a change of
    // the whole row.
    bool ValueChanged(const wxDataViewItem& item, unsigned int column) override
    {
        events_.push_back("value " + Label(item) + " " + std::to_string(column));
        return true;
    }
    bool Cleared() override
    {
        events_.push_back("cleared");
        return true;
    }
    // The base class declares it pure, so it needs a body; sorting leaves no line in the log.
    void Resort() override {}

private:
    static std::string Label(const wxDataViewItem& item)
    {
        // An invalid item stands for the invisible top above the server row and has no node to ask
        // for a label.
        return item.IsOk() ? TreeModel::NodeOf(item)->GetLabel().utf8_string() : "(top)";
    }
    std::vector<std::string>& events_;
};

class TagTreeModelTest : public testing::Test
{
protected:
    // The model takes ownership of the notifier. The vector is declared after the model but is
    // already built when this body runs, so the reference handed over is valid.
    TagTreeModelTest() : model(new TagTreeModel(tree)) { model->AddNotifier(new RecordingNotifier(events)); }
    // Models are reference counted and start with one reference, so this releases it instead of
    // using delete. It happens before the members are destroyed, while the notifier's vector still
    // exists.
    ~TagTreeModelTest() override { model->DecRef(); }

    // Returns any cell as text. A variant left unset gives an empty string as well, so this cannot
    // tell "no value" from empty text, nor a number from its text.
    wxString Cell(const wxDataViewItem& item, unsigned column) const
    {
        wxVariant value;
        model->GetValue(value, item, column);
        return value.MakeString();
    }

    // Must stay declared before model, because members are initialised in this order and the model
    // is built from the tree.
    std::shared_ptr<SignalTree> tree = std::make_shared<SignalTree>();
    TagTreeModel* model;
    std::vector<std::string> events;
};

// One character at a time, as a person types: the toolkit refuses a whole
// insertion that would pass the limit, but takes keystrokes until it is reached.
void TypeInto(wxTextCtrl* editor, const wxString& text)
{
    editor->SetInsertionPointEnd();
    for (const wxUniChar c : text)
        editor->WriteText(wxString(c));
    Settle();
}

// The decimal separator depends on the locale, so expected numbers are put together here instead
// of being written with a point.
wxString Decimal(const char* whole, const char* fraction)
{
    return wxString(whole) + wxNumberFormatter::GetDecimalSeparator() + fraction;
}

} // namespace

TEST_F(TagTreeModelTest, FreshModelShowsOneServerRow)
{
    wxDataViewItemArray top;
    // An invalid item asks for the top level, which holds just the server row.
    EXPECT_EQ(model->GetChildren(wxDataViewItem(), top), 1u);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0], model->GetRootItem());
    EXPECT_TRUE(model->IsContainer(top[0]));
    EXPECT_TRUE(model->IsContainer(wxDataViewItem()));
    // The server row is a container even while it is empty.
    EXPECT_FALSE(model->HasChildren(top[0]));
    EXPECT_FALSE(model->GetParent(top[0]).IsOk());
    EXPECT_EQ(Cell(top[0], 0), "New server");
    EXPECT_EQ(Cell(top[0], 1), "");
    EXPECT_EQ(model->GetColumnCount(), 7u);
}

TEST_F(TagTreeModelTest, ChangesAreNotifiedWithTheirParents)
{
    const wxDataViewItem root = model->GetRootItem();
    const wxDataViewItem in = model->AddContainer(root, std::make_unique<GroupData>("LP1_In", "", true));
    const wxDataViewItem pv = model->AddLeaf(in, std::make_unique<TagData>("PV_In", "a", "", 5, 3));
    EXPECT_FALSE(model->AddLeaf(pv, std::make_unique<TagData>("X", "", "", 5, 3)).IsOk());
    const wxDataViewItem first = model->PrependContainer(root, std::make_unique<GroupData>("LP2_In", ""));
    // Goes directly after first, so the order becomes LP2_In, LP2_Out, LP1_In.
    model->InsertContainer(root, first, std::make_unique<GroupData>("LP2_Out", "", false));
    EXPECT_EQ(model->GetParent(pv), in);
    EXPECT_EQ(model->GetParent(in), root);
    EXPECT_FALSE(model->IsContainer(pv));

    wxDataViewItemArray groups;
    EXPECT_EQ(model->GetChildren(root, groups), 3u);
    // The mark before the name comes from the model and shows the direction; the log reads the
    // node's label and has no mark. LP2_In was made without a direction and gets the same mark as
    // the input group LP1_In.
    EXPECT_EQ(Cell(groups[0], 0), wxString::FromUTF8("\xE2\x86\x93 LP2_In"));
    EXPECT_EQ(Cell(groups[1], 0), wxString::FromUTF8("\xE2\x86\x91 LP2_Out"));
    EXPECT_EQ(Cell(groups[2], 0), wxString::FromUTF8("\xE2\x86\x93 LP1_In"));
    EXPECT_EQ(Cell(groups[2], 4), ""); // a container shows only its label

    EXPECT_TRUE(model->SetValue(wxVariant("LP1_Inputs"), in, 0));
    // The server row cannot be deleted, so this leaves no line in the log.
    model->Delete(root);
    model->Delete(first);
    // Goes to the tree and not to the model, to show that a change made behind the model's back
    // still reaches its notifiers.
    tree->NotifyChanged(TreeModel::NodeOf(pv));
    model->Clear();
    EXPECT_FALSE(model->HasChildren(root));

    const std::vector<std::string> expected{
        "added LP1_In under New server",  "added PV_In under LP1_In",
        "added LP2_In under New server",  "added LP2_Out under New server",
        "changed LP1_Inputs",             "deleted LP2_In under New server",
        "changed PV_In",                  "cleared"};
    EXPECT_EQ(events, expected);
}

TEST_F(TagTreeModelTest, TagCellsShowTheLiveFields)
{
    const wxDataViewItem group = model->AddContainer(model->GetRootItem(), std::make_unique<GroupData>("LP1_In", ""));
    auto record = std::make_unique<TagData>("PV_In", "ns=2;s=PV", "Level", 10, 1);
    // Taken before the record is moved away; the node owns the tag from then on and the pointer
    // stays good as long as the node does.
    TagData* tag = record.get();
    const wxDataViewItem item = model->AddLeaf(group, std::move(record));
    tag->units = "m";

    EXPECT_EQ(Cell(item, 0), "PV_In");
    EXPECT_EQ(Cell(item, 1), "") << "a tag never read shows no value";
    EXPECT_EQ(Cell(item, 3), ""); // never read
    {
        // The lock covers the four fields as one set and ends with the block, before Cell makes
        // the model read them.
        std::lock_guard lock(tag->mutex);
        tag->value = 12.3456;
        tag->quality = 50;
        tag->count = 42;
        // The last argument is milliseconds: 45 has to appear padded, as .045.
        tag->timestamp = wxDateTime(17, wxDateTime::Dec, 2026, 14, 3, 27, 45);
    }
    // A floating-point value is shown with three decimals, so 12.3456 is rounded to 12.346.
    EXPECT_EQ(Cell(item, 1), Decimal("12", "346"));
    wxVariant quality;
    model->GetValue(quality, item, 2);
    // Quality stays a number in the variant, because its column draws a progress bar and not text.
    // Cell would hide the difference.
    EXPECT_EQ(quality.GetType(), "long");
    EXPECT_EQ(quality.GetLong(), 50);
    EXPECT_EQ(Cell(item, 3), "14:03:27.045");
    EXPECT_EQ(Cell(item, 4), "42");
    EXPECT_EQ(Cell(item, 5), "m");
    EXPECT_EQ(Cell(item, 6), "Level");

    {
        std::lock_guard lock(tag->mutex);
        // An integer is stored this time, so no decimals are shown; the type of the value decides,
        // not its size.
        tag->value = 7;
    }
    EXPECT_EQ(Cell(item, 1), "7");
    {
        std::lock_guard lock(tag->mutex);
        tag->value = 1234567.0;
    }
    EXPECT_EQ(Cell(item, 1), Decimal("1234567", "000")); // no grouping

    // A read that failed: bad quality and no value, never the old one. An
    // output shows what is to be written whatever its quality.
    {
        std::lock_guard lock(tag->mutex);
        // The tag still holds 1234567.0, so the empty cell comes from the quality alone.
        tag->quality = 0;
    }
    EXPECT_EQ(Cell(item, 1), "");
    const wxDataViewItem outputs =
        model->AddContainer(model->GetRootItem(), std::make_unique<GroupData>("LP1_Out", "", false));
    const wxDataViewItem cv = model->AddLeaf(outputs, std::make_unique<TagData>("CV_Out", "ns=2;s=CV", "", 10, 3));
    TreeModel::NodeOf(cv)->AsTag()->value = 7;
    EXPECT_EQ(Cell(cv, 1), "7");
}

TEST_F(TagTreeModelTest, SetValueByColumn)
{
    const wxDataViewItem group = model->AddContainer(model->GetRootItem(), std::make_unique<GroupData>("LP1_In", ""));
    const wxDataViewItem item = model->AddLeaf(group, std::make_unique<TagData>("PV_In", "a", "", 5, 3));
    TagData* tag = TreeModel::NodeOf(item)->AsTag();

    // True does not mean that something was stored: columns 1 to 4 accept the text and ignore it,
    // as the checks on configuration and timestamp below show. Only a column past the last one
    // gives false.
    const struct
    {
        unsigned column;
        bool result;
    } cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {7, false}};
    for (const auto& c : cases)
        EXPECT_EQ(model->SetValue(wxVariant("text"), item, c.column), c.result) << c.column;
    EXPECT_EQ(tag->units, "text");
    EXPECT_EQ(tag->description, "text");
    EXPECT_EQ(tag->GetConfiguration(), "PV_In");
    EXPECT_FALSE(tag->timestamp.IsValid());

    // Units and description of a group: nothing to change.
    EXPECT_TRUE(model->SetValue(wxVariant("x"), group, 5));
    EXPECT_EQ(TreeModel::NodeOf(group)->AsGroup()->description, "");
}

namespace
{

// The signal tree as the panel will show it, in a shown frame.
class ShownTree : public testing::Test
{
protected:
    // The order in which columns are added gives the numbers that the model and the tests use, for
    // example 5 for units.
    ShownTree()
    {
        view = new TreeDataView(frame, wxID_ANY);
        view->AddTextColumn("Identifier", wxALIGN_LEFT, false);
        view->AddTextColumn("Value", wxALIGN_RIGHT, false);
        view->AddProgressColumn("Quality");
        view->AddTextColumn("Timestamp", wxALIGN_LEFT, false);
        view->AddTextColumn("Count", wxALIGN_RIGHT, false);
        // Kept in a member because the editing tests call the renderer directly; 10 is the most
        // characters it takes.
        units = new DataViewTextRenderer(10);
        view->AddRendererColumn("Units", units, wxALIGN_LEFT);
        view->AddRendererColumn("Description", new DataViewTextRenderer(50), wxALIGN_LEFT);
        auto* model = new TagTreeModel(tree);
        view->AssociateModel(model);
        // The view took a reference of its own when the model was associated, so this gives up the
        // creator's one. The model lives on with the view and can still be used below.
        model->DecRef();

        ServerData server(SERVER_UA, "Plant server", "opc.tcp://127.0.0.1:4840");
        model->SetServerData(server);
        TreeNode* in = AddGroup(*tree, "LP1_In", true);
        const char* roles[] = {"PV_In", "SP_In", "CV_In"};
        for (int i = 0; i < 3; ++i)
        {
            TagData* tag = AddTag(*tree, in, roles[i]);
            // Taken anew for each tag and released at the end of each pass.
            std::lock_guard lock(tag->mutex);
            // Gives 10.125, 20.125 and 30.125; the third tag also gets a quality of 50, so the
            // bars differ.
            tag->value = 10.0 * (i + 1) + 0.125;
            tag->quality = i == 2 ? 50 : 100;
            tag->count = 17;
            tag->timestamp = wxDateTime(17, wxDateTime::Dec, 2026, 14, 3, 27, 45);
            tag->units = "degC";
            tag->description = wxString("Loop 1 ") + roles[i];
        }
        TreeNode* out = AddGroup(*tree, "LP1_Out", false);
        AddTag(*tree, out, "CV_Out");
        AddTag(*tree, out, "WD_Out");

        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(900, 300);
        frame->Show();
        // Opened from the top down: the server row first, then the groups inside it.
        view->Expand(model->GetRootItem());
        view->Expand(TreeModel::ItemOf(in));
        view->Expand(TreeModel::ItemOf(out));
        Settle();
    }
    ~ShownTree() override
    {
        // Destroying a frame only schedules its deletion, so Settle lets it happen while the tree
        // still exists.
        frame->Destroy();
        Settle();
    }

    std::shared_ptr<SignalTree> tree = std::make_shared<SignalTree>();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Signal tree");
    TreeDataView* view = nullptr;
    DataViewTextRenderer* units = nullptr;
};

} // namespace

TEST_F(ShownTree, ShowsServerGroupsAndTags)
{
    EXPECT_EQ(view->GetName(), "dataviewCtrl");
    EXPECT_EQ(view->GetColumnCount(), 7u);
    const wxDataViewItem root = TreeModel::ItemOf(tree->GetRoot());
    EXPECT_EQ(view->GetCellText(root, 0), "Plant server");
    EXPECT_TRUE(view->IsExpanded(root));

    // Rows added and removed while shown keep the control consistent.
    TreeNode* extra = AddGroup(*tree, "LP2_In", true);
    AddTag(*tree, extra, "PV_In");
    // Lets the control take in the new rows before they are deleted; otherwise it might never have
    // shown them.
    Settle();
    tree->Delete(extra);
    Settle();

    // Only the saving is checked. The picture itself is not compared with anything.
    EXPECT_TRUE(CaptureClient(frame).SaveFile(ShotPath("signal_tree.png").string(), wxBITMAP_TYPE_PNG));
}

TEST_F(ShownTree, UnitsEditorTakesAtMostTenCharacters)
{
    EXPECT_EQ(units->GetMaxLength(), 10u);
    wxWindow* editor = units->CreateEditorCtrl(view->GetMainWindow(), wxRect(0, 0, 100, 20), wxVariant("m"));
    auto* text = wxDynamicCast(editor, wxTextCtrl);
    ASSERT_NE(text, nullptr);
    TypeInto(text, "0123456789abcdef");
    // The starting "m" counts towards the limit, so nine of the sixteen typed characters fit and
    // the last seven are dropped.
    EXPECT_EQ(text->GetValue(), "m012345678");
    wxVariant value;
    EXPECT_TRUE(units->GetValueFromEditorCtrl(editor, value));
    EXPECT_EQ(value.GetString(), text->GetValue());
    // The test created this editor itself, outside the control's own editing, so it also has to
    // remove it.
    editor->Destroy();
}

TEST_F(ShownTree, EditingUnitsInPlaceStoresAtMostTenCharacters)
{
    // The first group is LP1_In and its first tag PV_In, in the order the fixture added them.
    const TreeNode* group = tree->GetRoot()->GetChildren()[0].get();
    TreeNode* pvNode = group->GetChildren()[0].get();
    // What the control does when a cell of the column is activated for editing.
    const wxDataViewItem item = TreeModel::ItemOf(pvNode);
    ASSERT_TRUE(units->StartEditing(item, view->GetItemRect(item, view->GetColumn(5))));
    Settle();
    auto* editor = wxDynamicCast(units->GetEditorCtrl(), wxTextCtrl);
    ASSERT_NE(editor, nullptr);
    // Removes the old "degC", which would otherwise use up four of the ten characters.
    editor->Clear();
    TypeInto(editor, "kilogram per hour");
    EXPECT_TRUE(units->FinishEditing());
    Settle();
    // Taken only after editing has finished and Settle has returned, so the lock is not held while
    // the control reads the cell.
    std::lock_guard lock(pvNode->AsTag()->mutex);
    // The first ten characters of the typed text, counting the space.
    EXPECT_EQ(pvNode->AsTag()->units, "kilogram p");
}

TEST_F(ShownTree, ClearedTreeIsShownAgainFromTheModel)
{
    tree->Clear();
    Settle();
    // The old groups are gone after Clear, so the test goes on with a new node.
    TreeNode* in = AddGroup(*tree, "LP3_In", true);
    AddTag(*tree, in, "PV_In");
    // The server row is not expanded again by the test, yet the new group below it is expected to
    // open.
    view->Expand(TreeModel::ItemOf(in));
    Settle();
    const wxDataViewItem root = TreeModel::ItemOf(tree->GetRoot());
    // Clearing removes the groups but not the server's label, so the row is shown with its old
    // name.
    EXPECT_EQ(view->GetCellText(root, 0), "Plant server");
    EXPECT_EQ(view->GetCellText(TreeModel::ItemOf(in), 0), wxString::FromUTF8("\xE2\x86\x93 LP3_In"));
    EXPECT_TRUE(view->IsExpanded(TreeModel::ItemOf(in)));
}
