// The program as a new user meets it: started on empty folders, looked at,
// closed, started again. Every step leaves a screenshot in the output folder.
#include "RunningProgram.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The output list, where start-up reports the client certificate.
constexpr const char* messages = "page:Messages";
}

TEST(NewUser, FirstStartShowsThePanesAndTheCertificateLinesAndARestartFindsThePairAgain)
{
    RunningProgram program("first-start");
    ASSERT_TRUE(program.Start()) << "the program never answered";

    // The main window with its docked panes.
    ASSERT_TRUE(program.WaitForValue("shown\tmain", "1"));
    for (const char* pane : {"pane:Tree", "pane:Properties", "pane:Messages"})
        EXPECT_EQ(program.Value(wxString("shown\t") + pane), "1") << pane;
    // On the simulator the first start opens the demo project in the centre.
    EXPECT_EQ(program.Value("shown\tpane:Main"), "0");
    EXPECT_TRUE(program.Value("tree\tpane:Tree").StartsWith("Demo application")) << "the demo project is open";
    program.Shot("main-window");

    // Nothing was there: a new certificate and key were made, and said so.
    ASSERT_TRUE(program.WaitForRow(messages, "Client certificate does not exist"));
    EXPECT_TRUE(program.WaitForRow(messages, "Client key does not exist"));
    EXPECT_TRUE(program.WaitForRow(messages, "Created new client certificate and key"));
    ASSERT_EQ(program.Ask("select\tpage:Messages"), "ok");
    ASSERT_TRUE(program.WaitForValue("page\tpage:Messages", "Messages"));
    program.Shot("certificate-lines");

    // The message pane goes and comes back from the View menu.
    ASSERT_EQ(program.Ask("menu\tView\tToggle message pane"), "ok");
    ASSERT_TRUE(program.WaitForValue("shown\tpane:Messages", "0"));
    program.Shot("message-pane-hidden");
    ASSERT_EQ(program.Ask("menu\tView\tToggle message pane"), "ok");
    ASSERT_TRUE(program.WaitForValue("shown\tpane:Messages", "1"));

    EXPECT_EQ(program.Close(), 0) << "an unmodified program closes cleanly";
    // The demo's trend log carries the project's name; no log goes without one.
    const std::filesystem::path logs = program.Install() / "DataLog";
    EXPECT_TRUE(std::filesystem::exists(logs / "default.Demo application.QVL1_AutoLog.csv"));
    for (const auto& entry : std::filesystem::directory_iterator(logs))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    const std::filesystem::path certificates = program.Install() / "Certificates";
    EXPECT_TRUE(std::filesystem::exists(certificates / "client_cert.der"));
    EXPECT_TRUE(std::filesystem::exists(certificates / "client_key.der"));

    // Started again on the same folders: the pair made last time is found.
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForRow(messages, "Client certificate exists and is valid"));
    EXPECT_TRUE(program.WaitForRow(messages, "Client key exists"));
    ASSERT_EQ(program.Ask("select\tpage:Messages"), "ok");
    ASSERT_TRUE(program.WaitForValue("page\tpage:Messages", "Messages"));
    program.Shot("restart");
    EXPECT_EQ(program.Close(), 0);
}

TEST(NewUser, TheHookRefusesWhatAUserCouldNotDo)
{
    RunningProgram program("refusals");
    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(program.Ask("press\tno-such-window").StartsWith("error\tno window"));
    EXPECT_TRUE(program.Ask("menu\tFile\tNo such item").StartsWith("error\tno menu item"));
    EXPECT_TRUE(program.Ask("fly").StartsWith("error\tunknown request"));
    // With no project open (the demo closed), saving is not offered, and a
    // user could not pick it.
    ASSERT_EQ(program.Ask("menu\tFile\tClose project"), "ok");
    EXPECT_EQ(program.Ask("menu\tFile\tSave project"), "error\tdisabled");
    EXPECT_EQ(program.Close(), 0);
}
