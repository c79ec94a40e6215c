// The signal tree panel's CSV export and import: settings, questions, chooser
// answers, and a tree that a bad file leaves alone.
#include "OpcPanelFixture.h"
#include "TempDir.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"

#include <fstream>

using namespace std::chrono_literals;

namespace {

class OpcPanelFilesTest : public OpcPanelTest
{
protected:
    OpcPanelFilesTest()
    {
        TreeNode* inputs = AddGroup(Tree(), "LP1_In", true);
        panel->AddLoopTags(LoopTagSet::MinimalInputs, Item(inputs));
        TreeNode* outputs = AddGroup(Tree(), "LP1_Out", false);
        panel->AddLoopTags(LoopTagSet::AllOutputs, Item(outputs));
        modified = 0;
        // The configuration is shared and outlives a test, so entries written by an earlier one
        // are removed and the defaults apply.
        Config().DeleteEntry("CSVPath");
        Config().DeleteEntry("CSVSeparator");
    }

    static wxConfigBase& Config() { return *AppContext::Get()->GetConfig(); }
    wxString PathOf(const std::string& name) const { return wxString::FromUTF8((dir / name).string()); }

    // Every node label in tree order, groups before their tags.
    std::vector<wxString> Outline() const
    {
        // A tag's address is added to its label, so comparing outlines also catches a tag that
        // came back with the right name and a wrong address. Other settings, such as ranges, are
        // not compared.
        std::vector<wxString> labels;
        for (const auto& group : Tree().GetRoot()->GetChildren()) {
            labels.push_back(group->GetLabel());
            for (const auto& tag : group->GetChildren())
                labels.push_back(tag->GetLabel() + " " + tag->AsTag()->address);
        }
        return labels;
    }

    TempDir dir;
};

} // namespace

TEST_F(OpcPanelFilesTest, ExportThenImportGivesTheSameTree)
{
    const std::vector<wxString> before = Outline();
    panel->chosenFiles = {PathOf("tree.csv")};
    panel->ExportCsv();
    // A chooser is recorded as its mode and the folder it opens in, which is empty while no path
    // is remembered.
    EXPECT_EQ(panel->choosers, std::vector<wxString>{"save "});
    const std::string bytes = ReadFileBytes(dir / "tree.csv");
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "a byte-order mark by default";
    EXPECT_NE(bytes.find("Group;LP1_In;"), std::string::npos) << "semicolons by default:\n" << bytes;
    EXPECT_EQ(Config().Read("CSVPath", ""), wxString::FromUTF8(dir.Path().string()));
    EXPECT_EQ(modified, 0);

    // Makes the tree differ from the file; without this the final comparison would hold even if
    // the import did nothing. The deletion counts as a change, so the counter is reset after it.
    panel->DeleteTag(Item(Tree().GetRoot()->GetChildren()[0]->GetChildren()[0].get()));
    modified = 0;
    ScriptedDialogs dialogs;
    dialogs.Press(wxID_YES);
    panel->chosenFiles = {PathOf("tree.csv")};
    panel->ImportCsv();
    EXPECT_EQ(dialogs.shown, std::vector<wxString>{"This operation will erase all data, are you sure?"});
    EXPECT_EQ(panel->choosers.back(), "open " + wxString::FromUTF8(dir.Path().string()));
    EXPECT_EQ(Outline(), before);
    EXPECT_EQ(modified, 1) << "a successful import changes the project";
}

TEST_F(OpcPanelFilesTest, CancelledQuestionsAndChoosersChangeNothing)
{
    const std::vector<wxString> before = Outline();
    // An empty path plays a cancelled chooser.
    panel->chosenFiles = {""};
    panel->ExportCsv();
    EXPECT_FALSE(Config().HasEntry("CSVPath")) << "nothing chosen, nothing remembered";

    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_NO);
        panel->ImportCsv();
    }
    EXPECT_EQ(panel->choosers.size(), 1u) << "no chooser after No";
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_YES);
        panel->chosenFiles = {""};
        panel->ImportCsv();
    }
    EXPECT_EQ(Outline(), before);
    EXPECT_EQ(modified, 0);
}

TEST_F(OpcPanelFilesTest, ABadFileLeavesTheTreeAndSaysWhy)
{
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the import reads it.
    std::ofstream(dir / "other.csv") << "time,value\n1,2\n";
    const std::vector<wxString> before = Outline();
    ScriptedDialogs dialogs;
    // Yes answers the question about erasing, OK the message about the failure. The outline must
    // stay equal even though erasing was agreed to, so a file has to prove readable before the
    // tree is replaced.
    dialogs.Press(wxID_YES).Press(wxID_OK);
    panel->chosenFiles = {PathOf("other.csv")};
    panel->ImportCsv();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].StartsWith("There was a problem importing data")) << dialogs.shown[1];
    EXPECT_EQ(Outline(), before);
    EXPECT_EQ(modified, 0);
}

TEST_F(OpcPanelFilesTest, AnImportWhileConnectedGivesTheNewGroupsTheirWorkers)
{
    // 2 selects tabs, as the exported text below shows. The L suffix picks the overload for long.
    Config().Write("CSVSeparator", 2L);
    panel->chosenFiles = {PathOf("tabs.csv")};
    panel->ExportCsv();
    EXPECT_NE(ReadFileBytes(dir / "tabs.csv").find("Group\tLP1_In\t"), std::string::npos);

    panel->Connect();
    cycles.WaitUntilParked(2);
    Settle();
    ASSERT_EQ(panel->GetStatusText(), "Connected");
    ScriptedDialogs dialogs;
    dialogs.Press(wxID_YES);
    panel->chosenFiles = {PathOf("tabs.csv")};
    {
        // The new input group's worker cannot count as connected while the loop is held.
        const auto busy = simulator.HoldLoop(1);
        panel->ImportCsv();
        EXPECT_TRUE(panel->IsConnected());
        EXPECT_EQ(panel->GetStatusText(), "Connecting") << "until the new groups' workers say they are connected";
        // The workers must exist as soon as the import returns, although they are not all
        // connected yet.
        for (const auto& group : Tree().GetRoot()->GetChildren())
            EXPECT_NE(group->AsGroup()->worker, nullptr) << group->GetLabel();
    }
    // The hold ended with the block, so both new workers can now finish connecting.
    cycles.WaitUntilParked(2);
    Settle();
    EXPECT_EQ(panel->GetStatusText(), "Connected");
    panel->Disconnect();
}
