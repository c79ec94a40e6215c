/*
 * Takes a controller loop through construction, start and destruction, and compares the traces
 * each stage leaves: log lines, action log rows, message boxes, recorded assertions and the number
 * of threads parked at their tick. The fixture owns the loops, so clearing its list is what
 * destroys them, and a reference to a loop must not be used after that. Marking the log makes
 * later reads return only newer lines, while action log rows, boxes and assertions pile up through
 * a test. Tuning has to be loaded before the start, because the start is where it is checked.
 */
#include "LoopFixture.h"

#include "core/XmlValues.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <wx/xml/xml.h>

namespace {

const std::string kStartBanner = "------------------------------------------------- QVL "
                                 "--------------------------------------------------------------";
// The parentheses matter: they select the count-and-character constructor, while braces would
// build a two-character string.
const std::string kEndBanner(116, '-');

// Expected assertion texts hold only where NDEBUG is not defined; with it the expectation becomes
// an empty list, so the same comparison works in both build types.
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

    // The log was not marked, so this covers the whole life of the loop. The 'Finished' line
    // appears even though no thread was ever started.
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
    // The start-up lines come from work that must be over before the log is read; a thread parked
    // at its tick has passed its initialization.
    ticks.WaitUntilParked(1);

    const auto lines = log.Lines();
    // The start-up initialisation's own lines come between its first and
    // its last line: the network, the factors, the initial models.
    ASSERT_GE(lines.size(), 7u);
    // Three lines are checked from the front and four from the back, hence the minimum of 7. With
    // fewer, the two groups would overlap, and below 4 the unsigned n - 4 would wrap around.
    const std::size_t n = lines.size();
    EXPECT_EQ(lines[0], Info(kStartBanner));
    EXPECT_EQ(lines[1], Info("QVL-LoopID[2]: Validation of the tuning parameters - Success"));
    EXPECT_EQ(lines[2], Info("QVL-LoopID[2]: StartUp: 'Initialization' - Started"));
    EXPECT_EQ(lines[n - 4], Info("QVL-LoopID[2]: StartUp : 'Initialization' - Done!"));
    EXPECT_EQ(lines[n - 3], Info(kEndBanner));
    // Without the privilege for a real-time class the loop runs on at
    // normal priority; either way the outcome is logged.
    const bool raised = lines[n - 2] == Info("QVL-LoopID[2]: Priority setting - OK");
    // rfind with position 0 tests for a prefix, since the error number that follows depends on the
    // system.
    const bool refused = lines[n - 2].label == "ERROR  :" &&
                         lines[n - 2].text.rfind("QVL-LoopID[2]: Priority setting failed with error ", 0) == 0;
    EXPECT_TRUE(raised || refused) << lines[n - 2];
    EXPECT_EQ(lines[n - 1], Info("QVL-LoopID[2]: QVL Thread Initialization - Done"));
    EXPECT_EQ(actionLog.Rows(), (std::vector<std::pair<std::string, std::string>>{
                                    {"QVL-Info", "LoopID[2]: StartUp 'Initialization' - OK!"}}));

    log.Mark();
    // A second start must leave no trace but the assertion: no log line and still one parked
    // thread.
    loop.Start();
    EXPECT_EQ(Assertions(), InDebugBuilds({"Start() called more than once"}));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(ticks.Parked(), 1u);

    loops.clear();
    EXPECT_EQ(ticks.Parked(), 0u);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"LoopID[2]: 'MPC_Thread' Finished",
                                                     "QVL-LoopID[2]: 'Deleted all QVL matrices"}));
    // Still the single entry from the second start, so destroying a running loop raised no
    // assertion of its own.
    EXPECT_EQ(Assertions(), InDebugBuilds({"Start() called more than once"}));
}

// A loop element whose values fail the checks of an edit: the loop is not
// started at all (a horizon of two billion would have the start-up sum that
// many matrix powers), and the user is told why.
TEST_F(ControllerMPCLifetime, ALoopWhoseTuningFailsTheChecksIsNotStarted)
{
    // Each case spoils one attribute, so the reason found in the box can be tied to that value.
    const struct
    {
        const char* attribute;
        const char* value;
        const char* reason;
    } cases[] = {
        {"predictionhorizon", "2000000000", "Too long Prediction Horizon : '2000000000'"},
        {"updateinterval", "0", "Invalid UpdateRate : '0.000000'"},
    };
    const auto has = [](const std::vector<LogLine>& lines, const LogLine& wanted) {
        return std::find(lines.begin(), lines.end(), wanted) != lines.end();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        ControllerMPC& loop = AddLoop(4);
        wxXmlNode element(wxXML_ELEMENT_NODE, "Button");
        XmlAttr::Set(&element, c.attribute, c.value);
        loop.LoadXml(&element);
        // Rows and boxes of the first case are still there in the second, so only the growth is
        // compared.
        const std::size_t rowsBefore = actionLog.Rows().size();
        const std::size_t boxesBefore = host.Prompts().Shown().size();
        log.Mark();
        loop.Start();

        EXPECT_EQ(ticks.Parked(), 0u) << "no control thread";
        // A loop that was merely added reports 1, as in the first test.
        EXPECT_EQ(loop.GetLoopStatus(), 2);
        const auto lines = log.Lines();
        EXPECT_TRUE(has(lines, Error("QVL-LoopID[4]: StartUp : invalid tuning parameters - the loop is not started")));
        EXPECT_FALSE(has(lines, Info("QVL-LoopID[4]: StartUp: 'Initialization' - Started")));
        const auto rows = actionLog.Rows();
        ASSERT_EQ(rows.size(), rowsBefore + 1);
        EXPECT_EQ(rows.back(), (std::pair<std::string, std::string>{
                                   "QVL-ERROR", "LoopID[4]: StartUp - invalid tuning parameters, the loop is not "
                                                "started! (check the 'log.txt' file)"}));
        // The box is queued, not shown at once, so the queue has to run before the boxes are
        // counted.
        host.Prompts().RunQueued();
        const auto boxes = host.Prompts().Shown();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        EXPECT_EQ(boxes.back().caption, "Loop not started");
        EXPECT_NE(boxes.back().text.find(c.reason), std::string::npos) << boxes.back().text;
        // The user sees the bare reason, without the prefix that log lines carry.
        EXPECT_EQ(boxes.back().text.find("QVL-LoopID"), std::string::npos) << boxes.back().text;

        loops.clear();
        EXPECT_TRUE(Assertions().empty()) << "a refused start is no missing start";
    }
}
