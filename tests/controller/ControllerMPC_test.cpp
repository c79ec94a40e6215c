#include "LoopFixture.h"

#include <gtest/gtest.h>

namespace {

const std::string kStartBanner = "------------------------------------------------- QVL "
                                 "--------------------------------------------------------------";
const std::string kEndBanner(116, '-');

std::vector<std::string> InDebugBuilds(std::vector<std::string> assertions)
{
#ifdef NDEBUG
    assertions.clear();
#endif
    return assertions;
}

} // namespace

using ControllerMPCLifetime = LoopFixture;

TEST_F(ControllerMPCLifetime, UnstartedLoopIsReleasedWithoutWaiting)
{
    AddLoop(5);
    EXPECT_EQ(loops.back()->GetType(), "QVL");
    EXPECT_EQ(loops.back()->GetTitle(true), "QVL5: Loop under test");
    EXPECT_EQ(loops.back()->GetOwner(), &host);
    EXPECT_EQ(loops.back()->GetFilter(), host.GetFilter());
    EXPECT_EQ(loops.back()->GetLoopStatus(), 1);
    loops.clear();

    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{
                               Info("QVL-LoopID[5]: Memory allocation for all fixed size Matrices - Done"),
                               Info("LoopID[5]: 'MPC_Thread' Finished"),
                               Info("QVL-LoopID[5]: 'Deleted all QVL matrices"),
                           }));
    EXPECT_EQ(actionLog.Rows(), (std::vector<std::pair<std::string, std::string>>{
                                    {"QVL-Info", "LoopID[5]: Removing - OK!"}}));
    EXPECT_TRUE(Assertions().empty()); // a loop that never ran may go
    EXPECT_EQ(ticks.Parked(), 0u);
}

TEST_F(ControllerMPCLifetime, StartInitialisesThenRunsOneThread)
{
    ControllerMPC& loop = AddLoop(2);
    log.Mark();
    loop.Start();
    ticks.WaitUntilParked(1);

    const auto lines = log.Lines();
    // The start-up initialisation's own lines come between its first and
    // its last line: the network, the factors, the initial models.
    ASSERT_GE(lines.size(), 6u);
    const std::size_t n = lines.size();
    EXPECT_EQ(lines[0], Info(kStartBanner));
    EXPECT_EQ(lines[1], Info("QVL-LoopID[2]: StartUp: 'Initialization' - Started"));
    EXPECT_EQ(lines[n - 4], Info("QVL-LoopID[2]: StartUp : 'Initialization' - Done!"));
    EXPECT_EQ(lines[n - 3], Info(kEndBanner));
    // Without the privilege for a real-time class the loop runs on at
    // normal priority; either way the outcome is logged.
    const bool raised = lines[n - 2] == Info("QVL-LoopID[2]: Priority setting - OK");
    const bool refused = lines[n - 2].label == "ERROR  :" &&
                         lines[n - 2].text.rfind("QVL-LoopID[2]: Priority setting failed with error ", 0) == 0;
    EXPECT_TRUE(raised || refused) << lines[n - 2];
    EXPECT_EQ(lines[n - 1], Info("QVL-LoopID[2]: QVL Thread Initialization - Done"));
    EXPECT_EQ(actionLog.Rows(), (std::vector<std::pair<std::string, std::string>>{
                                    {"QVL-Info", "LoopID[2]: StartUp 'Initialization' - OK!"}}));

    log.Mark();
    loop.Start();
    EXPECT_EQ(Assertions(), InDebugBuilds({"Start() called more than once"}));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(ticks.Parked(), 1u);

    loops.clear();
    EXPECT_EQ(ticks.Parked(), 0u);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"LoopID[2]: 'MPC_Thread' Finished",
                                                     "QVL-LoopID[2]: 'Deleted all QVL matrices"}));
    EXPECT_EQ(Assertions(), InDebugBuilds({"Start() called more than once"}));
}
