/*
 * Exercises how one loop's tuning changes in two steps. An edit passes by name and value through
 * OnPropertyChanged into the edited set MPC_Temp, where it may bring up a prompt, show or hide
 * model rows, or be refused. Set_Changes_and_Copy_MPC_Temp_to_MPC then compares that set with the
 * active set MPC, raises a change mark for what differs and copies it over. The TuningEdits cases
 * watch the first step. The Activation cases watch the second and need both sets equal beforehand,
 * because the marks express a difference between them.
 */
#include "LoopFixture.h"

#include <gtest/gtest.h>
#include <wx/variant.h>

#include <cmath>
#include <functional>

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// Keeps the order in which the boxes were shown, so one comparison checks their number, order and
// wording together.
Boxes Captions(const ScriptedPrompter& prompter)
{
    Boxes boxes;
    for (const auto& box : prompter.Shown())
        boxes.emplace_back(box.caption, box.text);
    return boxes;
}

// The names of the raised change marks, in the order of the mark table.
std::vector<std::string> RaisedMarks(const LoopProbe& loop)
{
    // The tests compare whole lists, so an unexpected extra mark fails a case just as an absent
    // one does.
    std::vector<std::string> raised;
    const auto add = [&raised](bool mark, const std::string& name) {
        if (mark)
            raised.push_back(name);
    };
    add(loop.m_intervalChanged, "interval");
    add(loop.m_poleChanged, "pole");
    add(loop.m_horizonChanged, "horizon");
    add(loop.m_processTypeChanged, "processType");
    add(loop.m_savedModelChanged, "savedModel");
    add(loop.m_savedExtModelChanged, "savedExtModel");
    add(loop.m_cvDynamicsChanged, "cvDynamics");
    // The arrays count from 0 and the names from 1: m_extDynamicsChanged[2] is reported as
    // "extDynamics3".
    for (int k = 0; k < 5; ++k)
        add(loop.m_extDynamicsChanged[static_cast<std::size_t>(k)], "extDynamics" + std::to_string(k + 1));
    add(loop.m_distModelChanged, "distModel");
    add(loop.m_cvGainChanged, "cvGain");
    for (int k = 0; k < 5; ++k)
        add(loop.m_extGainChanged[static_cast<std::size_t>(k)], "extGain" + std::to_string(k + 1));
    add(loop.m_distGainChanged, "distGain");
    add(loop.m_normRateChanged, "normRate");
    return raised;
}

} // namespace

// Uses loop 3, which is why the expected texts below contain "LoopID[3]" and "Loop 3 Description".
// The two references depend on the fixture base, which is constructed before them.
class TuningEdits : public LoopFixture
{
protected:
    LoopProbe& loop = AddProbe(3);
    ScriptedPrompter& prompts = host.Prompts();
};

// Sends one value per key through OnPropertyChanged and reads the matching field back from the
// edited set. It also checks that such edits bring up no prompt and leave the active set alone.
TEST_F(TuningEdits, EveryRowKeyStoresIntoTheEditedSet)
{
    using Set = MPCParameters;
    // The reader returns a double so that flags, whole numbers and decimals share one expected
    // column: a stored true reads as 1.
    struct Row
    {
        const char* name;
        wxVariant value;
        std::function<double(const Set&)> field;
        double expected;
    };
    // Indexes differ by kind. In model, the CV sits at 0 and Ext n at n, so "modelext2.delta"
    // lands in model[2]. The ext arrays start at Ext1, so "ext4signaldelay" lands in
    // extsignaldelay[3]. The description is kept by the loop and not read from the set, so its
    // reader ignores the argument and asks the loop.
    const std::vector<Row> rows = {
        {"updateinterval", wxVariant(0.75), [](const Set& s) { return s.updateinterval; }, 0.75},
        {"typeofprocess", wxVariant(1L), [](const Set& s) { return s.typeofprocess; }, 1},
        {"laguerrepole", wxVariant(0.3), [](const Set& s) { return s.laguerrepole; }, 0.3},
        {"predictionhorizon", wxVariant(40L), [](const Set& s) { return s.predictionhorizon; }, 40},
        {"normrate", wxVariant(7.0), [](const Set& s) { return s.normrate; }, 7.0},
        // Outside the valid range, and stored all the same.
        {"controlrate", wxVariant(1.8), [](const Set& s) { return s.controlrate; }, 1.8},
        {"enablelearning", wxVariant(true), [](const Set& s) { return s.enablelearning; }, 1},
        {"learningmodel", wxVariant(3L), [](const Set& s) { return s.modelnumberforlearning; }, 3},
        {"spthreshold", wxVariant(2.5), [](const Set& s) { return s.spthreshold; }, 2.5},
        {"cvthreshold", wxVariant(3.5), [](const Set& s) { return s.cvthreshold; }, 3.5},
        {"extthreshold", wxVariant(4.5), [](const Set& s) { return s.extthreshold; }, 4.5},
        {"rlsdeadband", wxVariant(0.02), [](const Set& s) { return s.rlsdeadband; }, 0.02},
        {"useopccvlimits", wxVariant(true), [](const Set& s) { return s.useopccvlimits; }, 1},
        {"integralfactor", wxVariant(0.4), [](const Set& s) { return s.integralfactor; }, 0.4},
        {"cvopmax", wxVariant(90.0), [](const Set& s) { return s.intcvopmaxnew; }, 90.0},
        {"cvopmin", wxVariant(5.0), [](const Set& s) { return s.intcvopminnew; }, 5.0},
        {"distgainfactor", wxVariant(1.5), [](const Set& s) { return s.distgainfactor; }, 1.5},
        {"udistdt", wxVariant(3.0), [](const Set& s) { return s.udistdt; }, 3.0},
        {"udisttau", wxVariant(6.0), [](const Set& s) { return s.udisttau; }, 6.0},
        {"pvintfilter", wxVariant(0.1), [](const Set& s) { return s.pvintfilter; }, 0.1},
        {"spintfilter", wxVariant(0.2), [](const Set& s) { return s.spintfilter; }, 0.2},
        {"cvintfilter", wxVariant(0.3), [](const Set& s) { return s.cvintfilter; }, 0.3},
        {"modelerrorfilter", wxVariant(0.4), [](const Set& s) { return s.modelerrorfilter; }, 0.4},
        {"usesavedmodel", wxVariant(true), [](const Set& s) { return s.usesavedmodel; }, 1},
        {"ext4signaldelay", wxVariant(3L), [](const Set& s) { return s.extsignaldelay[3]; }, 3},
        {"pulseouttype", wxVariant(2L), [](const Set& s) { return s.pulseouttype; }, 2},
        {"sendcvoutwhenoffline", wxVariant(false), [](const Set& s) { return s.sendcvoutwhenoffline; }, 0},
        {"modelext2.delta", wxVariant(4.0), [](const Set& s) { return s.model[2].delta; }, 4.0},
        {"modelcv.slopeduration", wxVariant(2.0), [](const Set& s) { return s.model[0].slopeduration; }, 2.0},
        {"controllerdescription", wxVariant("Feed"), [&](const Set&) { return loop.GetDescription() == "Feed"; }, 1},
    };
    // The rows share one loop and their edits pile up, so each field is read right after its own
    // store. A new row must also stay valid together with the values stored before it, or the
    // check for no prompts fails.
    for (const Row& row : rows)
    {
        EXPECT_TRUE(loop.OnPropertyChanged(row.name, row.value)) << row.name;
        EXPECT_EQ(row.field(loop.MPC_Temp), row.expected) << row.name;
    }
    // A value of another type under a known name is claimed and not stored.
    EXPECT_TRUE(loop.OnPropertyChanged("laguerrepole", wxVariant(1L)));
    // The pole was stored from a double variant, while 1L makes a long one. The 0.3 from the table
    // above must therefore still be there, not 1.
    EXPECT_EQ(loop.MPC_Temp.laguerrepole, 0.3);
    EXPECT_TRUE(prompts.Shown().empty());
    // The active set is untouched until an activation.
    EXPECT_EQ(loop.MPC.laguerrepole, 0.25);
}

// The names come close to valid ones: an Ext number past 5, a model without its suffix, a model
// without a field. Refusal shows as a false return, unlike a known name with a value of the wrong
// type, which returns true.
TEST_F(TuningEdits, UnknownNamesAreRefusedWithNothingStored)
{
    for (const char* name : {"nosuchrow", "modelext6.delta", "model.delta", "modelcv", "ext6enabled"})
        EXPECT_FALSE(loop.OnPropertyChanged(name, wxVariant(2.0))) << name;
    // The refused value was 2.0, so a delta other than the default 10.0 would show that a near
    // miss had reached one of the models.
    for (const auto& m : loop.MPC_Temp.model)
        EXPECT_EQ(m.delta, 10.0);
    EXPECT_TRUE(prompts.Shown().empty());
}

// An out-of-range number is not refused: the call returns true, the value stays in the edited set,
// and the prompts and the log carry the complaint.
TEST_F(TuningEdits, InvalidIntervalAndEstimatesAreStoredAndExplained)
{
    EXPECT_TRUE(loop.OnPropertyChanged("updateinterval", wxVariant(0.05)));
    EXPECT_EQ(loop.MPC_Temp.updateinterval, 0.05);
    // The interval of 0.05 s is still stored, so this edit complains about the estimates and about
    // the interval again. That gives four boxes in all, two for each edit.
    EXPECT_TRUE(loop.OnPropertyChanged("modelcv.deadtime", wxVariant(-1.0)));
    EXPECT_EQ(loop.MPC_Temp.model[0].deadtime, -1.0);
    // The second range is worked out with the new dead time: its lower end moves from 0.27 s to
    // 0.12 s while the upper end stays at 2.67 s. Both leave 0.05 s outside.
    EXPECT_EQ(Captions(prompts),
              (Boxes{{"Update Rate - Invalid",
                      "Invalid Update Rate for the model estimates.\nPlease check the log file for more details!"},
                     {"Current Update Rate - Invalid for the estimates",
                      "Valid 'UpdateRate' for all models has range: [0.27s - 2.67s].\nCurrent Update Rate : 0.05s"},
                     {"Checking model estimates",
                      "Invalid model estimates for main model.\nPlease check the log file for more details!"},
                     {"Current Update Rate - Invalid for the estimates",
                      "Valid 'UpdateRate' for all models has range: [0.12s - 2.67s].\nCurrent Update Rate : 0.05s"}}));
    EXPECT_FALSE(log.LinesAt("ERROR  :").empty());
}

// Whichever of the two flags is on first wins. The later one returns false, stays off and brings
// up a box, and switching the first one off makes room for the other.
TEST_F(TuningEdits, DistAndLearningModelExcludeEachOther)
{
    // Both from off, in page order: Dist first is taken, then the learning
    // model is refused.
    EXPECT_TRUE(loop.OnPropertyChanged("distenabled", wxVariant(true)));
    EXPECT_FALSE(loop.OnPropertyChanged("uselearningmodel", wxVariant(true)));
    EXPECT_TRUE(loop.MPC_Temp.distenabled);
    EXPECT_FALSE(loop.MPC_Temp.uselearningmodel);

    EXPECT_TRUE(loop.OnPropertyChanged("distenabled", wxVariant(false)));
    EXPECT_TRUE(loop.OnPropertyChanged("uselearningmodel", wxVariant(true)));
    EXPECT_FALSE(loop.OnPropertyChanged("distenabled", wxVariant(true)));
    EXPECT_FALSE(loop.MPC_Temp.distenabled);
    EXPECT_TRUE(loop.MPC_Temp.uselearningmodel);

    const auto boxes = Captions(prompts);
    // An assertion that ends the test, because the lines below index both boxes. Only the two
    // refusals may have shown one; the four accepted edits show none.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, "Use learning mode - Invalid");
    EXPECT_EQ(boxes[1].first, "Unmeasured disturbance - Invalid");
}

// Each toggle reports its row once, in call order, including the hiding of a row shown just
// before.
TEST_F(TuningEdits, ExtEnablesShowAndHideTheirModelRows)
{
    EXPECT_TRUE(loop.OnPropertyChanged("ext2enabled", wxVariant(true)));
    EXPECT_TRUE(loop.OnPropertyChanged("ext2enabled", wxVariant(false)));
    EXPECT_TRUE(loop.OnPropertyChanged("ext5enabled", wxVariant(true)));
    EXPECT_EQ(host.RowsShown(),
              (std::vector<std::pair<std::string, bool>>{{"modelext2", true}, {"modelext2", false}, {"modelext5", true}}));
    EXPECT_TRUE(loop.MPC_Temp.extenabled[4]);
}

// Adds an aligned starting point to the edits fixture, so that a mark seen in a case comes from
// that case's own edit.
class Activation : public TuningEdits
{
protected:
    // Starts every case with the edited set equal to the active one.
    Activation()
    {
        // Clears away differences left by the loop's setup. The log mark comes after it, so
        // messages from this first activation stay out of the cases' checks.
        loop.Set_Changes_and_Copy_MPC_Temp_to_MPC();
        log.Mark();
    }
    // Runs one activation and returns the marks it leaves. Afterwards the active set equals the
    // edited one, so a second call without an edit in between returns an empty list.
    std::vector<std::string> Activate()
    {
        // Lowered first, so a true value afterwards can only come from this activation.
        loop.m_firstMove = false;
        loop.Set_Changes_and_Copy_MPC_Temp_to_MPC();
        return RaisedMarks(loop);
    }
};

// Even without a difference an activation has effects: the learning counter goes from 0 back to
// 180.
TEST_F(Activation, WithoutDifferencesNoMarkIsRaisedAndEverythingIsCopied)
{
    loop.m_learningCounter = 0;
    EXPECT_EQ(Activate(), std::vector<std::string>{});
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(loop.m_firstMove);
    EXPECT_EQ(loop.m_learningCounter, 180);
    EXPECT_EQ(loop.MPC.updateinterval, 0.5);
    EXPECT_EQ(loop.MPC.loopdesc, "Loop 3 Description");
}

// Changes one field at a time from the defaults and expects exactly the listed marks. An empty
// list is a result too: the difference is copied without raising a mark.
TEST_F(Activation, EachDifferenceRaisesItsMarks)
{
    using Set = MPCParameters;
    struct Case
    {
        const char* what;
        std::function<void(Set&)> edit;
        std::vector<std::string> marks;
    };
    // Some results depend on the rest of the set. A slope duration raises nothing while the
    // process is self-regulating, and Ext3 estimates raise nothing while Ext3 is disabled. The
    // Dist gain factor, in contrast, marks the CV dynamics even with Dist disabled. A NaN time
    // constant has to count as a difference.
    const std::vector<Case> cases = {
        {"pole", [](Set& s) { s.laguerrepole = 0.3; }, {"pole"}},
        {"type", [](Set& s) { s.typeofprocess = 1; }, {"processType"}},
        {"horizon", [](Set& s) { s.predictionhorizon = 30; }, {"horizon"}},
        {"interval", [](Set& s) { s.updateinterval = 1.0; }, {"interval"}},
        {"normrate", [](Set& s) { s.normrate = 8.0; }, {"normRate"}},
        {"saved model", [](Set& s) { s.usesavedmodel = true; }, {"savedModel", "savedExtModel"}},
        {"cv dead time", [](Set& s) { s.model[0].deadtime = 2.0; }, {"cvDynamics"}},
        {"cv tau NaN", [](Set& s) { s.model[0].timeconstant = std::nan(""); }, {"cvDynamics"}},
        {"cv delta", [](Set& s) { s.model[0].deltapv = 2.0; }, {"cvGain"}},
        {"cv slope, self-regulating", [](Set& s) { s.model[0].slopeduration = 2.0; }, {}},
        {"dist gain factor, disabled", [](Set& s) { s.distgainfactor = 1.0; }, {"cvDynamics"}},
        {"dist tau 5 against 2, disabled", [](Set& s) { s.udisttau = 5.0; }, {}},
        {"ext3 estimates, disabled", [](Set& s) { s.model[3].timeconstant = 3.0; }, {}},
        {"learning flags", [](Set& s) { s.modelnumberforlearning = 7; }, {}},
    };
    for (const Case& c : cases)
    {
        c.edit(loop.MPC_Temp);
        EXPECT_EQ(Activate(), c.marks) << c.what;
        // Both steps are needed before the next case: the defaults go into the edited set, and the
        // activation carries them to the active one. Otherwise the next case would also raise the
        // marks for undoing this edit.
        loop.MPC_Temp.SetDefaults();
        Activate();
    }
    EXPECT_TRUE(log.Lines().empty());
}

// The steps build on each other, since each activation leaves the active set that the next edit is
// compared with. Reordering them changes the expected marks.
TEST_F(Activation, EnablesAndTheDistModel)
{
    // Ext3 enabled with unchanged estimates: only the enable is a
    // difference; with a new time constant its dynamics mark too.
    loop.MPC_Temp.extenabled[2] = true;
    EXPECT_EQ(Activate(), std::vector<std::string>{"cvDynamics"});
    EXPECT_TRUE(loop.m_firstMove);
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"QVL-LoopID[3]: Ext3 is Enabled! ('Set_Changes_and_Copy_MPC_Temp_to_MPC')!"});
    loop.MPC_Temp.model[3].timeconstant = 4.0;
    EXPECT_EQ(Activate(), std::vector<std::string>{"extDynamics3"});
    loop.MPC_Temp.extenabled[2] = false;
    // Drops the earlier messages, so the comparison below sees only the one about disabling.
    log.Mark();
    EXPECT_EQ(Activate(), std::vector<std::string>{"cvDynamics"});
    EXPECT_TRUE(loop.m_firstMove);
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"QVL-LoopID[3]: Ext3 is Disabled! ('Set_Changes_and_Copy_MPC_Temp_to_MPC')!"});

    // The Dist model: enabling raises both its marks; then a time constant
    // of 5 against 3 raises its model mark only; 5 against an active 0 the
    // CV dynamics too.
    log.Mark();
    loop.MPC_Temp.distenabled = true;
    EXPECT_EQ(Activate(), (std::vector<std::string>{"distModel", "distGain"}));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"QVL-LoopID[3]: Unmeasured Disturbance model Enabled "
                                                    "('Set_Changes_and_Copy_MPC_Temp_to_MPC')!"});
    // Activated without a check, only to make 3 the active value. The next edit is then 5 against
    // 3, and further down 0 is put in place the same way.
    loop.MPC_Temp.udisttau = 3.0;
    Activate();
    loop.MPC_Temp.udisttau = 5.0;
    EXPECT_EQ(Activate(), std::vector<std::string>{"distModel"});
    loop.MPC_Temp.udisttau = 0.0;
    Activate();
    loop.MPC_Temp.udisttau = 5.0;
    EXPECT_EQ(Activate(), (std::vector<std::string>{"cvDynamics", "distModel"}));

    // Integrating: a slope duration is a gain.
    loop.MPC_Temp.typeofprocess = 1;
    Activate();
    // The process type was activated beforehand, so its own mark does not mix with the one for the
    // slope. The same kind of edit raised nothing for a self-regulating process.
    loop.MPC_Temp.model[0].slopeduration = 3.0;
    EXPECT_EQ(Activate(), std::vector<std::string>{"cvGain"});
}

TEST_F(Activation, LearningSelectionAndThresholds)
{
    // The SP threshold is a fraction of the PV's span, the setpoint's scale.
    loop.m_liveSignals[PV_In].range = 50.0;
    // The three spans differ so that dividing by the wrong one shows: an SP threshold of 5 gives 5
    // / 50 = 0.1 with the PV's span, but would give 0.05 with the SP's.
    loop.m_liveSignals[SP_In].range = 100.0;
    loop.m_liveSignals[CV_In].range = 200.0;
    loop.MPC_Temp.modelnumberforlearning = 2;
    loop.MPC_Temp.spthreshold = 5.0;
    loop.MPC_Temp.cvthreshold = 10.0;
    Activate();
    EXPECT_EQ(loop.m_learningModelFlags, (std::array<bool, 7>{false, false, true, false, false, false, false}));
    EXPECT_EQ(loop.m_spThresholdInternal, 0.1);
    // The CV threshold uses its own signal's span: 10 / 200 = 0.05.
    EXPECT_EQ(loop.m_cvThresholdInternal, 0.05);
    // The flags have indexes 0 to 6, so 7 selects no model and must also clear the flag that 2 had
    // set.
    loop.MPC_Temp.modelnumberforlearning = 7;
    Activate();
    EXPECT_EQ(loop.m_learningModelFlags, (std::array<bool, 7>{}));
}
