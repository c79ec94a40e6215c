// The two reports as the user sees them, opened by their Show functions.
#include "../controller/LoopProbe.h"
#include "ReportDialogHook.h"
#include "SimulatorFixture.h"
#include "views/ui/ReportWriter.h"
#include "views/ui/TuningReports.h"

namespace
{
// Opens the tuning analysis and the simulator summary in their real dialogs and reads back the
// title, the text and its styles. A ReportDialogHook must exist before the Show function is
// called, because its callback holds the checks that run on the open dialog. The count in
// hook.shown is tested afterwards: without it, a dialog that never opened would leave those checks
// unrun and the test would still pass. Loops for the tuning report start from TuneWell and are
// then changed where a test needs it.
struct TuningReportsTest : WindowFixture
{
    TuningReportsTest() { frame->Show(); }

    // A loop that suits a process of dead time 2 s and time constant 10 s.
    static void TuneWell(LoopProbe& loop)
    {
        loop.MPC.updateinterval = 0.5;
        loop.MPC.typeofprocess = 0;
        loop.MPC.model[0].deadtime = 2.0;
        loop.MPC.model[0].timeconstant = 10.0;
        loop.MPC.laguerrepole = 0.25;
        loop.MPC.predictionhorizon = 30;
        loop.MPC.controlrate = 1.0;
        loop.MPC.normrate = 10.0;
        // The optional items are switched off by hand, so the tests do not depend on the
        // controller's defaults.
        loop.MPC.extenabled.fill(false);
        loop.MPC.distenabled = false;
        loop.MPC.enablelearning = false;
        loop.MPC.uselearningmodel = false;
        loop.MPC.usesavedmodel = false;
        loop.MPC.pvintfilter = loop.MPC.spintfilter = loop.MPC.cvintfilter = loop.MPC.modelerrorfilter = 0.0;
        loop.MPC.extsignaldelay.fill(0);
        loop.m_gainSign = 1.0;
        loop.m_controlGain[0] = 1.5;
    }

    // The value of `line` is bold red, its label plain in the normal colour.
    static void ExpectLabelAndValueStyles(wxRichTextCtrl& text, const wxString& label, const wxString& value)
    {
        // Label and value are looked up as one string, so the same value behind another label does
        // not match.
        const long at = PositionOf(text, label + value);
        // ASSERT leaves only this helper, before a negative position reaches StyleAt; the caller's
        // other checks still run.
        ASSERT_GE(at, 0) << label.utf8_string() << value.utf8_string();
        const TextStyle labelStyle = StyleAt(text, at + 1);
        // One character into the value: the label "Pred. Horizon" with its tab, colon and space is
        // 16 long, so its value is read 17 past the start.
        const TextStyle valueStyle = StyleAt(text, at + static_cast<long>(label.length()) + 1);
        EXPECT_EQ(Rgb(labelStyle.colour), Rgb(ReportLabelColour()));
        EXPECT_FALSE(labelStyle.bold);
        EXPECT_EQ(Rgb(valueStyle.colour), Rgb(ReportValueColour()));
        EXPECT_TRUE(valueStyle.bold);
    }
};
} // namespace

TEST_F(TuningReportsTest, AWellTunedLoopReadsOkUnderTheHeading)
{
    LoopProbe loop(2, nullptr, "Reactor temp");
    TuneWell(loop);
    ReportDialogHook hook("tuning_analysis_well.png", [](RichTextDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Loop 2 (Reactor temp) - Tuning Analysis");
        wxRichTextCtrl& text = *dialog.GetRichTextCtrl();
        const wxString value = text.GetValue();
        EXPECT_TRUE(value.StartsWith("QVL Tuning Summary\n\n")) << value.utf8_string();
        const TextStyle heading = StyleAt(text, 1);
        EXPECT_TRUE(heading.bold);
        EXPECT_TRUE(heading.underlined);
        ExpectLabelAndValueStyles(text, "Update Rate\t: ", "0.5(s) - OK (DT=4;Tau=20;Total=24 updates)");
        ExpectLabelAndValueStyles(text, "Pred. Horizon\t: ", "30 - OK");
        // The line break in the search text shows that nothing, such as a verdict, follows the
        // gain.
        EXPECT_NE(value.find("Main Model\t: DT=2.0; Tau=10.0; Gain=1.5\n"), wxString::npos);
        EXPECT_NE(value.find("QVL Ctrl Rate\t: 1.00 - OK\n"), wxString::npos);
        EXPECT_NE(value.find("Use saved model\t: No"), wxString::npos);
        // TuneWell sets the pole to exactly 0.25, which gets no line.
        EXPECT_EQ(value.find("Laguerre Pole"), wxString::npos);
        // The lines are bulleted.
        wxRichTextAttr attr;
        text.GetStyle(PositionOf(text, "Update Rate") + 1, attr);
        EXPECT_TRUE(attr.HasBulletStyle());
        EXPECT_GT(attr.GetLeftIndent(), 0);
        EXPECT_GE(dialog.GetSize().x, 480);
    });
    ShowTuningAnalysis(frame, &loop);
    EXPECT_EQ(hook.shown, 1);
}

TEST_F(TuningReportsTest, ABadlyTunedLoopShowsItsVerdicts)
{
    LoopProbe loop(3, nullptr, "Drum level");
    TuneWell(loop);
    loop.MPC.typeofprocess = 1;
    // 2.5 / 0.5 gives 5 updates; with the 4 of the dead time the total is 9, which is bit slow.
    loop.MPC.model[0].timeconstant = 2.5;
    // No longer than the dead time of 4 updates, so the verdict is ERROR.
    loop.MPC.predictionhorizon = 4;
    loop.MPC.laguerrepole = 0.3;
    loop.MPC.controlrate = 1.4;
    loop.MPC.normrate = 3.0;
    loop.MPC.enablelearning = true;
    loop.MPC.uselearningmodel = true;
    // Ext1 is index 0 in extenabled but index 1 in model, m_extSign and m_controlGain; the entries
    // must belong together to give the line checked below.
    loop.MPC.extenabled[0] = true;
    loop.MPC.model[1].deadtime = 1.0;
    loop.MPC.model[1].timeconstant = 3.0;
    loop.m_controlGain[0] = 0.05;
    loop.m_extSign[1] = 1.0;
    loop.m_controlGain[1] = 0.02;
    loop.m_caseId = 7;
    // Index 0 is the PV; its OFF line also needs enablelearning, set above.
    loop.m_outsideLearningRange[0] = true;
    ReportDialogHook hook("tuning_analysis_bad.png", [](RichTextDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Loop 3 (Drum level) - Tuning Analysis");
        wxRichTextCtrl& text = *dialog.GetRichTextCtrl();
        ExpectLabelAndValueStyles(text, "Update Rate\t: ", "0.5(s) - bit slow (DT=4;Tau=5;Total=9 updates)");
        ExpectLabelAndValueStyles(text, "Pred. Horizon\t: ", "4 - ERROR (You have to increase PH to above 6)");
        ExpectLabelAndValueStyles(text, "QVL Ctrl Rate\t: ", "1.40 - high (Control might be aggressive)");
        ExpectLabelAndValueStyles(text, "QVL Norm. Rate\t: ", "3.00 - bit small (Model learning might be too slow!)");
        ExpectLabelAndValueStyles(text, "Laguerre Pole\t: ", "0.30 (Must be 0.25)");
        // The report lines have two tabs after this label, the dialog only one; the same goes for
        // Case ID.
        ExpectLabelAndValueStyles(text, "Ext1 Model\t: ", "Enabled; DT=1.0; Tau=3.0; Gain=0.020");
        ExpectLabelAndValueStyles(text, "Case ID\t: ", "7");
        ExpectLabelAndValueStyles(text, "Learning Main \t: ", "OFF (PV is not within ID limits)");
        // Widened beyond its least width so that the long verdicts do not wrap.
        EXPECT_GT(text.GetSize().x, 480);
    });
    ShowTuningAnalysis(frame, &loop);
    EXPECT_EQ(hook.shown, 1);
}

TEST_F(TuningReportsTest, WithoutALoopTheTuningReportSaysSoUnderItsHeading)
{
    ReportDialogHook hook("tuning_analysis_no_controller.png", [](RichTextDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "No controller");
        // The message takes the place of the lines, and the heading stays.
        EXPECT_EQ(dialog.GetRichTextCtrl()->GetValue(), "QVL Tuning Summary\n\nThere is no active controller\n");
    });
    ShowTuningAnalysis(frame, nullptr);
    EXPECT_EQ(hook.shown, 1);
}

TEST_F(TuningReportsTest, TheSimulatorSummaryShowsTheSimulatedProcess)
{
    SimulatorFixture fixture(2);
    fixture.Configure(2, [](SimLoopSettings& s) {
        s.updateRate = 0.2;
        s.processType = 0;
        s.noise = 0.5;
        s.spTracking = true;
        // The first three values are gain, dead time and time constant, as the expected text
        // shows; the last two do not appear in the summary.
        s.main = {1.8, 5.0, 15.0, 0.1, 0.8};
        s.ext[0].enabled = true;
        // The cast assigns only the SimChannelParams part, so the enabled flag set just before is
        // kept.
        static_cast<SimChannelParams&>(s.ext[0]) = {-0.6, 6.0, 20.0, 0.1, 0.8};
        s.ext[2].enabled = false;
    });
    // The controller's number picks the simulated loop, so it must match the loop configured
    // above.
    ControllerGeneric loop("QVL", 2, "Column top");
    ReportDialogHook hook("simulator_summary.png", [](RichTextDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Simulator Loop 2 (Column top) - Setup Summary");
        wxRichTextCtrl& text = *dialog.GetRichTextCtrl();
        // The whole text is compared: it has no heading, and the disabled Ext3 has no line.
        EXPECT_EQ(text.GetValue(), "Update Rate\t: 0.20 s - OK\n"
                                   "Process Type\t: First Order; Self-Regulating\n"
                                   "Noise\t: 0.50 % - OK\n"
                                   "SP Tracking\t: Yes\n"
                                   "Main Model\t: DT= 5.00 s; Tau=15.00 s; Gain=1.800\n"
                                   "Ext1 Model\t: DT= 6.00 s; Tau=20.00 s; Gain=-0.600\n");
        ExpectLabelAndValueStyles(text, "Update Rate\t: ", "0.20 s - OK");
        ExpectLabelAndValueStyles(text, "Ext1 Model\t: ", "DT= 6.00 s; Tau=20.00 s; Gain=-0.600");
        wxRichTextAttr attr;
        text.GetStyle(2, attr);
        EXPECT_FALSE(attr.HasBulletStyle());
    });
    ShowSimulatorSummary(frame, &fixture.simulator(), &loop);
    EXPECT_EQ(hook.shown, 1);
}

TEST_F(TuningReportsTest, TheSimulatorSummaryOfALoopTheSimulatorLacks)
{
    SimulatorFixture fixture(1);
    // The simulator has one loop, so number 4 has no counterpart; the title still names the
    // controller.
    ControllerGeneric loop("QVL", 4, "Spare");
    ReportDialogHook hook("simulator_summary_no_loop.png", [](RichTextDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Simulator Loop 4 (Spare) - Setup Summary");
        EXPECT_EQ(dialog.GetRichTextCtrl()->GetValue(), "The simulator has no loop 4.\n");
    });
    ShowSimulatorSummary(frame, &fixture.simulator(), &loop);
    EXPECT_EQ(hook.shown, 1);
}
