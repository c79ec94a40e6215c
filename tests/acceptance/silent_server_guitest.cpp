// The plant's server host takes connections and never answers (it hangs, or
// a firewall swallows the traffic): each group waits in its connection
// attempt, and the window still answers at once whatever the user does.
#include "OpcUaSteps.h"
#include "SilentHost.h"
#include "UaPlant.h"
#include "UaPlantProject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
using namespace std::chrono_literals;

constexpr const char* signalTree = "page:OPC Configuration";
// The stack's own time for a connection attempt, which the program keeps.
constexpr std::chrono::milliseconds UaConnectTimeout = 5s;

// The project's server URL replaced by `url`.
void MoveServer(const std::filesystem::path& project, const wxString& from, const wxString& url)
{
    std::stringstream text;
    text << std::ifstream(project).rdbuf();
    const std::string before = text.str();
    wxString after = wxString::FromUTF8(before);
    ASSERT_GT(after.Replace(from, url), 0u) << "the project names " << from;
    std::ofstream(project, std::ios::trunc) << after.utf8_string();
}

// How long a request takes to be carried out and the window to answer
// again: an action is queued to the GUI thread, the ping after it is
// answered there once the action is done.
std::chrono::milliseconds Answering(RunningProgram& program, const wxString& action)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(program.Ask(action), "ok") << action;
    EXPECT_EQ(program.Ask("ping"), "ok");
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}
} // namespace

// The stack gives a connection attempt 5 s; the window must not wait for
// it. Each command is done while the host still holds every attempt (no
// attempt has timed out: none reports a failure), and the attempts end with
// it: the clients let go of the host. A window that waited for the attempts
// would see them run out, and each would report its failure; how fast the
// window answers otherwise is the machine's speed, not the program's.
TEST(SilentServer, DisconnectAndCloseAnswerAtOnceWhileTheGroupsWaitForTheHost)
{
    UaPlant plant;
    SilentHost host;
    RunningProgram program("silent-server");
    InstallOnThePlant(program, plant, 3000ms);
    ASSERT_FALSE(HasFatalFailure());
    MoveServer(program.Install() / "Config" / "default.xml", plant.Url(), wxString::FromUTF8(host.Url()));
    ASSERT_FALSE(HasFatalFailure());

    // The project's groups connect at start: both wait for the host.
    ASSERT_TRUE(program.Start());
    ASSERT_EQ(program.Ask(wxString("select\t") + signalTree), "ok");
    ASSERT_TRUE(host.WaitForClients(2)) << "the input and the output group try the host";
    const wxString inputRow = wxString("item\t") + signalTree + "\t" + SignalTreePath(program, "LP1_In");
    EXPECT_EQ(HookFields(program.Value(inputRow)).at(1), "Connecting");

    Answering(program, wxString("tool\t") + signalTree + "\tDisconnect from server");
    EXPECT_EQ(host.ClosedByClients(), 2u) << "both attempts ended with the disconnection";
    EXPECT_EQ(HookFields(program.Value(inputRow)).at(1), "") << "no worker, no connection state";
    program.Shot("disconnected", signalTree);

    // Connected again, the groups wait for the host again; closing the
    // project ends their attempts as quickly.
    EXPECT_LT(Answering(program, wxString("tool\t") + signalTree + "\tConnect to server"), UaConnectTimeout)
        << "a window that waited for the attempts it starts would answer at their timeout";
    ASSERT_TRUE(host.WaitForClients(4));
    Answering(program, "menu\tFile\tClose project");
    EXPECT_EQ(host.ClosedByClients(), 4u);
    EXPECT_TRUE(program.WaitFor("tree\tpane:Tree", [](const wxString& items) { return items.empty(); }, 5s));
    for (const wxString& row : ActionLogRows(program))
        EXPECT_FALSE(row.Contains("failed (")) << "no attempt was left to time out: " << row;
    ASSERT_EQ(program.Ask("select\tpage:Action Log"), "ok");
    program.Shot("project-closed");
    EXPECT_EQ(program.Close(), 0);
}
