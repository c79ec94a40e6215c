/*
 * Requests are queued with Command and then carried out on the test thread, so each result can be
 * checked right after its tick. CheckEnabled applies a pending suspend toggle and tells whether a
 * pass is due; ProcessCommands then works through the requests and returns false when one of them
 * ends the pass early. Edits go into MPC_Temp and reach the active MPC set through a NewTuning
 * that passes validation. The outcome is read from the probe's fields, the prompts and the log
 * lines since the last Mark, so Mark has to come before the action under test.
 */
#include "ModelFiles.h"
#include "controller/TuningDeploy.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Compares the whole line; use HasLineStarting where a line ends in values that vary.
bool HasLine(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool HasLineStarting(const std::vector<std::string>& texts, const std::string& start)
{
    // rfind with position 0 can match only at the start of the text, which makes it a prefix test.
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
}

} // namespace

// A loop after its start-up initialisation, driven by hand: the test thread
// plays the control thread's command tick.
class LoopCommands : public ModelFilesFixture
{
protected:
    // The initialisation is done here by hand because the loop's thread is never started. Mark
    // comes last, so that the start-up lines do not count in tests that expect an empty log.
    LoopCommands()
    {
        loop.Initialization(true, false, false);
        loop.m_firstPass = false;
        log.Mark();
    }
    // One command tick; false when a pass ran and ended early.
    bool CommandTick()
    {
        // True is also the answer when no pass was due, so a test that needs proof of a pass has
        // to look at its effects.
        if (!loop.CheckEnabled())
            return true;
        return loop.ProcessCommands();
    }

    // The probe is owned by the fixture's list of loops. This initialiser runs before the
    // constructor body, which already uses the reference.
    LoopProbe& loop = AddProbe(loopNumber);
    ScriptedPrompter& prompts = host.Prompts();
};

// Toggles are counted against each other until a tick looks at them: two leave the loop running
// and log nothing. CheckEnabled gives false both when nothing is pending and when the loop has
// just been suspended.
TEST_F(LoopCommands, TwoSuspendTogglesBeforeTheTickCancel)
{
    EXPECT_TRUE(loop.Command(CommandSuspendToggle, 0));
    EXPECT_TRUE(loop.Command(CommandSuspendToggle, 0));
    EXPECT_FALSE(loop.CheckEnabled());
    EXPECT_FALSE(loop.m_suspended);
    EXPECT_TRUE(log.Lines().empty());

    // One toggle suspends; the next releases and re-initialises at once.
    loop.Command(CommandSuspendToggle, 0);
    EXPECT_FALSE(loop.CheckEnabled());
    EXPECT_TRUE(loop.m_suspended);
    loop.Command(CommandSuspendToggle, 0);
    EXPECT_TRUE(CommandTick());
    EXPECT_FALSE(loop.m_suspended);
    const auto texts = log.Texts();
    EXPECT_TRUE(HasLineStarting(texts, "QVL-LoopID[7]: 'Quorvel' CV/MV calculation - SUSPENDED (Last CV was: "));
    EXPECT_TRUE(HasLineStarting(texts, "QVL-LoopID[7]: 'Quorvel' CV/MV calculation - ENABLED (Starting CV was: "));
    EXPECT_TRUE(HasLine(texts, "QVL-LoopID[7]:----- Command 'Reset': 'Initialization' - Done!"));
    EXPECT_FALSE(loop.CheckEnabled());
}

// These kinds have no work attached. Command still accepts them, and one pass must clear them, or
// every later tick would find a pass due.
TEST_F(LoopCommands, RequestsWithoutAnActionAreAcceptedAndCleared)
{
    for (int kind : {2, 4, 5, 6, 7, 8, 11})
        EXPECT_TRUE(loop.Command(kind, 0)) << kind;
    EXPECT_TRUE(CommandTick());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(loop.CheckEnabled());
}

TEST_F(LoopCommands, TheLastModelKindServesSaveAndLoad)
{
    // The learned model gets values that can be recognised, 0.3 and 12 updates, to follow them
    // through the file into the control model.
    loop.Model(MainModel).mCk_Learning(0, 0) = 0.3;
    loop.m_learningUpdates[MainModel] = 12;
    // Both requests share one model kind and the later call sets it, so the save meant for Ext3
    // also acts on Main. The save runs before the load within the pass, which is why the load
    // already finds the file.
    loop.Command(CommandSaveModel, Ext3Model);
    loop.Command(CommandLoadModel, MainModel);
    EXPECT_TRUE(CommandTick());
    const SavedModelMap saved = ReadSavedModelsFile(FilePath());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.count(MainModel), 1u);
    EXPECT_EQ(loop.m_controlUpdates[MainModel], 12u);
    EXPECT_DOUBLE_EQ(loop.Model(MainModel).mCk_Control(0, 0), 0.3);
    EXPECT_TRUE(HasLineStarting(log.Texts(), "QVL-LoopID[7]: - Command: 'LoadModel': '"));
}

TEST_F(LoopCommands, AnUnknownModelKindEndsThePassAndLeavesTheRestForTheNextTick)
{
    // The load is handled before the delete, although it was requested later. Kind 9 ends that
    // pass without a log line, and the delete stays pending until the second tick, where it fails
    // because no model was saved.
    loop.Command(CommandDeleteSavedModel, MainModel);
    loop.Command(CommandLoadModel, 9);
    EXPECT_FALSE(CommandTick());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(CommandTick());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"QVL-Loop ID[7] Attempt to delete Saved Model File-FAILED!"});

    // Without a saved model the load tells the user and also ends the pass.
    loop.Command(CommandLoadModel, Ext2Model);
    EXPECT_FALSE(CommandTick());
    ASSERT_FALSE(prompts.Shown().empty());
    EXPECT_EQ(prompts.Shown().back().caption, "Initial model will be loaded");
    EXPECT_EQ(prompts.Shown().back().text, "Command: 'LoadModel' - FAILED! (Saved Model doesn't exists)!");
    // The failed load is cleared all the same, so the user is not shown the same box at each tick.
    EXPECT_FALSE(loop.CheckEnabled());
}

TEST_F(LoopCommands, NewTuningRebuildsOnlyWhatChanged)
{
    // The edited set equals the active one after a first NewTuning.
    loop.Command(CommandNewTuning, 0);
    EXPECT_TRUE(CommandTick());
    EXPECT_TRUE(loop.m_controlAllowed);

    // The diagram's request after a deploy is the same NewTuning.
    log.Mark();
    // A new pole rebuilds A and B and then SA and SB, but the initial models are not loaded again.
    loop.MPC_Temp.laguerrepole = 0.3;
    loop.RequestNewTuning();
    EXPECT_TRUE(CommandTick());
    auto texts = log.Texts();
    EXPECT_TRUE(HasLine(texts, "QVL-LoopID[7]: Matrix A and B Calculation - Success"));
    EXPECT_TRUE(HasLine(texts, "QVL-LoopID[7]: Matrix SA and SB calculation - Success"));
    EXPECT_FALSE(HasLineStarting(texts, "QVL-LoopID[7]: Loaded Initial Main Model"));
    EXPECT_EQ(loop.MPC.laguerrepole, 0.3);

    log.Mark();
    // The horizon leaves A and B as they are: only SA and SB are calculated, and the initial main
    // model is loaded again.
    loop.MPC_Temp.predictionhorizon = 40;
    loop.Command(CommandNewTuning, 0);
    EXPECT_TRUE(CommandTick());
    texts = log.Texts();
    EXPECT_FALSE(HasLine(texts, "QVL-LoopID[7]: Matrix A and B Calculation - Success"));
    EXPECT_TRUE(HasLine(texts, "QVL-LoopID[7]: Matrix SA and SB calculation - Success"));
    EXPECT_TRUE(HasLineStarting(texts, "QVL-LoopID[7]: Loaded Initial Main Model"));

    // A learning model ahead of its control model forces the full path.
    log.Mark();
    // The tuning is unchanged here; 5 learning updates against 0 control updates are enough to
    // have the initial model loaded.
    loop.m_learningUpdates[MainModel] = 5;
    loop.m_controlUpdates[MainModel] = 0;
    loop.Command(CommandNewTuning, 0);
    EXPECT_TRUE(CommandTick());
    EXPECT_TRUE(HasLineStarting(log.Texts(), "QVL-LoopID[7]: Loaded Initial Main Model"));
}

TEST_F(LoopCommands, AFailedValidationStopsControlAndKeepsTheTuning)
{
    // The value 1.8 lies above the upper limit of 1.5. The tick still returns true, since a
    // refused tuning is reported and does not end the pass, and the active set keeps its 1.0.
    loop.MPC_Temp.controlrate = 1.8;
    loop.Command(CommandNewTuning, 0);
    EXPECT_TRUE(CommandTick());
    EXPECT_FALSE(loop.m_controlAllowed);
    EXPECT_EQ(loop.MPC.controlrate, 1.0);
    EXPECT_EQ(log.LinesAt("ERROR  :").back(),
              Error("QVL-LoopID[7]:----- Command 'NewTuning': 'Initialization' - Failed!"));
    // Told where the user is, with the reason: the row and a box.
    EXPECT_EQ(actionLog.Rows().back(),
              (std::pair<std::string, std::string>{
                  "QVL-ERROR", "LoopID[7] - 'NewTuning' command initialization - FAILED. Invalid ControlRate "
                               "Parameter : '1.800000' (0.5< ControlRate <1.5)"}));
    // The box is only queued by the tick, as a control thread would leave it to the user
    // interface; it counts as shown once the queue has run. The action-log row is there without
    // that.
    prompts.RunQueued();
    ASSERT_EQ(prompts.Shown().size(), 1u);
    EXPECT_EQ(prompts.Shown()[0].caption, "Tuning not taken");
    EXPECT_NE(prompts.Shown()[0].text.find("Invalid ControlRate Parameter : '1.800000' (0.5< ControlRate <1.5)\n"),
              std::string::npos)
        << prompts.Shown()[0].text;
    EXPECT_EQ(prompts.Shown()[0].icon, PromptIcon::Error);
    // The views no longer take it for a loop that controls.
    EXPECT_EQ(loop.GetMoveHold(), MoveHold::notInitialised);
}

// The hold follows the toggles only after a tick has applied them, so each request is followed by
// one before the check.
TEST_F(LoopCommands, WhatHoldsTheMovesIsPublished)
{
    EXPECT_EQ(loop.GetMoveHold(), MoveHold::none);
    loop.Command(CommandSuspendToggle, 0);
    EXPECT_TRUE(CommandTick());
    EXPECT_EQ(loop.GetMoveHold(), MoveHold::suspended);
    loop.Command(CommandSuspendToggle, 0);
    EXPECT_TRUE(CommandTick());
    EXPECT_EQ(loop.GetMoveHold(), MoveHold::none);

    // A model too aggressive for control holds the moves only in QVL mode.
    loop.m_qvlOn = true;
    loop.m_beta = 0.0;
    EXPECT_EQ(loop.GetMoveHold(), MoveHold::none);
    loop.m_qvlMode = true;
    EXPECT_EQ(loop.GetMoveHold(), MoveHold::modelRefused);
}

TEST_F(LoopCommands, ADeployTheLoopWouldRefuseIsNotTaken)
{
    const MPCParameters before = loop.MPC_Temp;
    // Created before the edits, since a refusal has to put the edited set back to what it was at
    // this point.
    TuningDeploy refused(&loop);
    MPCParameters::PropertyFollowUp followUp;
    ASSERT_TRUE(loop.OnPropertyChanged("controlrate", wxVariant(2.0)));
    ASSERT_TRUE(loop.OnPropertyChanged("pvintfilter", wxVariant(0.5)));
    // Accepted does the check and, on refusal, the restoring. The whole set goes back, including
    // pvintfilter, whose new value is not the one named in the refusal.
    EXPECT_FALSE(refused.Accepted());
    // The edited set is as it was: neither a NewTuning nor a save takes 2.0.
    EXPECT_EQ(loop.MPC_Temp.controlrate, before.controlrate);
    EXPECT_EQ(loop.MPC_Temp.pvintfilter, before.pvintfilter);
    EXPECT_EQ(TuningDeploy::RefusalCaption(), "Deploy refused");
    EXPECT_EQ(refused.RefusalText(),
              "Loop 7 did not take the new tuning and goes on with the tuning it has:\n\nInvalid ControlRate "
              "Parameter : '2.000000' (0.5< ControlRate <1.5)\n\nCorrect the marked values and press Deploy again.");

    TuningDeploy accepted(&loop);
    // The limit value 1.5 itself is accepted, and the edited set then keeps it.
    ASSERT_TRUE(loop.OnPropertyChanged("controlrate", wxVariant(1.5)));
    EXPECT_TRUE(accepted.Accepted());
    EXPECT_EQ(loop.MPC_Temp.controlrate, 1.5);
    EXPECT_TRUE(TuningDeploy(nullptr).Accepted()) << "no loop, nothing to refuse";
}

TEST_F(LoopCommands, CaseChangesOutsideTheStoredCases)
{
    // Case 0: no lookup, a full re-initialisation with the edited set.
    loop.m_caseId = 0;
    // The change is from case 3 to case 0. Control starts out as not allowed, so finding it
    // allowed afterwards proves that the initialisation ran.
    loop.m_previousCaseId = 3;
    loop.m_controlAllowed = false;
    loop.m_propertyRefresh = false;
    loop.HandleCaseChange();
    auto texts = log.Texts();
    EXPECT_TRUE(HasLine(texts, "QVL-LoopID[7]: ProcessCase: 'Initialization' Process Case has changed from Old Case "
                               "Index: 3 --> New Case Index: 0"));
    EXPECT_TRUE(HasLineStarting(texts, "QVL-LoopID[7]: Loaded Initial Main Model"));
    EXPECT_TRUE(HasLine(texts, "QVL-LoopID[7] - New CaseID = 0 (previous CaseID was 3) : 'Initialization' - DONE!"));
    EXPECT_TRUE(loop.m_controlAllowed);
    EXPECT_FALSE(loop.m_propertyRefresh);
    EXPECT_EQ(loop.m_previousCaseId, 0);

    // Case 100 is looked up and never found: the warnings and nothing else.
    log.Mark();
    loop.m_caseId = 100;
    // Cleared again after case 0 had set it: if it stays false, no initialisation followed the
    // failed lookup. The unknown case is still remembered as the previous one, and a property
    // refresh is requested.
    loop.m_controlAllowed = false;
    loop.HandleCaseChange();
    texts = log.Texts();
    EXPECT_TRUE(HasLineStarting(texts, "QVL-LoopID[7]: - CaseID Changed! New CaseID = '100' doesn't exist!"));
    EXPECT_FALSE(HasLineStarting(texts, "QVL-LoopID[7] - New CaseID"));
    EXPECT_FALSE(loop.m_controlAllowed);
    EXPECT_TRUE(loop.m_propertyRefresh);
    EXPECT_EQ(loop.m_previousCaseId, 100);
}
