// "Open recent project" after a restart: the projects saved before are
// offered again, after a clean quit and after the program was killed
// (a crash, a power cut), and choosing one opens it.
#include "OperatorSteps.h"

#include <gtest/gtest.h>

#include "Settle.h"

#include <csignal>
#include <sys/types.h>

namespace
{
// The recent list's entry at `position` (from 1), as the File menu offers it.
wxString RecentEntry(int position, const std::filesystem::path& file)
{
    return wxString::Format("menu\tFile\t%d %s", position, wxString::FromUTF8(file.string()));
}
} // namespace

TEST(RecentProjects, TheListOutlivesACrashAndAQuitAndOpensTheProject)
{
    RunningProgram program("recent-projects");
    ASSERT_TRUE(program.Start());
    const std::filesystem::path folder = program.Install() / "projects";
    std::filesystem::create_directories(folder);
    const std::filesystem::path first = folder / "first.xml";
    const std::filesystem::path second = folder / "second.xml";

    // Saved, then the program is killed: no shut-down stores anything.
    ASSERT_TRUE(SaveProjectAs(program, first));
    ASSERT_EQ(kill(static_cast<pid_t>(program.Pid()), SIGKILL), 0);
    ASSERT_TRUE(PumpUntil([&] { return !program.Running(); }));

    ASSERT_TRUE(program.Start());
    program.Shot("after-the-crash");
    ASSERT_TRUE(SaveProjectAs(program, second));
    EXPECT_EQ(program.Close(), 0) << "a clean quit";

    ASSERT_TRUE(program.Start());
    // The newest first; choosing the other opens it.
    ASSERT_EQ(program.Ask(RecentEntry(2, first)), "ok");
    EXPECT_TRUE(program.WaitForValue("status\t2", wxString::FromUTF8(first.string())));
    program.Shot("recent-project-opened");
    EXPECT_EQ(program.Ask(RecentEntry(1, first)), "ok") << "it is the newest now";
    EXPECT_EQ(program.Close(), 0);
}
