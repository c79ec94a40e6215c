#include "CaseViewerFixture.h"

#include "core/ConfigManager.h"

#include <wx/spinctrl.h>

#include <filesystem>

namespace {

void SetField(ModelPanel* page, ModelField field, double value)
{
    page->GetField(field)->SetValue(value);
}

} // namespace

TEST_F(CaseViewerFixture, OpensOnTheRunningTuningAsAnUnsavedCase)
{
    AppContext::Get()->GetConfig()->DeleteEntry("CaseIDviewerTop");
    CaseIDViewer& dialog = Open();
    EXPECT_EQ(dialog.GetTitle(), "Loop7 - Loop under test");
    EXPECT_EQ(CaseNumber(), "-");
    EXPECT_EQ(Find<wxTextCtrl>("ID_TEXTCTRL1")->GetValue(), "Loop under test");
    EXPECT_TRUE(SavedEntries().empty());
    EXPECT_FALSE(Find<wxButton>("ID_BUTTON3")->IsEnabled());
    EXPECT_FALSE(Find<wxButton>("ID_BUTTON4")->IsEnabled());
    wxChoice* target = Find<wxChoice>("ID_CHOICE1");
    EXPECT_EQ(target->GetCount(), 99u);
    EXPECT_EQ(target->GetStringSelection(), "1");
    EXPECT_EQ(Tabs(), std::vector<std::string>{"Main"});

    // Generate judges the tuning against the shown case; each press replaces the text.
    EXPECT_TRUE(Find<wxTextCtrl>("ID_TEXTCTRL10")->GetValue().empty());
    Press("ID_BUTTON1");
    const wxString advice = Find<wxTextCtrl>("ID_TEXTCTRL10")->GetValue();
    EXPECT_NE(advice.find("'Prediction Horizon'"), wxString::npos) << advice;
    Press("ID_BUTTON1");
    EXPECT_EQ(Find<wxTextCtrl>("ID_TEXTCTRL10")->GetValue(), advice);

    // The running tuning's CV model and its step responses are on the page.
    ModelPanel* main = dialog.GetModelPage(0);
    const ProcessCase running = loop.CopyCurrentCase();
    EXPECT_DOUBLE_EQ(main->GetFieldValues()[MODEL_FIELD_TAU], running.models[0].tau);
    EXPECT_EQ(main->GetUpdatesText(), "0");

    dialog.SetClientSize(dialog.GetBestSize());
    Settle();
    EXPECT_TRUE(CaptureClient(&dialog).SaveFile(ShotPath("case_viewer.png").string(), wxBITMAP_TYPE_PNG));
}

TEST_F(CaseViewerFixture, PagesFollowTheIncludedModels)
{
    CaseIDViewer& dialog = Open();
    Tick("ID_CHECKBOX1", true);
    Tick("ID_CHECKBOX4", true); // External 2
    Tick("ID_CHECKBOX6", true); // External 4
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Main", "Dist", "Ext2", "Ext4"}));
    wxNotebook* book = Find<wxNotebook>("ID_NOTEBOOK1");
    EXPECT_EQ(book->GetSelection(), 0); // attaching selects nothing

    // Unticking the shown page goes back to "Main"; ticking puts it back in order.
    book->SetSelection(2);
    Tick("ID_CHECKBOX4", false);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Main", "Dist", "Ext4"}));
    EXPECT_EQ(book->GetSelection(), 0);
    book->SetSelection(2);
    Tick("ID_CHECKBOX4", true);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Main", "Dist", "Ext2", "Ext4"}));
    EXPECT_EQ(book->GetPageText(static_cast<size_t>(book->GetSelection())), "Ext4");

    // "Dist" shows the main model's steps for reference, with the gain reversed.
    ModelPanel* dist = dialog.GetModelPage(1);
    EXPECT_FALSE(dist->GetField(MODEL_FIELD_DELTA)->IsEnabled());
    EXPECT_FALSE(dist->GetField(MODEL_FIELD_DELTA_PV)->IsEnabled());
    EXPECT_FALSE(dist->GetField(MODEL_FIELD_DURATION)->IsEnabled());
    EXPECT_TRUE(dist->GetField(MODEL_FIELD_TAU)->IsEnabled());
    EXPECT_EQ(dist->GetUpdatesText(), "0");
    EXPECT_EQ(dist->GetGainText(), FormatModelGain(-dialog.GetCase().models[0].gain));
}

TEST_F(CaseViewerFixture, SaveReplaceEditAndDeleteACase)
{
    CaseIDViewer& dialog = Open();
    Find<wxTextCtrl>("ID_TEXTCTRL1")->ChangeValue("Feed high");
    SetField(dialog.GetModelPage(0), MODEL_FIELD_DEAD_TIME, 7.5);
    Tick("ID_CHECKBOX4", true);
    SetField(dialog.GetModelPage(3), MODEL_FIELD_TAU, 21.0);
    Find<wxChoice>("ID_CHOICE1")->SetSelection(4);
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        Press("ID_BUTTON2");
        EXPECT_EQ(boxes.shown, std::vector<wxString>{"Saved successfully"});
    }
    EXPECT_EQ(SavedEntries(), std::vector<std::string>{"5"});
    EXPECT_EQ(CaseNumber(), "5");
    EXPECT_TRUE(Find<wxButton>("ID_BUTTON4")->IsEnabled());
    const std::string saved = ReadFileBytes(CasesPath().utf8_string());
    EXPECT_NE(saved.find("description=\"Feed high\""), std::string::npos) << saved;

    // The same number again: the loop asks, No keeps file and list.
    SetField(dialog.GetModelPage(0), MODEL_FIELD_DEAD_TIME, 9.0);
    host.Prompts().Answer({false});
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        Press("ID_BUTTON2");
        EXPECT_EQ(boxes.shown, std::vector<wxString>{"Saving failed (or was cancelled)"});
    }
    EXPECT_EQ(ReadFileBytes(CasesPath().utf8_string()), saved);
    EXPECT_EQ(SavedEntries(), std::vector<std::string>{"5"});

    // A second case before it: the list stays ascending and keeps its selection.
    Find<wxChoice>("ID_CHOICE1")->SetSelection(1);
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        Press("ID_BUTTON2");
    }
    EXPECT_EQ(SavedEntries(), (std::vector<std::string>{"2", "5"}));
    EXPECT_EQ(Find<wxChoice>("ID_CHOICE2")->GetStringSelection(), "5");

    // Edit 5 shows the stored case, not the edits made since.
    Press("ID_BUTTON3");
    EXPECT_EQ(CaseNumber(), "5");
    EXPECT_DOUBLE_EQ(dialog.GetModelPage(0)->GetFieldValues()[MODEL_FIELD_DEAD_TIME], 7.5);
    EXPECT_DOUBLE_EQ(dialog.GetModelPage(3)->GetFieldValues()[MODEL_FIELD_TAU], 21.0);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Main", "Ext2"}));
    EXPECT_EQ(Find<wxTextCtrl>("ID_TEXTCTRL1")->GetValue(), "Feed high");

    // Delete 5 asks first: No keeps it.
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_NO);
        Press("ID_BUTTON4");
        EXPECT_EQ(boxes.shown, std::vector<wxString>{"Do you really want to delete case ID 5 of loop 7 from the disk?"});
    }
    EXPECT_EQ(SavedEntries(), (std::vector<std::string>{"2", "5"}));
    EXPECT_EQ(loop.GetCaseIds(), (std::vector<int>{2, 5}));
    // Yes: gone from list and file, and said so; the values stay on screen,
    // no longer as case 5.
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_YES).Press(wxID_OK);
        Press("ID_BUTTON4");
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1], "Case ID 5 was deleted.");
    }
    EXPECT_EQ(SavedEntries(), std::vector<std::string>{"2"});
    EXPECT_EQ(loop.GetCaseIds(), std::vector<int>{2});
    EXPECT_EQ(CaseNumber(), "-");
    EXPECT_EQ(Find<wxTextCtrl>("ID_TEXTCTRL1")->GetValue(), "Feed high");
    SaveShot(&dialog, "case_viewer_after_delete.png");

    // Deleting another case than the one shown leaves its number alone.
    Press("ID_BUTTON3");
    ASSERT_EQ(CaseNumber(), "2");
    Find<wxChoice>("ID_CHOICE1")->SetSelection(8);
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        Press("ID_BUTTON2");
    }
    ASSERT_EQ(CaseNumber(), "9");
    Find<wxChoice>("ID_CHOICE2")->SetStringSelection("2");
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_YES).Press(wxID_OK);
        Press("ID_BUTTON4");
    }
    EXPECT_EQ(loop.GetCaseIds(), std::vector<int>{9});
    EXPECT_EQ(CaseNumber(), "9") << "the shown case is still saved";
}

// A cases file that can be read but not replaced: a temporary file beside a
// path this long would pass the system's path limit, so the write fails for
// any user, root included.
TEST_F(CaseViewerFixture, ADeleteThatCannotWriteKeepsTheCaseListed)
{
    Open();
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        Press("ID_BUTTON2");
    }
    ASSERT_EQ(SavedEntries(), std::vector<std::string>{"1"});

    FolderRegistry* folders = AppContext::Get()->GetFolders();
    const std::filesystem::path base(folders->GetBase().GetPath().utf8_string());
    const std::filesystem::path models(folders->GetPath("Models").utf8_string());
    const std::string fileName = ProcessCasesPath("x", loopNumber).AfterLast('/').utf8_string();
    // base/deep/Models/<file> is 4090 characters: readable, and too long
    // for the writer's temporary name beside it.
    const std::size_t rest = 4090 - base.string().size() - 1 - (std::string("Models/").size() + fileName.size());
    std::filesystem::path deep = base;
    std::size_t left = rest;
    while (left > 0)
    {
        const std::size_t part = std::min<std::size_t>(200, left - 1);
        deep /= std::string(part, 'd');
        left -= part + 1;
    }
    std::filesystem::create_directories(deep);
    std::filesystem::rename(models, deep / "Models");
    folders->SetBase(wxFileName::DirName(wxString::FromUTF8(deep.string())));
    ASSERT_TRUE(folders->AddFolder("Models", ""));
    ASSERT_EQ(loop.GetCaseIds(), std::vector<int>{1});

    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_YES).Press(wxID_OK);
        Press("ID_BUTTON4");
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_NE(boxes.shown[1].Find("could not be deleted"), wxNOT_FOUND) << boxes.shown[1];
    }
    EXPECT_EQ(SavedEntries(), std::vector<std::string>{"1"});
    EXPECT_EQ(loop.GetCaseIds(), std::vector<int>{1});

    std::filesystem::rename(deep / "Models", models);
    folders->SetBase(wxFileName::DirName(wxString::FromUTF8(base.string())));
    folders->AddFolder("Models", "");
}

TEST_F(CaseViewerFixture, ThePositionIsKeptBetweenOpenings)
{
    Open();
    viewer->Move(40, 30);
    viewer->Destroy();
    viewer = nullptr;
    Settle();
    ConfigManager* config = AppContext::Get()->GetConfig();
    long left = -1;
    EXPECT_TRUE(config->Read("CaseIDviewerLeft", &left));
    long top = -1;
    EXPECT_TRUE(config->Read("CaseIDviewerTop", &top));
}
