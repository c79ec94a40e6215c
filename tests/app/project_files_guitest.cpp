/*
 * Drives the main window through saving, loading, closing and importing, and checks what the user
 * would see against what is on disk. Menu commands go in through Command, and the paths in
 * chosenFiles stand for the user's choice in the file dialog. ScriptedDialogs answers the message
 * boxes and records their text, so its answers must be queued before the command that opens a box.
 * The outcome is read from the tree's lines, the project state's modified flag, the Messages list
 * and the files' bytes.
 */
#include "ProjectFrameFixture.h"
#include "ZipEntries.h"

#include "app/ShellLayout.h"
#include "views/ui/BitmapStatusBar.h"
#include "core/ModifiedEvent.h"

#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/resource.h>

using ProjectFiles = ProjectFrameFixture;

namespace
{

wxBitmap Picture()
{
    // The odd size is what the round trip checks later, so a default or rescaled picture would be
    // noticed.
    wxImage image(40, 30);
    image.SetRGB(wxRect(0, 0, 40, 30), 200, 220, 240);
    return wxBitmap(image);
}

// Writes beyond `bytes` fail in this process (EFBIG) while it lives: a disk
// that is full as far as this program can tell.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The signal's default action ends the process. Ignored, it lets the write return EFBIG,
        // so this has to come before the limit is set.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered: a process without privileges could not raise a lowered
        // hard limit again.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // Lifts the limit before the handler comes back, so no write in between can end the
        // process.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};
}

TEST_F(ProjectFiles, TwoApplicationsWithOnePictureRoundTripAndTheArchiveHoldsOnlyThatPicture)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    frame->NewApplicationWithLoop();
    Application* first = ApplicationAt(0);
    Application* second = ApplicationAt(1);
    frame->AddLoop(first, "Feed pump");
    // The picture goes to the second application alone, which is why the archive must hold 2.png
    // and no 1.png.
    second->GetBook()->GetPlantPanel()->SetBackgroundBitmap(Picture(), false);
    // Mixes a real line feed, a typed backslash and n, and the end mark of a CDATA section; the
    // three must still be distinct after loading.
    first->GetBook()->GetNotes()->SetNotes("first\nsecond\\n]]>third");
    // The application's name is taken from its tree item, so renaming the item is what puts
    // Boilers into the file.
    frame->GetProjectTree()->SetItemText(first->GetItemId(), "Boilers");

    const auto path = temp / "plant.xml";
    chosenFiles = {PathOf(path)};
    Command(wxID_SAVE);
    EXPECT_EQ(chooserTitles, std::vector<wxString>{"Save project"}) << "a project never saved asks for its file";
    EXPECT_FALSE(frame->GetProjectState().IsModified());
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_PATH), PathOf(path));
    EXPECT_EQ(EntryNames(temp / "plant.zip"), std::vector<wxString>{"2.png"});
    EXPECT_EQ(frame->GetRecentFiles().GetHistoryFile(0), PathOf(path));

    // Saving again writes at once, without a dialog.
    frame->SetModified(true);
    Command(wxID_SAVE);
    // Still the one title from the first save, so no second chooser was opened.
    EXPECT_EQ(chooserTitles.size(), 1u);
    EXPECT_FALSE(frame->GetProjectState().IsModified());

    ASSERT_TRUE(frame->CloseProject(false));
    EXPECT_TRUE(TreeLines().empty());
    ASSERT_TRUE(frame->LoadProject(PathOf(path), true));

    // The three escaped bytes are a check mark in UTF-8. Loop numbers start again in each
    // application, so QVL1 appears twice.
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Boilers *", "  \xE2\x9C\x93 QVL1: New loop *",
                                                     "  QVL2: Feed pump", "New application 2", "  QVL1: New loop"}));
    // Loading fills the same controls the user edits, and their change events must not count as
    // edits.
    EXPECT_FALSE(frame->GetProjectState().IsModified()) << "neither the notes nor the picture mark a loaded project";
    first = ApplicationAt(0);
    second = ApplicationAt(1);
    EXPECT_EQ(first->GetBook()->GetNotes()->GetNotes(), "first\nsecond\\n]]>third");
    EXPECT_FALSE(first->GetBook()->GetPlantPanel()->GetBackgroundBitmap().IsOk());
    ASSERT_TRUE(second->GetBook()->GetPlantPanel()->GetBackgroundBitmap().IsOk());
    EXPECT_EQ(second->GetBook()->GetPlantPanel()->GetBackgroundBitmap().GetSize(), wxSize(40, 30));
    EXPECT_EQ(first->GetBook()->GetSelection(), 1) << "the first loop is selected and shows its trending page";

    // The first typed character marks it.
    first->GetBook()->GetNotes()->AppendText("!");
    EXPECT_TRUE(frame->GetProjectState().IsModified());
}

TEST_F(ProjectFiles, AHandWrittenProjectReadsIntoTheExpectedTree)
{
    const auto path = temp / "golden.xml";
    // The declaration follows the opening parenthesis directly, because XML allows nothing before
    // it. In a raw string the \n in the notes stays a backslash and an n, the older form of a line
    // feed. The stream is a temporary, so the file is closed and complete when this statement
    // ends.
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<Project name="anything" version="7">
  <Comment/>
  <Applications>
    <Application>
      <Notes><![CDATA[first\nsecond]]></Notes>
      <Plant>
        <Buttons>
          <Button type="QVL" index="10" left="8" top="8"/>
          <Button type="QVL" index="2" left="32" top="56"/>
          <Button type="QVL" index="1" left="56" top="104"/>
        </Buttons>
      </Plant>
    </Application>
    <Unknown/>
    <Application name="Dryer"><Notes>plain text</Notes></Application>
  </Applications>
  <Applications>
    <Application name="Kiln"/>
  </Applications>
</Project>
)";
    OpenWithoutProject();
    ASSERT_TRUE(frame->LoadProject(PathOf(path), true));
    // The buttons stand as 10, 2, 1 in the file and come out as 1, 2, 10, ordered by number and
    // not as text. Both Applications elements end up in one tree, the unknown element is skipped,
    // and the loops have nothing behind the colon because the file gives them no description.
    EXPECT_EQ(TreeLines(),
              (std::vector<std::string>{"New application *", "  \xE2\x9C\x93 QVL1:  *", "  QVL2: ", "  QVL10: ", "Dryer",
                                        "Kiln"}));
    EXPECT_EQ(ApplicationAt(0)->GetBook()->GetNotes()->GetNotes(), "first\nsecond");
    EXPECT_EQ(ApplicationAt(1)->GetBook()->GetNotes()->GetNotes(), "plain text");
    EXPECT_EQ(ApplicationAt(0)->GetBook()->GetSelection(), 1);
    EXPECT_EQ(frame->GetProjectState().GetPath().GetFullPath(), PathOf(path));
}

TEST_F(ProjectFiles, AFileThatIsNoProjectOpensNothingAndTheOpenProjectStays)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    const auto broken = temp / "broken.xml";
    // The elements are left open, so the parser fails before anything of the project could be
    // used.
    std::ofstream(broken) << "<Project><Applications><Application name=\"x\">";

    chosenFiles = {PathOf(broken)};
    ScriptedDialogs boxes;
    boxes.Press(wxID_OK);
    Command(wxID_OPEN);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].StartsWith("Error loading the project '" + PathOf(broken) + "'")) << boxes.shown[0];
    EXPECT_TRUE(boxes.shown[0].Contains("XML error (")) << boxes.shown[0];
    // The two lines are the new project's application and its loop.
    EXPECT_EQ(TreeLines().size(), 2u) << "the project open before is still there";
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    Settle();
    const std::vector<wxString> lines = OutputLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Project '" + PathOf(broken) + "' loading failed"), lines.end());
}

TEST_F(ProjectFiles, AFailedSaveSaysSoAndLeavesTheOldFilesByteForByte)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    // Without a picture there would be no archive to compare after the failed save.
    ApplicationAt(0)->GetBook()->GetPlantPanel()->SetBackgroundBitmap(Picture(), false);
    const auto path = temp / "plant.xml";
    chosenFiles = {PathOf(path)};
    Command(wxID_SAVE);
    const std::string oldXml = ReadFileBytes(path);
    const std::string oldArchive = ReadFileBytes(temp / "plant.zip");
    ASSERT_FALSE(oldXml.empty());

    // The extra loops make the new text longer than the old one, so a file that was overwritten,
    // even in part, could not match the old bytes.
    for (int i = 0; i < 6; ++i)
        frame->AddLoop(ApplicationAt(0), "Another loop with a longer description");
    ScriptedDialogs boxes;
    boxes.Press(wxID_OK);
    {
        // Half the old size is less than the new XML needs, so its write breaks off partway. The
        // limit holds for the whole process, hence the inner scope: it ends before the checks and
        // any later writing.
        const FileSizeLimit full(oldXml.size() / 2);
        Command(wxID_SAVE);
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].StartsWith("There was a problem saving the project\n\n")) << boxes.shown[0];
    EXPECT_TRUE(boxes.shown[0].Contains("plant.xml")) << boxes.shown[0];
    EXPECT_TRUE(boxes.shown[0].Contains(std::strerror(EFBIG))) << "the system's reason: " << boxes.shown[0];
    // The box goes; the Messages list keeps why (among the lines of the
    // running loops, which come when they come).
    Settle();
    const std::vector<wxString> lines = OutputLines();
    const auto failed = std::find_if(lines.begin(), lines.end(), [&](const wxString& line)
                                     { return line.StartsWith("Saving the project '" + PathOf(path) + "' failed: "); });
    ASSERT_NE(failed, lines.end());
    EXPECT_TRUE(failed->Contains(std::strerror(EFBIG))) << *failed;
    EXPECT_EQ(ReadFileBytes(path), oldXml);
    EXPECT_EQ(ReadFileBytes(temp / "plant.zip"), oldArchive);
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    // The new content may have been started in a temporary file; after the failure none may remain
    // beside the project.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(ProjectFiles, TheClosePromptSavesDiscardsOrKeeps)
{
    struct Case
    {
        // Names the round in failure messages and also its folder, so a file saved in one round
        // cannot satisfy the check of another.
        const char* name;
        int answer;
        // When false, the chosen path lies in a folder that was never created, so the save the
        // user agreed to fails.
        bool writable;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {"yes", wxID_YES, true, true, true},
        {"no", wxID_NO, true, true, false},
        {"cancel", wxID_CANCEL, true, false, false},
        {"yes, but the save fails", wxID_YES, false, false, false},
    };
    OpenWithoutProject();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto folder = temp / c.name;
        std::filesystem::create_directories(folder);
        Command(wxID_NEW);
        const auto path = folder / "plant.xml";
        chosenFiles = {PathOf(c.writable ? path : folder / "missing" / "plant.xml")};
        frame->SetModified(true);

        ScriptedDialogs boxes;
        boxes.Press(c.answer);
        // The failed save brings a second box with its reason, which needs an answer too.
        if (!c.writable)
            boxes.Press(wxID_OK);
        Command(wxID_CLOSE);
        EXPECT_EQ(boxes.shown.size(), c.writable ? 1u : 2u);
        EXPECT_EQ(boxes.shown[0], "The project has not been saved, do you want to save it now?");
        EXPECT_NE(boxes.styles[0] & wxCANCEL, 0) << "the menu's close may be cancelled";
        // After a failed save the project must stay open, although the answer was yes; closing it
        // would lose the work.
        EXPECT_EQ(!frame->GetProjectState().IsOpen(), c.closed);
        EXPECT_EQ(std::filesystem::exists(path), c.saved);
        if (!c.closed)
        {
            EXPECT_TRUE(frame->GetProjectState().IsModified());
            // The next round needs a frame without a project. Clearing the flag first lets
            // CloseProject go through without asking again.
            frame->SetModified(false);
            ASSERT_TRUE(frame->CloseProject(false));
        }
        chosenFiles.clear();
    }
}

TEST_F(ProjectFiles, ARecentFileThatIsGoneIsDroppedAndTheProjectStays)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    const wxString gone = PathOf(temp / "gone.xml");
    // The file was never written, so the newest entry, which wxID_FILE1 opens, points to nothing.
    frame->GetRecentFiles().AddFileToHistory(gone);
    // With nothing unsaved, the one box that appears can only be about the lost file.
    frame->SetModified(false);
    ScriptedDialogs boxes;
    boxes.Press(wxID_OK);
    Command(wxID_FILE1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Sorry, we could not find your file. Was it moved, renamed or deleted?\n\n" + gone);
    EXPECT_EQ(frame->GetRecentFiles().GetCount(), 0u);
    EXPECT_EQ(TreeLines().size(), 2u);
}

TEST_F(ProjectFiles, LoopParametersGoOutAndComeBackIntoTheProject)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    std::filesystem::create_directories(home / "Config");
    wxTreeCtrl* tree = frame->GetProjectTree();
    wxTreeItemIdValue cookie;
    // Export and import act on the context item, which a right click would set; here it is the
    // application's first loop.
    frame->SetContextItem(tree->GetFirstChild(ApplicationAt(0)->GetItemId(), cookie));
    std::vector<QuorvelFrame::FileRequest> requests;
    const auto exported = temp / "params" / "Quorvel_ID_01.cfg";
    std::filesystem::create_directories(exported.parent_path());
    // Replaces the scripted paths with a chooser that records what it was asked. It returns the
    // same path for both directions, so the import reads what the export wrote.
    frame->SetFileChooser([&](const QuorvelFrame::FileRequest& request) {
        requests.push_back(request);
        return PathOf(exported);
    });

    frame->ExportLoopConfig();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Export configuration");
    EXPECT_EQ(requests[0].name, "Quorvel_ID_01.cfg");
    EXPECT_EQ(requests[0].folder, PathOf(home / "Config")) << "the first time in the Config folder";
    EXPECT_TRUE(std::filesystem::exists(exported));

    // Cleared so that the flag checked below can only come from the import.
    frame->SetModified(false);
    frame->ImportLoopConfig();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].title, "Import configuration");
    EXPECT_EQ(requests[1].folder, PathOf(exported.parent_path())) << "the folder last used";
    EXPECT_TRUE(frame->GetProjectState().IsModified()) << "the imported tuning is part of the project";

    // A file that is no parameter file is reported.
    std::ofstream(exported) << "not parameters";
    ScriptedDialogs boxes;
    boxes.Press(wxID_OK);
    frame->ImportLoopConfig();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].Contains("could not be imported")) << boxes.shown[0];
}
