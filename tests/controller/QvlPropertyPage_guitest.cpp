// The property page of a "QVL" loop in a real grid.
#include "../widgets/WindowShots.h"
#include "LoopFixture.h"
#include "controller/TuningRanges.h"
#include "controller/ui/LoopPropertyPage.h"
#include "core/AppContext.h"
#include "core/ui/GridSpinEditor.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

namespace {

// The position is the model number: 0 for the main model, 1 to 5 for the external channels. The
// tests rely on this order and add a dot and a key to reach a sub-row.
const char* const modelRows[] = {"modelcv", "modelext1", "modelext2", "modelext3", "modelext4", "modelext5"};

// Gives each test an empty grid in a shown frame. A test sets up a loop, fills the grid from it
// and then reads labels, limits, flags and values back from the rows.
class QvlPropertyPage : public LoopFixture
{
protected:
    QvlPropertyPage()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Loop properties");
        grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER);
        frame->SetClientSize(460, 1180);
        frame->Show();
    }
    // The grid is a child of the frame and goes with it, so it is not deleted here. This runs
    // before the base fixture is torn down.
    ~QvlPropertyPage() override { frame->Destroy(); }

    // A loop whose live signals have the given ranges (minimum 0).
    LoopProbe& LoopWithRanges(double pv, double sp, double cvIn, double cvOut)
    {
        LoopProbe& loop = AddProbe(4);
        // In signal order: the four given maxima, then 10 to 50 for Ext1 to Ext5. The loop below
        // indexes this array up to signalCount, so a further signal needs an entry here.
        const double maxima[] = {pv, sp, cvIn, cvOut, 10, 20, 30, 40, 50};
        for (int i = 0; i < signalCount; ++i)
        {
            loop.m_liveSignals[static_cast<std::size_t>(i)].minimum = 0.0;
            loop.m_liveSignals[static_cast<std::size_t>(i)].maximum = maxima[i];
            // With a minimum of 0, the range equals the maximum.
            loop.m_liveSignals[static_cast<std::size_t>(i)].range = maxima[i];
        }
        return loop;
    }
    wxPGProperty* Row(const wxString& name)
    {
        wxPGProperty* row = grid->GetPropertyByName(name);
        // Reports a missing row by name but still returns null, so a caller that chains a call
        // onto the result needs the row to exist.
        EXPECT_NE(row, nullptr) << name;
        return row;
    }
    double Attribute(const wxString& name, const wxString& attribute)
    {
        return Row(name)->GetAttribute(attribute).GetDouble();
    }
    void SaveScreenshot(const char* file)
    {
        Settle();
        EXPECT_TRUE(CaptureClient(grid).SaveFile(file, wxBITMAP_TYPE_PNG));
    }

    wxFrame* frame;
    wxPropertyGrid* grid;
};

} // namespace

TEST_F(QvlPropertyPage, RowsCategoriesAndLimits)
{
    // The differing maxima show which signal a row takes its limits from: a limit of 20 can come
    // from SP but not from CV_In, which has 50.
    LoopProbe& loop = LoopWithRanges(100, 20, 50, 100);
    // Entry i stands for external channel i + 1, so Ext2 and Ext4 are enabled here, the models 2
    // and 4.
    loop.MPC_Temp.extenabled = {false, true, false, true, false};
    loop.MPC_Temp.modelnumberforlearning = 4;
    loop.m_caseId = 7;
    // Passed as the base type, so the QVL rows must come from the loop's actual type.
    FillPropertyGrid(static_cast<ControllerGeneric&>(loop), grid);
    EXPECT_EQ(loop.GetPropertyGrid(), grid);

    std::vector<std::string> categories;
    for (auto it = grid->GetIterator(wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it)
        categories.push_back((*it)->GetLabel().utf8_string());
    EXPECT_EQ(categories, (std::vector<std::string>{"QVL", "Advanced Tuning", "Output Limits",
                                                     "Process Estimates (Models)", "Unmeasured Disturbance",
                                                     "Learning", "Unclassified"}));
    // Rows after the basic two belong to the loop's own category.
    EXPECT_EQ(Row("updateinterval")->GetParent()->GetLabel(), "QVL");
    EXPECT_EQ(Row("caseid")->GetParent()->GetLabel(), "QVL");

    EXPECT_EQ(Row("updateinterval")->GetLabel(), "Update Rate (s)");
    EXPECT_EQ(Row("updateinterval")->GetValue().GetDouble(), 0.5);
    EXPECT_EQ(Attribute("updateinterval", "Min"), 0.1);
    EXPECT_EQ(Attribute("updateinterval", "Max"), 1000.0);
    EXPECT_EQ(Row("updateinterval")->GetAttribute("Precision").GetLong(), 2);
    EXPECT_EQ(Attribute("updateinterval", "Step"), 0.1);
    EXPECT_EQ(Row("updateinterval")->GetEditorClass(), GridSpinEditor());
    EXPECT_EQ(Row("ext2enabled")->GetHelpString(),
              "Enable/Disable External 2 Signal (and press'Deploy').\nWhen enabled, Process estimates should be "
              "entered.\nModel is loaded based on estimates and used in control.");
    EXPECT_TRUE(Row("ext2enabled")->GetValue().GetBool());
    EXPECT_EQ(Row("typeofprocess")->GetValueAsString(), "Self - Regulating");
    EXPECT_EQ(Row("caseid")->GetValue().GetLong(), 7);
    EXPECT_FALSE(Row("caseid")->IsEnabled());
    // The pole can be edited only in simulation mode, so the expectation follows the mode the
    // tests run in.
    EXPECT_EQ(Row("laguerrepole")->IsEnabled(), AppContext::Get()->IsSimulationMode());
    EXPECT_EQ(Attribute("laguerrepole", "Step"), 0.05);
    // The default CV dead time of 8 s is 16 updates: the loop takes a
    // horizon of 19 and more.
    EXPECT_EQ(Row("predictionhorizon")->GetAttribute("Min").GetLong(), 19);
    EXPECT_EQ(Row("predictionhorizon")->GetAttribute("Max").GetLong(), 100);

    // CV_Out bounds the output limits, CV_In's range makes their step.
    for (const char* limit : {"cvopmax", "cvopmin"})
    {
        EXPECT_EQ(Attribute(limit, "Min"), 0.0) << limit;
        EXPECT_EQ(Attribute(limit, "Max"), 100.0) << limit;
        EXPECT_EQ(Row(limit)->GetAttribute("Precision").GetLong(), 1) << limit;
        // One hundredth of CV_In's range: 50 / 100. CV_Out, with 100, would have given 1.0.
        EXPECT_EQ(Attribute(limit, "Step"), 0.5) << limit;
    }
    EXPECT_EQ(Attribute("spthreshold", "Max"), 20.0);
    // The step is again a hundredth of the range: 20 / 100.
    EXPECT_EQ(Attribute("spthreshold", "Step"), 0.2);
    EXPECT_EQ(Row("spthreshold")->GetAttribute("Precision").GetLong(), 10);
    EXPECT_EQ(Attribute("cvthreshold", "Max"), 50.0);

    // The model rows: change limits from the channel's signal, PV changes
    // from the PV range; disabled channels hidden with their sub-rows.
    EXPECT_EQ(Attribute("modelcv.delta", "Max"), 100.0);
    // A change can go either way, so Ext2's maximum of 20 gives limits of -20 and 20.
    EXPECT_EQ(Attribute("modelext2.delta", "Min"), -20.0);
    EXPECT_EQ(Attribute("modelext2.deltapv", "Max"), 100.0);
    EXPECT_EQ(Row("modelext2.delta")->GetLabel(), "Delta Ext2 Change");
    for (int model = 0; model < 6; ++model)
    {
        const bool shown = model == 0 || model == 2 || model == 4;
        EXPECT_EQ(!Row(modelRows[model])->HasFlag(wxPG_PROP_HIDDEN), shown) << model;
        // The sub-rows carry the hidden flag themselves, so they are checked apart from their
        // parent.
        EXPECT_EQ(!Row(wxString(modelRows[model]) + ".deadtime")->HasFlag(wxPG_PROP_HIDDEN), shown) << model;
        // A self-regulating process has no slope.
        EXPECT_FALSE(Row(wxString(modelRows[model]) + ".slopeduration")->IsEnabled()) << model;
        EXPECT_TRUE(Row(wxString(modelRows[model]) + ".timeconstant")->IsEnabled()) << model;
    }

    // Only the enabled channels can learn.
    const wxPGChoices& choices = Row("learningmodel")->GetChoices();
    // PV is offered besides the two enabled channels.
    ASSERT_EQ(choices.GetCount(), 3u);
    EXPECT_EQ(choices.GetLabel(0), "PV");
    EXPECT_EQ(choices.GetLabel(1), "Ext2");
    // A choice's value is the model number and not its position: the third entry, at index 2,
    // stands for model 4.
    EXPECT_EQ(choices.GetValue(2), 4);
    EXPECT_EQ(Row("learningmodel")->GetValue().GetLong(), 4);
    // The loop's model 4 is among the choices, so filling the page changes nothing and leaves the
    // row unmarked.
    EXPECT_FALSE(grid->IsPropertyModified("learningmodel"));

    // Parameters that only the files hold have no row.
    for (const char* absent : {"rlsdeadband", "ext4signaldelay", "pulseouttype", "sendcvoutwhenoffline"})
        EXPECT_EQ(grid->GetPropertyByName(absent), nullptr) << absent;

    SaveScreenshot("controller_qvl_page.png");
}

TEST_F(QvlPropertyPage, EveryFixedLimitIsTheLoopsRange)
{
    // Equal ranges for the main signals suffice, because the limits compared here come from the
    // table.
    LoopProbe& loop = LoopWithRanges(100, 100, 100, 100);
    // With the default dead time of 8 s the horizon would start at 19, above the lower end the
    // table gives.
    loop.MPC_Temp.model[0].deadtime = 0.0; // the horizon's own lower end
    FillPropertyGrid(loop, grid);

    // Rows by their key, a model's estimates by their sub-row's key.
    for (const PageRowRange& entry : pageRowRanges)
    {
        std::vector<wxString> rows;
        // A key that names no row of its own belongs to the model estimates and is checked under
        // all six models. A key found in neither place is reported by Row.
        if (grid->GetPropertyByName(entry.key) != nullptr)
            rows.push_back(entry.key);
        else
            for (const char* model : modelRows)
                rows.push_back(wxString(model) + "." + entry.key);
        for (const wxString& row : rows)
        {
            EXPECT_DOUBLE_EQ(Row(row)->GetAttribute("Min").GetDouble(), entry.range.minimum) << row;
            EXPECT_DOUBLE_EQ(Row(row)->GetAttribute("Max").GetDouble(), entry.range.maximum) << row;
        }
    }
    // Written out as numbers, so a change to the table shows up here and the help text, which
    // repeats the range, can be kept in step.
    EXPECT_EQ(Attribute("controlrate", "Max"), 1.5);
    EXPECT_EQ(Row("controlrate")->GetHelpString(),
              "Control Rate below 1.0 will make control less aggressive (range: 0.5-1.5)");
}

TEST_F(QvlPropertyPage, LearningModelOfADisabledChannelFallsBackToPV)
{
    LoopProbe& loop = LoopWithRanges(100, 100, 100, 100);
    // Model 3 is Ext3, which is not enabled here and is therefore missing from the choices.
    loop.MPC_Temp.modelnumberforlearning = 3;
    loop.MPC_Temp.typeofprocess = 1;
    FillPropertyGrid(loop, grid);

    EXPECT_EQ(Row("learningmodel")->GetValue().GetLong(), 0);
    EXPECT_EQ(Row("learningmodel")->GetValueAsString(), "PV");
    // The row shows 0 while the loop still holds 3, so it is marked as modified.
    EXPECT_TRUE(grid->IsPropertyModified("learningmodel"));
    EXPECT_EQ(Row("typeofprocess")->GetValueAsString(), "Integrating");
    // An integrating process uses the slope, so the row that was disabled for a self-regulating
    // one can be edited in every model, hidden ones included.
    for (const char* model : modelRows)
        EXPECT_TRUE(Row(wxString(model) + ".slopeduration")->IsEnabled()) << model;
}

TEST_F(QvlPropertyPage, ZeroRangeLeavesTheTextEditor)
{
    // SP has no range here, and a hundredth of 0 gives no usable spin step.
    LoopProbe& loop = LoopWithRanges(100, 0, 100, 100);
    FillPropertyGrid(loop, grid);
    EXPECT_NE(Row("spthreshold")->GetEditorClass(), GridSpinEditor());
    // This row depends on CV_In, whose range is 100, so it keeps the spin editor.
    EXPECT_EQ(Row("cvthreshold")->GetEditorClass(), GridSpinEditor());
}

TEST_F(QvlPropertyPage, PvRangeRetunesTheChangeRowsOfThePage)
{
    // This loop has no page, so setting a range has to work without a grid.
    LoopProbe& unfilled = AddProbe(5);
    // The arguments after the name are minimum, maximum and the two identification limits; the
    // range is derived as 0.5 - 0.
    unfilled.SetSignalRange("PV_In", 0, 0.5, 0.1, 0.4);
    EXPECT_EQ(unfilled.m_configuredSignals[PV_In].maximum, 0.5);
    EXPECT_EQ(unfilled.m_configuredSignals[PV_In].idMinimum, 0.1);
    EXPECT_EQ(unfilled.m_configuredSignals[PV_In].range, 0.5);
    EXPECT_EQ(unfilled.m_configuredSignals[PV_In].name, "PV_In");

    LoopProbe& loop = LoopWithRanges(100, 100, 100, 100);
    loop.MPC_Temp.extenabled[0] = true;
    FillPropertyGrid(loop, grid);

    // A PV change of a reverse-acting process is negative: the limits are
    // plus and minus the range wherever the range lies.
    loop.SetSignalRange("PV_In", 2, 2.5, 2, 2.5);
    for (const char* model : modelRows)
    {
        const wxString row = wxString(model) + ".deltapv";
        EXPECT_EQ(Attribute(row, "Min"), -0.5) << model;
        EXPECT_EQ(Attribute(row, "Max"), 0.5) << model;
        EXPECT_EQ(Row(row)->GetAttribute("Precision").GetLong(), 3) << model;
        EXPECT_EQ(Attribute(row, "Step"), 0.005) << model;
    }
    // A range of 100 gives a step of 1.0 and brings the precision back to two decimals, so both
    // follow each later change.
    loop.SetSignalRange("PV_In", 0, 100, 0, 100);
    EXPECT_EQ(Row("modelext1.deltapv")->GetAttribute("Precision").GetLong(), 2);
    EXPECT_EQ(Attribute("modelext1.deltapv", "Step"), 1.0);

    // Other roles bind their record only; unknown names nothing.
    loop.SetSignalRange("SP_In", 10, 30, 12, 28);
    // 30 - 10. The PV change rows on the page keep the limit of 100 set by the last PV range.
    EXPECT_EQ(loop.m_configuredSignals[SP_In].range, 20.0);
    EXPECT_EQ(Attribute("modelcv.deltapv", "Max"), 100.0);
    // A copy taken before the two calls below. Signal names are case-sensitive, and Case_ID has no
    // range to set, so neither call may alter a record.
    const auto before = loop.m_configuredSignals;
    loop.SetSignalRange("pv_in", 1, 2, 1, 2);
    loop.SetSignalRange("Case_ID", 1, 2, 1, 2);
    for (int i = 0; i < signalCount; ++i)
        EXPECT_EQ(loop.m_configuredSignals[static_cast<std::size_t>(i)].maximum,
                  before[static_cast<std::size_t>(i)].maximum);
}

TEST_F(QvlPropertyPage, RefreshShowsWhatACaseChangeBrought)
{
    LoopProbe& loop = LoopWithRanges(100, 100, 100, 100);
    FillPropertyGrid(loop, grid);
    grid->SetPropertyValue("caseid", 42); // the grid shows something else
    loop.m_caseId = 3;
    // Without the refresh flag the call does nothing: the grid keeps 42 although the loop's number
    // is now 3.
    RefreshPropertyGrid(loop, grid);
    EXPECT_EQ(Row("caseid")->GetValue().GetLong(), 42);

    loop.MPC_Temp.extenabled[2] = true;
    // The flag requests one refresh, and the call clears it once the rows have been updated.
    loop.m_propertyRefresh = true;
    RefreshPropertyGrid(loop, grid);
    EXPECT_FALSE(loop.m_propertyRefresh);
    EXPECT_EQ(Row("caseid")->GetValue().GetLong(), 3);
    EXPECT_TRUE(Row("ext3enabled")->GetValue().GetBool());
    EXPECT_FALSE(Row("ext2enabled")->GetValue().GetBool());
    // Values brought in by a refresh already match the loop, so they must not count as edits by
    // the user.
    EXPECT_FALSE(grid->IsPropertyModified("ext3enabled"));
    EXPECT_FALSE(grid->IsPropertyModified("caseid"));
    // A refresh updates values only. Row visibility is set when the page is filled, so the Ext3
    // model stays hidden although its channel is now enabled.
    EXPECT_TRUE(Row("modelext3")->HasFlag(wxPG_PROP_HIDDEN));
}
