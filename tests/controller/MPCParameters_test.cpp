/*
 * Pins the validation of a loop's tuning set: which values pass, which log lines a refused value
 * produces and in what order, and what the user is shown about the update interval. Validate
 * reports through the program log, which a ProgramLog object collects, and returns true only for a
 * set without errors. CheckUpdateRate reports through a prompter, and CheckModel returns the
 * number of errors it logged. The expected texts are literal, so a change of wording or number
 * format fails here.
 */
#include "controller/MPCParameters.h"

#include "ProgramLog.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <wx/variant.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

std::string Failed(int loop, int count)
{
    return "QVL-LoopID[" + std::to_string(loop) + "]: Validation of the tuning parameters - failed with " +
           std::to_string(count) + " error(s)";
}

std::string Success(int loop)
{
    return "QVL-LoopID[" + std::to_string(loop) + "]: Validation of the tuning parameters - Success";
}

} // namespace

TEST(MPCParameters, DefaultSetOfLoop3ValidatesAndSaysSo)
{
    // The log is created before the set, so the single expected line also shows that constructing
    // a set logs nothing.
    ProgramLog log;
    const MPCParameters set(3);
    EXPECT_EQ(set.loop, 3);
    EXPECT_EQ(set.loopdesc, "Loop 3 Description");
    EXPECT_EQ(set.updateinterval, 0.5);
    EXPECT_EQ(set.predictionhorizon, 60);
    EXPECT_EQ(set.pulseouttype, 1);
    EXPECT_EQ(set.sendcvoutwhenoffline, 1);
    EXPECT_EQ(set.LearningCounterMax, 180);
    EXPECT_EQ(set.model[0].deadtime, 8.0);
    EXPECT_EQ(set.model[5].timeconstant, 8.0);

    EXPECT_TRUE(set.Validate(false));
    EXPECT_EQ(log.Lines(), std::vector<LogLine>{Info(Success(3))});
}

TEST(MPCParameters, SetDefaultsKeepsTheLoopNumber)
{
    // The edits cover a text, a number, a field inside an array element and a flag, so a reset
    // that missed the arrays would show. The loop number must survive because the default
    // description is built from it.
    MPCParameters set(7);
    set.loopdesc = "Boiler";
    set.normrate = 19.0;
    set.model[2].delta = -4.0;
    set.extenabled[1] = true;
    set.SetDefaults();
    EXPECT_EQ(set.loop, 7);
    EXPECT_EQ(set.loopdesc, "Loop 7 Description");
    EXPECT_EQ(set.normrate, 5.0);
    EXPECT_EQ(set.model[2].delta, 10.0);
    EXPECT_FALSE(set.extenabled[1]);
}

// Each case changes a default set of loop 3 and lists the error lines the
// validation must log, in order; the summary line follows them.
TEST(MPCParameters, ValidationLogsEveryErrorAndCountsThem)
{
    // With modelsOnly true, the pole and the output limits go unchecked, while the update interval
    // and the enabled models are still checked. The errors field holds the lines without the
    // summary.
    struct Case
    {
        const char* what;
        std::function<void(MPCParameters&)> change;
        bool modelsOnly;
        std::vector<std::string> errors;
    };
    // Errors about the loop number itself come without this prefix.
    const std::string L = "QVL-LoopID[3]: ";
    // With the default dead time and Tau of 8 each, an interval of 0.1 gives (8 + 8) / 0.1 = 160
    // updates, above 60. The horizon's lower bound moves along and fits 160 / 2 + 2 = 82, against
    // 32 / 2 + 2 = 18 at the default interval of 0.5. That lower bound is itself refused while the
    // upper one passes: 18 fails, 19 and 100 are accepted. An interval that is invalid in itself
    // gives a count of 0 and thus a second error.
    const Case cases[] = {
        {"loop 65", [](MPCParameters& p) { p.loop = 65; }, false, {"QVL-Invalid Loop Number : '65' (Valid : 1 - 64"}},
        {"loop 0", [](MPCParameters& p) { p.loop = 0; }, false, {"QVL-Invalid Loop Number : '0' (Valid : 1 - 64"}},
        {"loop 1", [](MPCParameters& p) { p.loop = 1; }, false, {}},
        {"loop 64", [](MPCParameters& p) { p.loop = 64; }, false, {}},
        {"interval 0.05, models only",
         [](MPCParameters& p) { p.updateinterval = 0.05; },
         true,
         {L + "Invalid UpdateRate : '0.050000' (Valid: 0.1 - 1000.0)",
          L + "Number of updates per 'CV-PV Model' Tau below minimum: '0' (Valid: 3 - 60)"}},
        {"interval 0.1",
         [](MPCParameters& p) { p.updateinterval = 0.1; },
         false,
         {L + "Too many updates per DT+Tau for 'CV-PV Model' model (Increase the 'UpdateRate' or decrease DT or "
              "Tau): '160' (Valid: 3 - 60)",
          L + "Too short Prediction Horizon : '60' (Valid Range: 82 - 100)"}},
        {"interval not a number",
         [](MPCParameters& p) { p.updateinterval = std::nan(""); },
         true,
         {L + "Invalid UpdateRate : 'nan' (Valid: 0.1 - 1000.0)",
          L + "Number of updates per 'CV-PV Model' Tau below minimum: '0' (Valid: 3 - 60)"}},
        {"horizon 18 at the minimum",
         [](MPCParameters& p) { p.predictionhorizon = 18; },
         false,
         {L + "Too short Prediction Horizon : '18' (Valid Range: 18 - 100)"}},
        {"horizon 19", [](MPCParameters& p) { p.predictionhorizon = 19; }, false, {}},
        {"horizon 100", [](MPCParameters& p) { p.predictionhorizon = 100; }, false, {}},
        {"horizon 101",
         [](MPCParameters& p) { p.predictionhorizon = 101; },
         false,
         {L + "Too long Prediction Horizon : '101' (Valid Range: 18 - 100)"}},
        {"disabled Ext1 with tau 0.5", [](MPCParameters& p) { p.model[1].timeconstant = 0.5; }, false, {}},
        {"enabled Ext1 with tau 0.5",
         [](MPCParameters& p) {
             // extenabled counts the Ext channels from 0 while model keeps the main one at 0, so
             // Ext1 is model[1] and extenabled[0]. Tau 0.5 breaks two rules at once: it is below
             // 1, and 0.5 / 0.5 = 1 update lies under the minimum of 3.
             p.model[1].timeconstant = 0.5;
             p.extenabled[0] = true;
         },
         false,
         {L + "Invalid 'Ext1 Model' Tau Parameter : '0.500000' (Valid: 1 <= Tau)",
          L + "Number of updates per 'Ext1 Model' Tau below minimum: '1' (Valid: 3 - 60)"}},
        {"CV and enabled Ext2 one error each",
         [](MPCParameters& p) {
             // The main model is checked without an enable flag, and the errors of both models add
             // up in one summary.
             p.model[0].deadtime = -1.0;
             p.model[2].slopeduration = 0.0;
             p.extenabled[1] = true;
         },
         true,
         {L + "Invalid 'CV-PV Model' Dead Time Parameter : '-1.000000' (Valid: 0 <= Dead Time)",
          L + "Invalid 'Ext2 Model' Parameter : '0.000000' (0.0 < Slope)"}},
        // A measured disturbance's step scales its signal: a zero step is refused.
        {"disabled Ext4 with step 0", [](MPCParameters& p) { p.model[4].delta = 0.0; }, true, {}},
        {"enabled Ext4 with step 0",
         [](MPCParameters& p) {
             p.model[4].delta = 0.0;
             p.extenabled[3] = true;
         },
         true,
         {L + "Invalid 'Ext4 Model' Delta Parameter : '0.000000' (Delta <> 0)"}},
        {"pole 2, models only", [](MPCParameters& p) { p.laguerrepole = 2.0; }, true, {}},
        {"pole 2",
         [](MPCParameters& p) { p.laguerrepole = 2.0; },
         false,
         {L + "Invalid LaguerrePole : '2.000000' (Valid: 0.1 - 1.0)"}},
        {"process type 2",
         [](MPCParameters& p) { p.typeofprocess = 2; },
         false,
         {L + "Invalid ProcessType : '2' (Valid: 0, 1)"}},
        {"learning counter 10",
         [](MPCParameters& p) { p.LearningCounterMax = 10; },
         false,
         {L + "Invalid LearningCounterMax Parameter : '10' (0.0< LearningCounterMax <1000)"}},
        {"learning counter 11", [](MPCParameters& p) { p.LearningCounterMax = 11; }, false, {}},
        {"learning counter 1000", [](MPCParameters& p) { p.LearningCounterMax = 1000; }, false, {}},
        {"signal delay 100", [](MPCParameters& p) { p.extsignaldelay[2] = 100; }, false, {}},
        {"signal delays 101 and -1, channels disabled",
         [](MPCParameters& p) {
             // Unlike the Ext models, the signal delays are checked for disabled channels too.
             // Each value is one step outside: 100 still passes in the case above, and 0 is the
             // lowest delay.
             p.extsignaldelay[2] = 101;
             p.extsignaldelay[4] = -1;
         },
         false,
         {L + "Invalid 'Ext3 Signal Delay' Parameter : '101' (0 <= Delay < 100)",
          L + "Invalid 'Ext5 Signal Delay' Parameter : '-1' (0 <= Delay < 100)"}},
        {"own output limits crossed",
         [](MPCParameters& p) {
             p.intcvopmaxnew = 10.0;
             p.intcvopminnew = 20.0;
         },
         false,
         {L + "Invalid internal CV limits : CV Max '10.000000' is not above CV Min '20.000000'"}},
        {"own output limits equal",
         [](MPCParameters& p) { p.intcvopmaxnew = p.intcvopminnew = 20.0; },
         false,
         {L + "Invalid internal CV limits : CV Max '20.000000' is not above CV Min '20.000000'"}},
        {"own output limits crossed, models only",
         [](MPCParameters& p) { p.intcvopmaxnew = -1.0; },
         true,
         {}},
        // Limits from the plant cross as they may: the lower one wins.
        {"own output limits crossed while the plant's are used",
         [](MPCParameters& p) {
             p.intcvopmaxnew = 10.0;
             p.intcvopminnew = 20.0;
             // This flag alone makes the pair 10 and 20, refused in an earlier case, valid.
             p.useopccvlimits = true;
         },
         false,
         {}},
        {"pulse type 0",
         [](MPCParameters& p) { p.pulseouttype = 0; },
         false,
         {L + "Invalid 'PulseOutType' Parameter : '0' (Valid: 1, 2)"}},
        {"pulse type 2", [](MPCParameters& p) { p.pulseouttype = 2; }, false, {}},
        {"every scalar range in check order",
         [](MPCParameters& p) {
             // The twelve edits each break one range, so the validation has to run on after the
             // first error, log the lines in this order and report 12 in the summary.
             p.rlsdeadband = 1.5;
             p.pvintfilter = 0.95;
             p.spintfilter = 1.0;
             p.cvintfilter = -0.1;
             p.modelerrorfilter = 0.91;
             p.integralfactor = 1.1;
             p.normrate = 0.5;
             p.controlrate = 1.6;
             p.distgainfactor = 3.5;
             p.LearningStopOption = 2;
             // NaN compares false with every bound, so the range test has to ask whether the value
             // is inside: a test such as x <= 0 || x >= 1 would let it through.
             p.Learning_EndFactor = std::nan("");
             p.sendcvoutwhenoffline = 2;
         },
         false,
         {L + "Invalid Deadband : '1.500000' (0<DB<1)",
          L + "Invalid PV_filter : '0.950000' (valid range 0-0.9) ",
          L + "Invalid SP_filter : '1.000000' (valid range 0-0.99) ",
          L + "Invalid CV_filter : '-0.100000' (valid range 0-0.9) ",
          L + "Invalid ModelError_filter : '0.910000' (valid range 0-0.9) ",
          L + "Invalid Integrating Error Cancel Parameter : '1.100000' (0<= Param <=1)",
          L + "Invalid MPC_Norm_LR Parameter : '0.500000' (1.0< MPC_Norm_LR <=20.0)",
          L + "Invalid ControlRate Parameter : '1.600000' (0.5< ControlRate <1.5)",
          L + "Invalid DistGainFactor Parameter : '3.500000' (0<= DistGainFactor <=3.0)",
          L + "Invalid LearningStopOption Parameter : '2' (LearningStopOption = 0 or 1)",
          L + "Invalid Learning_EndFactor Parameter : 'nan' (0< Learning_EndFactor <1)",
          L + "Invalid 'Send_CV_OUT_WhenOffline' Parameter : '2' (Valid: 0, 1)"}},
    };
    for (const auto& c : cases)
    {
        MPCParameters set(3);
        c.change(set);
        // Created after the edit and anew for each case, so it holds the lines of this one
        // validation.
        ProgramLog log;
        const bool valid = set.Validate(c.modelsOnly);

        std::vector<LogLine> expected;
        for (const auto& text : c.errors)
            expected.push_back(Error(text));
        // Read back after the change, since some cases alter the loop number: for loop 65 the
        // summary names 65, not 3.
        const int loop = set.loop;
        expected.push_back(Info(c.errors.empty() ? Success(loop) : Failed(loop, static_cast<int>(c.errors.size()))));
        EXPECT_EQ(valid, c.errors.empty()) << c.what;
        // Comparing the whole list catches a missing, an extra and a misplaced line alike.
        EXPECT_EQ(log.Lines(), expected) << c.what;
    }
}

TEST(MPCParameters, CheckModelCountsWithoutTheSet)
{
    ProgramLog log;
    const MPCParameters set(9);
    // The values to check are passed in; the set gives the loop number for the prefix, and the
    // first argument picks the model's name, 4 being 'Ext4 Model'. Unlike Validate, this call logs
    // no summary line.
    EXPECT_EQ(set.CheckModel(0, 0.5, 8.0, 8.0, 1.0), 0);
    EXPECT_EQ(set.CheckModel(4, 2000.0, 8.0, 8.0, 1.0), 2);
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{
                               Error("QVL-LoopID[9]: Invalid UpdateRate : '2000.000000' (Valid: 0.1 - 1000.0)"),
                               Error("QVL-LoopID[9]: Number of updates per 'Ext4 Model' Tau below minimum: '0' "
                                     "(Valid: 3 - 60)"),
                           }));
}

TEST(MPCParameters, UpdateRateRangeIsShownToTheUser)
{
    ScriptedPrompter prompter;
    MPCParameters set(1);
    // The range shown follows from the limits of 3 and 60 updates: (8 + 8) / 60 = 0.27 s at least
    // and 8 / 3 = 2.67 s at most. The default 0.5 s lies inside, so the result is true, and a
    // message is shown all the same.
    EXPECT_TRUE(set.CheckUpdateRate(prompter));

    // An enabled Ext model whose estimates leave no interval for all models.
    set.model[3].deadtime = 200.0;
    // Ext3 now needs at least (200 + 10) / 60 = 3.5 s, but the default main model allows at most
    // 2.67 s, so no interval suits both.
    set.model[3].timeconstant = 10.0;
    set.extenabled[2] = true;
    EXPECT_FALSE(set.CheckUpdateRate(prompter));

    const auto shown = prompter.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Current Update Rate - Invalid for the estimates");
    EXPECT_EQ(shown[0].text, "Valid 'UpdateRate' for all models has range: [0.27s - 2.67s].\nCurrent Update Rate : 0.50s");
    EXPECT_EQ(shown[0].icon, PromptIcon::Warning);
    EXPECT_EQ(shown[1].caption, "Update Rate - Invalid");
    EXPECT_EQ(shown[1].text, "There is no valid 'UpdateRate' for all models!\nInvalid model estimates, please change "
                             "them.\nCurrent Update Rate = 0.50s");
    EXPECT_EQ(shown[1].icon, PromptIcon::Warning);
}

TEST(MPCParameters, ModelPropertyTakesOnlyDoubles)
{
    MPCParameters::ModelEstimate estimate;
    MPCParameters::ApplyModelProperty("deadtime", wxVariant(3.5), estimate);
    MPCParameters::ApplyModelProperty("slopeduration", wxVariant(2.25), estimate);
    // A wxVariant holding a long is ignored, not converted, so the time constant keeps its default
    // of 8. The name gain, on the next line, changes none of the fields either.
    MPCParameters::ApplyModelProperty("timeconstant", wxVariant(7L), estimate);
    MPCParameters::ApplyModelProperty("gain", wxVariant(1.0), estimate);
    EXPECT_EQ(estimate.deadtime, 3.5);
    EXPECT_EQ(estimate.slopeduration, 2.25);
    EXPECT_EQ(estimate.timeconstant, 8.0);
    EXPECT_EQ(estimate.delta, 10.0);
    EXPECT_EQ(estimate.deltapv, 10.0);
}
