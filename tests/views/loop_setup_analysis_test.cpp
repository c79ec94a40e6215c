// The advice of the process-case viewer's "Generate": the loop's tuning
// against the models of a case.
#include "../controller/LoopProbe.h"
#include "controller/ProcessCase.h"
#include "views/LoopSetupAnalysis.h"

#include <gtest/gtest.h>

namespace
{
// A loop that suits its case: update interval in the band, a long enough
// horizon, both rates in their bands and a mid-band gain.
LoopSetupInputs WellTuned()
{
    // At 0.5 s the dead time of 2 s is d = 4 updates and the time constant of 10 s is t = 20, so
    // the total T is 24 and the horizon of 30 clears it. The tests below change a few fields of
    // this baseline and expect texts with its numbers in them, so another value here means new
    // expected lines.
    LoopSetupInputs in;
    in.updateInterval = 0.5;
    in.laguerrePole = 0.25;
    in.controlRate = 1.0;
    in.normRate = 10.0;
    in.processType = 0;
    in.predictionHorizon = 30;
    in.main = {true, 2.0, 10.0, 1.5};
    return in;
}

// An enabled channel. The three numbers fill the aggregate in the order dead time, time constant,
// gain; all are doubles, so a swapped pair would still compile.
LoopSetupInputs::Model Channel(double deadTime, double tau, double gain)
{
    return {true, deadTime, tau, gain};
}

// The whole advice as one string, for tests that pin the order and completeness of the lines and
// not just a single verdict.
std::string Text(const LoopSetupInputs& in)
{
    return LoopSetupAnalysisText(in).utf8_string();
}

// The gain verdicts are the model group's second line (after the update
// interval's), then one per enabled channel.
std::string MainGainLine(const LoopSetupInputs& in)
{
    const LoopSetupMessages groups = AnalyseLoopSetup(in);
    // A loop stopped by a hard limit gets no gain verdict, so the second line is read only if it
    // exists. The placeholder makes a missing verdict readable in the failure message.
    return groups[5].size() > 1 ? groups[5][1].utf8_string() : std::string("(none)");
}

// A plain substring search: it says nothing about position or count. Callers add the line break to
// the part they look for where the end of the line matters.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Stands before the advice in the full text, which then has one line per message, each ended by a
// line break. It is shared by the tests that compare the complete text.
const std::string heading = "Overall tuning analysis summary:\n------------------------------------\n";
} // namespace

// The Laguerre pole at 0.25 and the disabled channels produce no line, so the five lines here are
// the complete text for a good loop. An extra remark on either would fail the comparison.
TEST(LoopSetupAnalysis, AWellTunedLoopGetsOnlyOkLines)
{
    EXPECT_EQ(Text(WellTuned()),
              heading + "- 'Prediction Horizon' (30) is OK! Recommended range: (above 24) updates\n"
                        "- 'Control Rate' (1.00) is OK.\n"
                        "- 'Scaling Rate' (10.00) is OK.\n"
                        "- 'Update Rate' (0.50) is OK.\n"
                        "- 'Gain' for main model (1.50) is OK. Good abs range for model gain (0.75-3.00)\n");
}

TEST(LoopSetupAnalysis, ABadlyTunedLoopGetsAdviceForEveryItemInGroupOrder)
{
    LoopSetupInputs in = WellTuned();
    in.updateInterval = 0.8; // d = 3, t = 13, T = 16; band 0.30 .. 0.67
    // Any pole other than the recommended one gets a line; at 0.25, as in the baseline, the item
    // is silent.
    in.laguerrePole = 0.3;
    // Far below T = 16. The range printed for this verdict runs from T to T + 20, hence 16 to 36.
    in.predictionHorizon = 4;
    in.controlRate = 1.2;
    in.normRate = 20.0;
    // Judged by its size, not its sign: 7 is above the band, and the message still prints the
    // value with its minus.
    in.main.gain = -7.0;
    // Misses on three counts. Its 4 s are 5 updates of 0.8 s against the main model's 3, which
    // gives the advised delay of 2 updates; 12 s is longer than the main 10 s, and the gain of 0.2
    // is low.
    in.ext[0] = Channel(4.0, 12.0, 0.2);
    // Only its dead time draws a remark among the dynamics, being shorter than the main model's.
    // The gain lines of both channels come before the dynamics of either, because gains share the
    // model group while each channel has a group of its own.
    in.ext[1] = Channel(1.0, 10.0, 0.5);
    EXPECT_EQ(Text(in),
              heading + "- 'Laguerre Pole' (0.300) has changed (OK for simulation ONLY)! Recommended value: 0.25\n"
                        "- 'Prediction Horizon' (4) is too low (super aggressive control)! Recommended range: (16 - 36) "
                        "updates\n"
                        "- 'Control Rate' (1.20) high (Control might be aggressive)! Recommended value: 1.0\n"
                        "- 'Scaling Rate' (20.00) is bit high. Model learning might be too fast! Recommended value: "
                        "5-15\n"
                        "- 'Update Rate' (0.80) is bit slow. Consider the 'Update Rate' to be in the range: (0.30 - "
                        "0.67) (s)\n"
                        "- 'Gain' for main model (-7.00) is high. Decrease CV signal range (or increase PV range).\n"
                        "- 'Gain' for Ext1 model (0.20) is low. Increase Ext1 signal range (or decrease PV range).\n"
                        "- 'Gain' for Ext2 model (0.50) is OK, but bit low. Good abs range for model gain "
                        "(0.75-3.00)\n"
                        "- 'Ext1' DT (4.00) is too long. Set Ext1 'Dead Time' to 2.00(s) and 'Ext1 delay' to 2 "
                        "updates.\n"
                        "- 'Ext1' model 'Tau' (12.00) is bit long. Set 'Ext1 Time Constant' close to 10.00 (s).\n"
                        "- 'Ext2' DT (1.00) is shorter than main model. Ext2 cancelation can't be perfect.\n");
}

// A self-regulating loop is fine from T = 24 with no upper end, while an integrating loop is also
// told when its horizon is too long. The printed upper end depends on the verdict: T + 20 = 44 for
// the horizon that is far too low, T + 25 = 49 for the one that is merely low.
TEST(LoopSetupAnalysis, HorizonIsJudgedAgainstDeadTimeAndTotal)
{
    struct Case
    {
        // 0 is self-regulating, 1 is integrating.
        int processType;
        int horizon;
        std::string line;
    };
    for (const Case& c :
         {Case{0, 6,
               "- 'Prediction Horizon' (6) is too low (super aggressive control)! Recommended range: (24 - 44) updates"},
          Case{0, 20, "- 'Prediction Horizon' (20) is low (aggressive control)! Recommended range: (24 - 49) updates"},
          Case{0, 24, "- 'Prediction Horizon' (24) is OK! Recommended range: (above 24) updates"},
          // An integrating loop is recommended its band, T + 4 to T + 7 at
          // a dead time of four updates.
          Case{1, 6,
               "- 'Prediction Horizon' (6) is too low (super aggressive control)! Recommended range: (28 - 31) updates"},
          Case{1, 24, "- 'Prediction Horizon' (24) is low (aggressive control)! Recommended range: (28 - 31) updates"},
          Case{1, 27, "- 'Prediction Horizon' (27) is low (aggressive control)! Recommended range: (28 - 31) updates"},
          Case{1, 28, "- 'Prediction Horizon' (28) is OK! Recommended range: (28 - 31) updates"},
          Case{1, 31, "- 'Prediction Horizon' (31) is OK! Recommended range: (28 - 31) updates"},
          Case{1, 32,
               "- 'Prediction Horizon' (32) is high (slow load rejection)! Recommended range: (28 - 31) updates"},
          Case{1, 60,
               "- 'Prediction Horizon' (60) is high (slow load rejection)! Recommended range: (28 - 31) updates"}})
    {
        LoopSetupInputs in = WellTuned();
        in.processType = c.processType;
        in.predictionHorizon = c.horizon;
        const LoopSetupMessages groups = AnalyseLoopSetup(in);
        // Exactly one verdict per horizon: the bands must not overlap, and the line is read by
        // index next.
        ASSERT_EQ(groups[2].size(), 1u);
        EXPECT_EQ(groups[2][0].utf8_string(), c.line);
    }
}

// Each case breaks one hard rule and expects its refusal, with no gain, interval or channel advice
// after it. The limits are an interval of at least 0.1 s, a time constant of at least three
// updates, and a total of at most 60 updates.
TEST(LoopSetupAnalysis, HardLimitsOfTheUpdateIntervalStopTheModelChecks)
{
    struct Case
    {
        const char* what;
        double interval, deadTime, tau;
        bool dist;
        std::string line;
    };
    // In the second case 1 s is only 2 updates of 0.5 s, and three would need the 1.5 s named in
    // the message. In the third, 10 + 51 updates of 1 s make 61, one too many.
    for (const Case& c : {
             Case{"too fast", 0.09, 2.0, 10.0, false,
                  "Update Rate=0.090000(s) is too fast (Fastest Update Rate = 0.1s)."},
             Case{"tau under three updates", 0.5, 2.0, 1.0, false,
                  "Main Model TAU=1.000000 is too short! Minimum Valid TAU for the Update rate of 0.500000 should be "
                  "1.500000(s)"},
             Case{"T = 61", 1.0, 10.0, 51.0, false,
                  "Update Rate (1.000000) is too fast for the Main model. Fastest Update Rate could be: 3.000000(s)"},
             Case{"dist with learning", 0.5, 2.0, 10.0, true,
                  "-Error:'Dist Enabled' can't be true while 'Master learning' and 'Use learning model' are enabled!"},
         })
    {
        LoopSetupInputs in = WellTuned();
        in.updateInterval = c.interval;
        in.main.deadTime = c.deadTime;
        in.main.tau = c.tau;
        // The refusal needs all three switches on together, so they are set as one; in the other
        // cases all are off and cannot be the reason for stopping.
        in.distEnabled = in.learningEnabled = in.useLearningModel = c.dist;
        in.ext[0] = Channel(9.0, 1.0, 9.0); // would give advice if the checks went on
        const std::string text = Text(in);
        EXPECT_TRUE(Has(text, c.line + "\n")) << c.what << "\n" << text;
        EXPECT_FALSE(Has(text, "'Gain'")) << c.what;
        // The quoted name followed by a bracket occurs only in the band advice. The refusals write
        // Update Rate without quotes, so they do not trip this check.
        EXPECT_FALSE(Has(text, "'Update Rate' (")) << c.what;
        EXPECT_FALSE(Has(text, "Ext1")) << c.what;
        // The tuning items are judged all the same.
        EXPECT_TRUE(Has(text, "'Prediction Horizon'")) << c.what;
        // These items depend on the loop's own settings, so a refused interval must not silence
        // them.
        EXPECT_TRUE(Has(text, "'Control Rate'")) << c.what;
        EXPECT_TRUE(Has(text, "'Scaling Rate'")) << c.what;
    }
}

// The counterpart of the refusals above: the same limits approached from the permitted side. A
// gain line in the text is the sign that the model checks went on.
TEST(LoopSetupAnalysis, JustInsideTheHardLimitsTheModelsAreJudged)
{
    LoopSetupInputs atSixty = WellTuned();
    atSixty.updateInterval = 1.0;
    atSixty.main.deadTime = 10.0;
    atSixty.main.tau = 50.0; // T = 60
    atSixty.predictionHorizon = 60;
    // 60 updates are accepted but still count as fast: passing the hard limit does not put the
    // interval inside the recommended band.
    EXPECT_TRUE(Has(Text(atSixty), "- 'Update Rate' (1.00) is bit fast."));
    EXPECT_TRUE(Has(Text(atSixty), "'Gain' for main model"));

    LoopSetupInputs threeUpdates = WellTuned();
    // 1.25 s is 2.5 updates, which counts as 3 and so just passes. The time constant is judged in
    // whole updates, not in seconds against 1.5 s.
    threeUpdates.main.tau = 1.25; // t = 3 at 0.5 s
    EXPECT_TRUE(Has(Text(threeUpdates), "'Gain' for main model"));

    // Each one of the three switches alone is no error.
    for (int off = 0; off < 3; ++off)
    {
        // Two switches are on in each pass and one is off: with off = 0 the two learning switches
        // stay on without the disturbance model, and the interval is judged as usual.
        LoopSetupInputs in = WellTuned();
        in.distEnabled = off != 0;
        in.learningEnabled = off != 1;
        in.useLearningModel = off != 2;
        EXPECT_TRUE(Has(Text(in), "- 'Update Rate' (0.50) is OK.\n")) << off;
    }
}

TEST(LoopSetupAnalysis, ADeadTimeLongAgainstTheTimeConstantLeavesNoIntervalInTheBand)
{
    // The ends of the band fit (20 + 10) / 40 = 0.75 s and 10 / 15 = 0.67 s, so the lower one lies
    // above the upper. At 0.7 s both verdicts would apply and the fast one wins, which makes the
    // order of the two comparisons matter. At 0.5 s the total is 40 + 20 = 60 updates, the most
    // the hard limit lets through.
    struct Case
    {
        double interval;
        std::string line;
    };
    // Dead time 20 s, time constant 10 s: fast below 0.75 s, slow above 0.67 s.
    for (const Case& c : {Case{0.5, "- 'Update Rate' (0.50) is bit fast. Consider the 'Update Rate' to be in the range: "
                                    "(0.75 - 0.67) (s)"},
                          Case{0.7, "- 'Update Rate' (0.70) is bit fast. Consider the 'Update Rate' to be in the range: "
                                    "(0.75 - 0.67) (s)"},
                          Case{1.0, "- 'Update Rate' (1.00) is bit slow. Consider the 'Update Rate' to be in the range: "
                                    "(0.75 - 0.67) (s)"}})
    {
        LoopSetupInputs in = WellTuned();
        in.main.deadTime = 20.0;
        in.main.tau = 10.0;
        in.updateInterval = c.interval;
        const LoopSetupMessages groups = AnalyseLoopSetup(in);
        ASSERT_FALSE(groups[5].empty()) << c.interval;
        EXPECT_EQ(groups[5][0].utf8_string(), c.line);
    }
}

// The band is 0.75 to 3.00, with a tolerated margin down to half its lower end, 0.375, and up to
// twice its upper end, 6. Each of these four limits still belongs to the milder verdict, and
// negative gains are judged by their size. The main model and a channel share the limits but name
// different signals to rescale.
TEST(LoopSetupAnalysis, SelfRegulatingGainBands)
{
    struct Case
    {
        double gain;
        std::string main, ext3;
    };
    for (const Case& c : {
             Case{0.3, "- 'Gain' for main model (0.30) is low. Increase CV signal range (or decrease PV range).",
                  "- 'Gain' for Ext3 model (0.30) is low. Increase Ext3 signal range (or decrease PV range)."},
             Case{0.375, "- 'Gain' for main model (0.38) is OK, but bit low. Good abs range for model gain (0.75-3.00)",
                  "- 'Gain' for Ext3 model (0.38) is OK, but bit low. Good abs range for model gain (0.75-3.00)"},
             Case{0.75, "- 'Gain' for main model (0.75) is OK. Good abs range for model gain (0.75-3.00)",
                  "- 'Gain' for Ext3 model (0.75) is OK. Good abs range for model gain (0.75-3.00)"},
             Case{-3.0, "- 'Gain' for main model (-3.00) is OK. Good abs range for model gain (0.75-3.00)",
                  "- 'Gain' for Ext3 model (-3.00) is OK. Good abs range for model gain (0.75-3.00)"},
             Case{6.0, "- 'Gain' for main model (6.00) is OK, but bit high. Good abs range for model gain (0.75-3.00)",
                  "- 'Gain' for Ext3 model (6.00) is OK, but bit high. Good abs range for model gain (0.75-3.00)"},
             Case{-7.0, "- 'Gain' for main model (-7.00) is high. Decrease CV signal range (or increase PV range).",
                  "- 'Gain' for Ext3 model (-7.00) is high. Decrease Ext3 signal range (or increase PV range)."},
         })
    {
        LoopSetupInputs in = WellTuned();
        in.main.gain = c.gain;
        // The dynamics equal the main model's, so only the gain varies between cases.
        in.ext[2] = Channel(2.0, 10.0, c.gain);
        const LoopSetupMessages groups = AnalyseLoopSetup(in);
        // The interval's line, the main gain and the one enabled channel's gain; disabled channels
        // add nothing.
        ASSERT_EQ(groups[5].size(), 3u) << c.gain;
        EXPECT_EQ(groups[5][1].utf8_string(), c.main);
        EXPECT_EQ(groups[5][2].utf8_string(), c.ext3);
    }
}

// Same scheme as for self-regulating gains with a band of 0.03 to 0.12: tolerated from 0.015 to
// 0.24. These gains are small, so they are printed with four decimals, and the advice for a high
// one also points to the slope.
TEST(LoopSetupAnalysis, IntegratingGainBands)
{
    struct Case
    {
        double gain;
        std::string main, ext5;
    };
    for (const Case& c : {
             Case{0.0149, "- 'Gain' for main model (0.0149) is low. Increase CV signal range (or decrease PV range).",
                  "- 'Gain' for Ext5 model (0.0149) is low. Increase Ext5 signal range (or decrease PV range)."},
             Case{0.015,
                  "- 'Gain' for main model (0.0150) is OK, but bit low. Good abs range for model gain (0.03-0.12)",
                  "- 'Gain' for Ext5 model (0.0150) is OK, but bit low. Good abs range for model gain (0.03-0.12)"},
             Case{0.03, "- 'Gain' for main model (0.0300) is OK. Good abs range for model gain (0.03-0.12)",
                  "- 'Gain' for Ext5 model (0.0300) is OK. Good abs range for model gain (0.03-0.12)"},
             Case{0.12, "- 'Gain' for main model (0.1200) is OK. Good abs range for model gain (0.03-0.12)",
                  "- 'Gain' for Ext5 model (0.1200) is OK. Good abs range for model gain (0.03-0.12)"},
             Case{0.24,
                  "- 'Gain' for main model (0.2400) is OK, but bit high. Good abs range for model gain (0.03-0.12)",
                  "- 'Gain' for Ext5 model (0.2400) is OK, but bit high. Good abs range for model gain (0.03-0.12)"},
             Case{-0.25,
                  "- 'Gain' for main model (-0.2500) is high. Check the Slope or decrease CV range/increase PV range.",
                  "- 'Gain' for Ext5 model (-0.2500) is high. Check the Slope or decrease Ext5/increase PV range."},
         })
    {
        LoopSetupInputs in = WellTuned();
        // The process type alone selects the band and the wording; the baseline's gain of 1.5
        // would be far too high here, so the main gain is replaced as well.
        in.processType = 1;
        in.main.gain = c.gain;
        in.ext[4] = Channel(2.0, 10.0, c.gain);
        const LoopSetupMessages groups = AnalyseLoopSetup(in);
        ASSERT_EQ(groups[5].size(), 3u) << c.gain;
        EXPECT_EQ(groups[5][1].utf8_string(), c.main);
        EXPECT_EQ(groups[5][2].utf8_string(), c.ext5);
    }
}

// A dead time passes from 2 / 1.1 = 1.82 s up to 2 + 0.5 = 2.5 s, a time constant from 9 s up to
// 10.5 s. A dead time that is too long still lets the time constant be judged, so 3.6 s with 9.5 s
// gives two lines. One that is too short ends the checks: the 30 s beside 1.5 s gets no remark.
TEST(LoopSetupAnalysis, ChannelDynamicsAgainstTheMainModel)
{
    // Main model: dead time 2 s, time constant 10 s, interval 0.5 s.
    struct Case
    {
        // Counted from 0, while the messages count from 1: channel 2 is Ext3.
        std::size_t channel;
        double deadTime, tau;
        std::vector<std::string> lines;
    };
    for (const Case& c : {
             // Each boundary itself is still fine.
             Case{0, 2.0 + 0.5, 10.0 + 0.5, {"- 'Ext1' model estimates (DT=2.50; Tau=10.50) - OK."}},
             Case{1, 2.0 / 1.1, 0.9 * 10.0, {"- 'Ext2' model estimates (DT=1.82; Tau=9.00) - OK."}},
             Case{2,
                  3.6,
                  9.5,
                  {"- 'Ext3' DT (3.60) is too long. Set Ext3 'Dead Time' to 2.00(s) and 'Ext3 delay' to 3 updates.",
                   "- 'Ext3' model estimates (DT=3.60; Tau=9.50) - OK."}},
             Case{2, 1.5, 30.0, {"- 'Ext3' DT (1.50) is shorter than main model. Ext3 cancelation can't be perfect."}},
             Case{0, 2.0, 5.0, {"- 'Ext1' model 'Tau' (5.00) is bit short. Set 'Ext1 Time Constant' close to 10.00 (s)."}},
             Case{3, 2.0, 5.0, {"- 'Ext4' model 'Tau' (5.00) is bit short. Set 'Ext4 Tau' close to 10.00 (s)."}},
             Case{4, 2.0, 11.0, {"- 'Ext5' model 'Tau' (11.00) is bit long. Set 'Ext5 Time Constant' close to 10.00 (s)."}},
         })
    {
        LoopSetupInputs in = WellTuned();
        in.ext[c.channel] = Channel(c.deadTime, c.tau, 1.0);
        const LoopSetupMessages groups = AnalyseLoopSetup(in);
        std::vector<std::string> lines;
        // Each channel has its own group after the six for tuning and model, so Ext1 is group 6
        // and Ext5 group 10. The whole list is compared, so an unexpected extra line fails too.
        for (const wxString& line : groups[6 + c.channel])
            lines.push_back(line.utf8_string());
        EXPECT_EQ(lines, c.lines) << "Ext" << c.channel + 1;
    }
}

TEST(LoopSetupAnalysis, ADisabledChannelSaysNothingWhateverItsValues)
{
    LoopSetupInputs in = WellTuned();
    // Every number here would draw advice on an enabled channel. Comparing complete texts shows
    // that none leaks into any group.
    in.ext[1] = {false, 50.0, 0.1, 99.0};
    EXPECT_EQ(Text(in), Text(WellTuned()));
}

TEST(LoopSetupAnalysis, TheLoopGivesItsTuningAndTheCaseItsModels)
{
    // The values differ from field to field, so two tuning numbers swapped while copying would
    // show up below.
    LoopProbe loop(3, nullptr, "Feed");
    loop.MPC.updateinterval = 0.5;
    loop.MPC.laguerrepole = 0.3;
    loop.MPC.controlrate = 0.9;
    loop.MPC.normrate = 12.0;
    loop.MPC.typeofprocess = 1;
    loop.MPC.predictionhorizon = 40;
    loop.MPC.distenabled = true;
    loop.MPC.enablelearning = true;
    loop.MPC.uselearningmodel = false;
    loop.MPC.model[0].deadtime = 99.0; // the loop's own estimates are not what is judged
    ProcessCase shown;
    shown.models[0].deadtime = 2.0;
    shown.models[0].tau = 10.0;
    shown.models[0].gain = 0.05;
    // The switches count channels from 0, but the models start with the main one: extEnabled[3]
    // belongs to models[4], and both end up in ext[3].
    shown.extEnabled[3] = true;
    shown.models[4].deadtime = 2.5;
    shown.models[4].tau = 9.0;
    shown.models[4].gain = 0.07;

    const LoopSetupInputs in = LoopSetupInputs::FromLoop(loop, shown);
    EXPECT_EQ(in.updateInterval, 0.5);
    EXPECT_EQ(in.laguerrePole, 0.3);
    EXPECT_EQ(in.controlRate, 0.9);
    EXPECT_EQ(in.normRate, 12.0);
    EXPECT_EQ(in.processType, 1);
    EXPECT_EQ(in.predictionHorizon, 40);
    EXPECT_TRUE(in.distEnabled);
    EXPECT_TRUE(in.learningEnabled);
    EXPECT_FALSE(in.useLearningModel);
    EXPECT_EQ(in.main.deadTime, 2.0);
    EXPECT_EQ(in.main.tau, 10.0);
    EXPECT_EQ(in.main.gain, 0.05);
    EXPECT_FALSE(in.ext[0].enabled);
    EXPECT_TRUE(in.ext[3].enabled);
    EXPECT_EQ(in.ext[3].deadTime, 2.5);
    EXPECT_EQ(in.ext[3].tau, 9.0);
    EXPECT_EQ(in.ext[3].gain, 0.07);
    // Needs the copied parts together: type 1 selects the integrating band that 0.05 lies in, and
    // the learning model being off avoids the refusal that would leave no gain line.
    EXPECT_EQ(MainGainLine(in), "- 'Gain' for main model (0.0500) is OK. Good abs range for model gain (0.03-0.12)");
}
