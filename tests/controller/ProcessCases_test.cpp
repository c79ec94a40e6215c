/*
 * Follows process cases between a record, the XML file and a loop's tuning. The first tests call
 * the file writer and reader directly or feed the reader raw text; the later ones go through the
 * loop, whose saves may ask a question, write log lines and leave the file alone on refusal. A
 * record is filled, stored, read back and compared with what three decimals or six significant
 * digits leave of it. The loop's current case and its running tuning are separate state, and the
 * tests check which of the two a command changes.
 */
#include "ModelFiles.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <filesystem>

namespace {

// A case whose every value differs from the defaults.
ProcessCase SampleCase(const char* description, double shift)
{
    ProcessCase c;
    c.description = description;
    c.distEnabled = true;
    c.extEnabled = {true, false, true, false, true};
    for (std::size_t i = 0; i < c.models.size(); ++i)
    {
        // The offset makes the models differ from each other and between cases, so a mixed-up
        // index shows. The initializers below start with updates, delta, deltapv, deadtime, tau
        // and slope; model 4 with shift 0 gets 14 updates and a slope of 4.5.
        const double x = shift + static_cast<double>(i);
        c.models[i] = {static_cast<std::uint32_t>(10 + i), 1.5 + x, 2.25 + x, 3.125 + x, 4.0625 + x, 0.5 + x, 1.0};
    }
    c.distDeadTime = 1.0 + shift;
    c.distTau = 7.0 + shift;
    // Numbers the coefficients 1 to 140 across the rows, so each value tells its place. With shift
    // 0, row 1 starts at 21 * 0.0123456789 = 0.259259, row 2 at 41 times it = 0.506173, and the
    // last is 140 times it = 1.7284; later tests expect these figures.
    for (std::size_t m = 0; m < c.coefficients.size(); ++m)
        for (std::size_t j = 0; j < c.coefficients[m].size(); ++j)
            c.coefficients[m][j] = (shift + 1.0) * 0.0123456789 * static_cast<double>(m * 20 + j + 1);
    return c;
}

} // namespace

// Adds raw access to the cases file and one loop with its prompter. The base is constructed before
// these members, so the host exists when they are initialized.
class ProcessCases : public ModelFilesFixture
{
protected:
    // Replaces the file's content with the given text, bypassing the writer, so a test can give
    // the reader input the writer would not produce.
    static void WriteCases(const std::string& text)
    {
        wxFile file(CasesPath(), wxFile::write);
        file.Write(text.data(), text.size());
    }
    static std::string CasesText() { return ReadFileBytes(CasesPath().utf8_string()); }

    LoopProbe& loop = AddProbe(loopNumber);
    ScriptedPrompter& prompts = host.Prompts();
};

TEST_F(ProcessCases, FileRoundTripInCaseOrderWithRoundedValues)
{
    // Case 9 is listed first, yet case 3 must come first in the file.
    ProcessCaseMap cases{{9, SampleCase("nine", 1.0)}, {3, SampleCase("three", 0.0)}};
    ASSERT_TRUE(WriteProcessCasesFile(CasesPath(), "Loop under test", cases));
    const std::string text = CasesText();
    // A search with rfind from position 0 can only match at the start, so a result of 0 means the
    // text begins with this header and first case.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Cases description=\"Loop under test\">\n"
                         "  <CaseID index=\"3\" description=\"three\">\n"
                         "    <MainModel delta=\"1.500\" deltapv=\"2.250\" deadtime=\"3.125\" tau=\"4.062\" "
                         "slope=\"0.500\" updates=\"10\" functions=\"0.0123457|0.0246914|",
                         0),
              0u)
        << text;
    EXPECT_LT(text.find("index=\"3\""), text.find("index=\"9\""));
    // The disturbance coefficients are storage row 1, hence 21 * 0.0123456789 as the first value.
    EXPECT_NE(text.find("<DistModel enabled=\"1\" deadtime=\"1.000\" tau=\"7.000\" functions=\"0.259259|"),
              std::string::npos);
    // Ext2 takes its flag from extEnabled[1], which is false, and its delta from models[2]: 1.5 +
    // 2. A disabled model is still written with its values.
    EXPECT_NE(text.find("<Ext2Model enabled=\"0\" delta=\"3.500\""), std::string::npos);

    const ProcessCaseMap read = ReadProcessCasesFile(CasesPath());
    ASSERT_EQ(read.size(), 2u);
    const ProcessCase& three = read.at(3);
    const ProcessCase original = SampleCase("three", 0.0);
    EXPECT_EQ(three.description, "three");
    EXPECT_EQ(three.distEnabled, true);
    EXPECT_EQ(three.extEnabled, original.extEnabled);
    EXPECT_EQ(three.models[4].updates, 14u);
    EXPECT_EQ(three.models[1].slope, 1.5);
    EXPECT_EQ(three.models[0].tau, 4.062); // three decimals
    EXPECT_EQ(three.distTau, 7.0);
    // Coefficients keep six significant digits, not three decimals: 1.728395 comes back as 1.7284.
    EXPECT_DOUBLE_EQ(three.coefficients[6][19], 1.7284);
    // Not in the file: a read case has the values of a new record.
    EXPECT_EQ(three.distGainFactor, 0.5);
    EXPECT_EQ(three.models[2].gain, 1.0);
}

TEST_F(ProcessCases, ReaderTakesOnlyUsableCases)
{
    const std::string twenty = "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20";
    // Index 3 occurs twice, 0, 100 and -1 lie outside 1 to 99, one case has no index and one
    // element has another name. The root's name does not matter. Only 3 and 99 may remain.
    WriteCases("<?xml version=\"1.0\"?><Anything>"
               "<CaseID index=\"3\" description=\"first\"><MainModel tau=\"5\"/></CaseID>"
               "<CaseID index=\"0\"/><CaseID index=\"100\"/><CaseID index=\"-1\"/><CaseID/>"
               "<Other index=\"4\"/>"
               "<CaseID index=\"3\" description=\"second\"><MainModel delta=\"2\" functions=\"1|2|3\"/>"
               "<Ext1Model enabled=\"yes\" tau=\"x\" deadtime=\"6\" functions=\"" +
               twenty + "|21\"/><DistModel functions=\"" + twenty + "\"/><DistModel enabled=\"1\"/></CaseID>"
               "<CaseID index=\"99\"/></Anything>");
    EXPECT_EQ(loop.GetCaseIds(), (std::vector<int>{3, 99}));
    ProcessCaseMap cases;
    loop.ReadProcessCases(cases);
    const ProcessCase& c = cases.at(3);
    EXPECT_EQ(c.description, "second");
    EXPECT_EQ(c.models[0].tau, 4.0); // the earlier element is gone whole
    EXPECT_EQ(c.models[0].delta, 2.0);
    // A list of three values is dropped as a whole; the coefficients stay zero instead of being
    // filled in part.
    EXPECT_EQ(c.coefficients[0], (std::array<double, 20>{}));
    EXPECT_FALSE(c.extEnabled[0]);
    // The unreadable tau keeps its default, while the dead time from the same element is taken.
    EXPECT_EQ(c.models[1].tau, 4.0);
    EXPECT_EQ(c.models[1].deadtime, 6.0);
    // 21 values are refused just as too few are; only a list of exactly 20 is accepted.
    EXPECT_EQ(c.coefficients[2], (std::array<double, 20>{}));
    EXPECT_EQ(c.coefficients[1][19], 20.0);
    // The second DistModel element sets the flag without clearing the coefficients read from the
    // first.
    EXPECT_TRUE(c.distEnabled);

    // The next write keeps only what was read.
    EXPECT_TRUE(loop.DeleteCase(99));
    EXPECT_EQ(CasesText().find("index=\"0\""), std::string::npos);
    EXPECT_EQ(loop.GetCaseIds(), std::vector<int>{3});

    WriteCases("not xml");
    EXPECT_TRUE(loop.GetCaseIds().empty());
}

TEST_F(ProcessCases, CaseCommandsOnTheCallersThread)
{
    // 17 with 0 captures the running tuning; 16 stores it without a
    // question while the number is new.
    loop.MPC.model[0].timeconstant = 12.0;
    loop.MPC.distgainfactor = 2.0;
    EXPECT_TRUE(loop.Command(CommandLoadCase, 0));
    EXPECT_EQ(loop.GetCurrentCase().models[0].tau, 12.0);
    EXPECT_EQ(loop.GetCurrentCase().distGainFactor, 2.0);
    EXPECT_EQ(loop.GetCurrentCase().description, "Loop under test");
    // Marks the log here so that only the lines of the save are compared.
    log.Mark();
    EXPECT_TRUE(loop.Command(CommandSaveCase, 4));
    EXPECT_TRUE(prompts.Shown().empty());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"QVL-LoopID[7]: The Process Cases have been saved!"});

    // An existing number asks; No leaves the file alone.
    const std::string before = CasesText();
    // Changes the current case, so the stored text would differ if the refused save wrote
    // anything.
    loop.GetCurrentCase().models[0].tau = 13.0;
    // The answers are used in order: the first save gets No and fails, the second gets Yes and
    // replaces the case.
    prompts.Answer({false, true});
    EXPECT_FALSE(loop.Command(CommandSaveCase, 4));
    EXPECT_EQ(CasesText(), before);
    EXPECT_TRUE(loop.Command(CommandSaveCase, 4));
    ASSERT_EQ(prompts.Shown().size(), 2u);
    EXPECT_EQ(prompts.Shown()[0].caption, "Replace Case ID");
    EXPECT_EQ(prompts.Shown()[0].text, "Case ID exists! Do you want to replace it?");

    // Numbers a read would drop are refused.
    for (int refused : {0, 100, -3})
        EXPECT_FALSE(loop.SaveCase(refused, false)) << refused;
    EXPECT_EQ(loop.GetCaseIds(), std::vector<int>{4});

    // 14: a missing case is not written; a stored one is removed.
    const std::string stored = CasesText();
    EXPECT_FALSE(loop.Command(CommandDeleteCase, 5));
    EXPECT_EQ(CasesText(), stored);
    EXPECT_TRUE(loop.Command(CommandDeleteCase, 4));
    EXPECT_TRUE(loop.GetCaseIds().empty());

    // 15 with an unknown case: warned, and the current case is emptied.
    log.Mark();
    // The warning names these two members, 6 and 2, and not the 8 passed to the command.
    loop.m_caseId = 6;
    loop.m_previousCaseId = 2;
    EXPECT_FALSE(loop.Command(CommandLoadAndApplyCase, 8));
    const LogLine warning{"WARNING:", "QVL-LoopID[7]: - CaseID Changed! New CaseID = '6' doesn't exist! The tuning "
                                      "from previous CaseID '2' will remain active!"};
    EXPECT_EQ(log.Lines(), std::vector<LogLine>{warning});
    EXPECT_EQ(actionLog.Rows().back(),
              (std::pair<std::string, std::string>{"QVL-WARNING", "LoopID[7] - CaseID Changed! New CaseID='6' doesn't "
                                                                  "exist! The tuning from previous CaseID='2' will "
                                                                  "remain active!"}));
    // The current case is back at the default of 4.0, while the running tuning below keeps its
    // 12.0.
    EXPECT_EQ(loop.GetCurrentCase().models[0].tau, 4.0);
    EXPECT_EQ(loop.MPC.model[0].timeconstant, 12.0);

    // Numbers that are no command are refused; CommandNone is accepted.
    EXPECT_FALSE(loop.Command(19, 0));
    EXPECT_FALSE(loop.Command(-1, 0));
    EXPECT_TRUE(loop.Command(CommandNone, 0));
}

// A case that cannot be stored says which file and why, in the log and in
// the action log, where the user sees it.
TEST_F(ProcessCases, AFailedSaveNamesTheFileAndTheReason)
{
    const std::filesystem::path folder = AppContext::Get()->GetFolders()->GetPath("Models").utf8_string();
    // Without its folder the file cannot be created, which makes the save fail with a known system
    // message.
    std::filesystem::remove_all(folder);
    log.Mark();
    EXPECT_FALSE(loop.SaveCase(4, false));
    const wxString failure = "The file '" + CasesPath() + "' could not be written: No such file or directory.";
    EXPECT_EQ(log.Texts(), std::vector<std::string>{("QVL-LoopID[7]: The Process Cases have NOT been saved! " +
                                                     failure).utf8_string()});
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(loop.SaveCase(4, false)) << "the next save, once the folder is back, stores";
}

TEST_F(ProcessCases, ApplyingAStoredCaseKeepsWhatTheFileDoesNotHold)
{
    // Assigning through the returned reference replaces the live record, which is what this form
    // of SaveCase stores.
    loop.GetCurrentCase() = SampleCase("stored", 0.0);
    ASSERT_TRUE(loop.SaveCase(5, false));
    // Set after the save and different from the stored case, so these values survive the load only
    // if applying leaves them alone.
    loop.MPC.distgainfactor = 2.0;
    loop.m_mainGainEstimate = 0.8;
    loop.m_extGainEstimate[3] = -0.4;
    loop.m_controlUpdates[DistModel] = 77;
    loop.Model(MainModel).mCk_Learning(0, 0) = 9.0;

    EXPECT_TRUE(loop.Command(CommandLoadAndApplyCase, 5));
    EXPECT_EQ(loop.MPC.distgainfactor, 2.0);
    EXPECT_EQ(loop.m_mainGainEstimate, 0.8);
    EXPECT_EQ(loop.m_extGainEstimate[3], -0.4);
    EXPECT_TRUE(loop.MPC.distenabled);
    EXPECT_EQ(loop.MPC.extenabled, (std::array<bool, 5>{true, false, true, false, true}));
    // 4.0625 + 2 = 6.0625, stored with three decimals as 6.062.
    EXPECT_EQ(loop.MPC.model[2].timeconstant, 6.062);
    EXPECT_EQ(loop.MPC.udisttau, 7.0);
    EXPECT_EQ(loop.m_controlUpdates[Ext5Model], 15u);
    // The stored disturbance element has no update count, so the loop's own counter stays, whereas
    // Ext5 takes 10 + 5 from the file.
    EXPECT_EQ(loop.m_controlUpdates[DistModel], 77u);
    EXPECT_DOUBLE_EQ(loop.Model(DistModel).mCk_Control(0, 0), 0.259259);
    EXPECT_DOUBLE_EQ(loop.Model(Ext1Model).mCk_Control(0, 0), 0.506173);
    // Applying replaces the coefficients used for control; those being learned are kept.
    EXPECT_EQ(loop.Model(MainModel).mCk_Learning(0, 0), 9.0);
}

TEST_F(ProcessCases, StepResponsesOfAStoredCase)
{
    loop.BuildNetworkAndFactors();
    ProcessCase c;
    // Coefficient rows are found through ModelStorageIndex, not directly by model number.
    c.coefficients[ModelStorageIndex(DistModel)][0] = 1.0;
    c.distTau = 2.0;
    std::vector<double> model{1.0};
    std::vector<double> estimate;
    // An unknown model is refused, yet both outputs are resized to 200 zeros, so the old content
    // of model does not remain.
    EXPECT_FALSE(loop.CalcCaseStepResponses(7, c, model, estimate));
    EXPECT_EQ(model, std::vector<double>(200, 0.0));
    EXPECT_EQ(estimate, std::vector<double>(200, 0.0));

    EXPECT_TRUE(loop.CalcCaseStepResponses(DistModel, c, model, estimate));
    std::array<double, 200> expected{};
    // The disturbance response is expected with a factor of -1.0, so a positive coefficient gives
    // a falling curve and the estimate settles at -1.
    loop.CoefficientStepResponse(expected.data(), c.coefficients[ModelStorageIndex(DistModel)].data(), -1.0);
    EXPECT_EQ(model, std::vector<double>(expected.begin(), expected.end()));
    EXPECT_LT(model[10], 0.0);
    EXPECT_NEAR(estimate[199], -1.0, 1e-6);
}

// The case viewer works on copies: the record it saves is the one it passes,
// and a load hands back the case asked for.
TEST_F(ProcessCases, CopiesOfTheCurrentCase)
{
    loop.MPC.model[0].timeconstant = 12.0;
    // Number 0 captures the running tuning into the current case and returns a copy of it.
    const std::optional<ProcessCase> running = loop.LoadCaseCopy(0);
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->models[0].tau, 12.0);
    EXPECT_EQ(loop.CopyCurrentCase().models[0].tau, 12.0);

    ProcessCase edited = SampleCase("edited", 0.0);
    ASSERT_TRUE(loop.SaveCase(6, edited, false));
    EXPECT_EQ(loop.CopyCurrentCase().models[0].tau, 12.0); // the live record is not touched

    const std::optional<ProcessCase> stored = loop.LoadCaseCopy(6);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->description, "edited");
    EXPECT_EQ(stored->models[0].tau, 4.062); // the file keeps three decimals
    // Loading a stored case also makes it the current one; saving an edited record did not.
    EXPECT_EQ(loop.CopyCurrentCase().description, "edited");
    // An unknown number gives an empty result, which callers must check before using it.
    EXPECT_FALSE(loop.LoadCaseCopy(8).has_value());
}
