// A full disk met while saving the project: the saved project must survive
// it whole, the user must learn why the save failed, and the unsaved work
// must stay marked as such until a save succeeds.
#include "OperatorSteps.h"
#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr const char* notesPage = "page:Notes";

// The names in the disk's folder that a failed save may have left behind.
std::vector<std::string> LeftOvers(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}
}

TEST(FullDisk, ASaveOnAFullDiskKeepsTheOldProjectSaysWhyAndKeepsTheWorkMarkedUnsaved)
{
    TempDir temp;
    std::filesystem::create_directories(temp / "disk");
    const SmallDisk disk(temp / "disk", 2 * 1024 * 1024);
    RunningProgram program("full-disk");
    program.StartThrough(disk.Wrapper());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitFor("tree\tpane:Tree", [](const wxString& items) { return !items.empty(); }));
    const long pid = program.Pid();

    // Saved once while the disk has room.
    const std::filesystem::path project = disk.Inside("plant.xml");
    const std::filesystem::path seen = disk.Seen(pid, "plant.xml");
    ASSERT_TRUE(SaveProjectAs(program, project, seen));
    const std::string saved = ReadFileBytes(seen);
    ASSERT_FALSE(saved.empty());

    // The disk fills up; meanwhile the engineer writes a note.
    ASSERT_TRUE(disk.Fill(pid)) << "the program's disk never filled";
    ASSERT_EQ(program.Ask(wxString("select\t") + notesPage), "ok");
    ASSERT_EQ(program.Ask(wxString("set\t") + notesPage + "\tPump 2 serviced, seal replaced"), "ok");
    ASSERT_TRUE(program.WaitFor("status\t1", [](const wxString& modified) { return !modified.empty(); }));
    program.Shot("note-written");

    // Saving again fails: the box says which file and why.
    const auto boxes = HookFields(program.Value("answered")).size();
    ASSERT_EQ(program.Ask("answer\tok"), "ok");
    ASSERT_EQ(program.Ask("menu\tFile\tSave project"), "ok");
    ASSERT_TRUE(program.WaitFor("answered", [&](const wxString& texts) { return HookFields(texts).size() > boxes; }));
    const wxString box = HookFields(program.Value("answered")).back();
    EXPECT_TRUE(box.StartsWith("There was a problem saving the project")) << box;
    EXPECT_TRUE(box.Contains(project.string())) << "names the file: " << box;
    EXPECT_TRUE(box.Contains(std::strerror(ENOSPC))) << "says why: " << box;
    program.Shot("save-failed");

    // The saved project is as it was, nothing half-written lies beside it,
    // and the note is still marked as unsaved work.
    EXPECT_EQ(ReadFileBytes(seen), saved);
    EXPECT_EQ(LeftOvers(seen.parent_path()), std::vector<std::string>{});
    EXPECT_FALSE(program.Value("status\t1").empty()) << "the project stays marked modified";

    // With room again the same command saves the note.
    disk.Free(pid);
    ASSERT_EQ(program.Ask("menu\tFile\tSave project"), "ok");
    ASSERT_TRUE(program.WaitFor("status\t1", [](const wxString& modified) { return modified.empty(); }));
    EXPECT_NE(ReadFileBytes(seen).find("Pump 2 serviced"), std::string::npos);
    program.Shot("saved-after-freeing-space");
    EXPECT_EQ(program.Close(), 0);
}
