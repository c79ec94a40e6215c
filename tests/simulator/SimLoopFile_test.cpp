/*
 * Checks the way of a loop's configuration into its XML file and back: the layout of the file, the
 * rounding of numbers, the validation on both sides and the log lines for what is refused. Each
 * test first creates a SimFolder, in which the loop files then appear, and works on SimLoop
 * objects whose config is written, read and compared as a whole. The number passed to WriteConfig
 * is the highest loop number allowed. Bad input is mostly made from a file the loop wrote itself,
 * with a single value exchanged.
 */
#include "SimTestSupport.h"
#include "simulator/SimLoop.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <fstream>

namespace
{
// Binary mode keeps the line ends as given. The temporary stream is closed at the end of the
// statement, so the file is complete when the function returns.
void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The default file of loop 3 with one attribute value replaced.
std::string EditedDefaultFile(const SimFolder& folder, const std::string& key, const std::string& value)
{
    // Leaves the unedited SIM_ID_03.xml in the folder, which the callers then overwrite with the
    // returned text.
    SimLoop loop(3, "Loop3");
    EXPECT_TRUE(loop.WriteConfig(64));
    std::string text = ReadFileBytes(folder / "SIM_ID_03.xml");
    // The bracket in front and the attribute behind make the match cover the whole key, so a
    // longer key that merely contains this one is not hit.
    const std::string opening = "<" + key + " Value=\"";
    const auto start = text.find(opening);
    // An EXPECT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_NE(start, std::string::npos) << key;
    const auto valueStart = start + opening.size();
    // Replaces what stands between the quotes: for simUpdateRate and "500", Value="0.2" becomes
    // Value="500".
    return text.replace(valueStart, text.find('"', valueStart) - valueStart, value);
}
}  // namespace

TEST(SimLoopFile, DefaultFileOfLoopSevenHoldsEveryKeyWithItsCommentAndReadsBackEqual)
{
    SimFolder folder;
    SimLoop written(7, "Loop7");
    ASSERT_TRUE(written.WriteConfig(64));
    const auto file = folder / "SIM_ID_07.xml";
    ASSERT_TRUE(std::filesystem::exists(file));

    wxXmlDocument document;
    ASSERT_TRUE(document.Load(wxString::FromUTF8(file.string())));
    const wxXmlNode* root = document.GetRoot();
    EXPECT_EQ(root->GetName(), "Simulation");
    // The file's comment stands outside the root element, so it is reached through the document
    // node and does not count among the keys.
    const wxXmlNode* prolog = document.GetDocumentNode()->GetChildren();
    ASSERT_NE(prolog, nullptr);
    EXPECT_EQ(prolog->GetType(), wxXML_COMMENT_NODE);
    EXPECT_EQ(prolog->GetContent(), "Configuration Setup for Process Dynamic Simulation");

    std::vector<wxXmlNode*> keys;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        keys.push_back(child);
    ASSERT_EQ(keys.size(), 82u);  // 81 keys and "MIMO"
    struct Expected
    {
        std::size_t position;
        const char* key;
        const char* value;
        const char* comment;
    };
    // Positions count the root's children from 0, so the order of the keys is checked along with
    // names, values and comments.
    const Expected expected[] = {
        {0, "keyName", "SIM_ID_07", "Loop Identification"},
        {1, "LoopDesc", "Loop Description", "Loop Description"},
        {2, "simUpdateRate", "0.2", "QVL Output Update Rate (s)"},
        {3, "Type_of_Process", "0", "Process Type (0-First Order, 1-Second Order, 2-Integrating)"},
        {8, "Ext5_Enabled", "0", "Enable External Signal 5"},
        {10, "Unit_Desc_PV", "%", "PV Unit"},
        {14, "CV_Process_DT", "5", "Process Dead Time (s) for CV-PV"},
        {17, "CV_DampingFact", "0.85", "Process Damping Factor"},
        {23, "Unit_Desc_CV_In", "%", "Output Unit"},
        {31, "Ext1_Process_DT", "5", "Process Dead Time(s) for Ext1-PV"},
        {35, "Desc_Ext2", "Ext2 Signal", "Description of External signal 2"},
        {70, "Ext5_DampingFact", "0.85", "Process Damping Factor for Ext5"},
        {71, "Noise", "0", "White Noise Value (0 will disable noise)"},
        {72, "SP_Tracking", "1", "SP Tracking in Manual mode"},
        {74, "pid_P", "0.8", "PID-P term"},
        {80, "Case_ID", "0", "Case ID"},
    };
    for (const Expected& e : expected)
    {
        const wxXmlNode* key = keys[e.position];
        EXPECT_EQ(key->GetName(), e.key) << e.position;
        EXPECT_EQ(key->GetAttribute("Value"), wxString::FromUTF8(e.value)) << e.key;
        EXPECT_EQ(key->GetAttribute("Comment"), e.comment) << e.key;
    }
    // The last child is a container: CV_X is an element inside MIMO, and its comment carries the
    // number of the loop.
    const wxXmlNode* mimo = keys[81];
    EXPECT_EQ(mimo->GetName(), "MIMO");
    ASSERT_NE(mimo->GetChildren(), nullptr);
    EXPECT_EQ(mimo->GetChildren()->GetName(), "CV_X");
    EXPECT_EQ(mimo->GetChildren()->GetAttribute("Comment"), "CV# affecting current PV[7]");
    // Looked up in the raw bytes, because the parsed tree is no evidence of the exact indentation.
    EXPECT_NE(ReadFileBytes(file).find("\n  <keyName"), std::string::npos) << "indented by two spaces";

    SimLoop read(7, "Loop7");
    // Makes the second loop differ first, so the comparison cannot succeed on defaults that were
    // never read.
    read.config.description = "changed before reading";
    ASSERT_TRUE(read.ReadConfig(64));
    EXPECT_EQ(read.config, written.config);
}

TEST(SimLoopFile, EveryValueSurvivesASaveAndAReadWithSixSignificantDigits)
{
    SimFolder folder;
    SimLoop written(12, "Loop12");
    // A reference, so the later change to c.main.damping alters the expected values and not the
    // file, which is written by then.
    SimLoopConfig& c = written.config;
    c.description = "Kiln draft, zone 2 (Ü)";
    c.updateRate = 0.5;
    c.processType = kSimIntegrating;
    c.extEnabled = {true, false, true, false, true};
    c.pvMin = -20.0;
    c.pvMax = 180.0;
    c.main = {-2.5, 12.0, 30.0, 0.25, 0.123456789};
    c.spUnit = "bar";
    c.cvMax = 50.0;
    c.ext[3].desc = "Feed";
    c.ext[3].min = 10.0;
    c.ext[3].gain = 0.3;
    c.ext[4].damping = 0.4;
    c.noise = 2.5;
    c.spTracking = false;
    c.pidUpdateRate = 1.5;
    c.pidD = 0.05;
    c.cascade = true;
    c.qvlCvMax = 80.0;
    c.caseId = 4;
    c.cvX = 3;
    c.cvXDamping = 0.6;
    // The ranges are derived from the limits and take part in the comparison. The read computes
    // them too, so they must be brought up to date here.
    c.ComputeRanges();
    ASSERT_TRUE(written.WriteConfig(64));
    EXPECT_NE(ReadFileBytes(folder / "SIM_ID_12.xml").find("Value=\"0.123457\""), std::string::npos);

    SimLoop read(12, "Loop12");
    ASSERT_TRUE(read.ReadConfig(64));
    // The file holds six significant digits, so 0.123456789 comes back as 0.123457 and the
    // expected value is rounded to match.
    c.main.damping = 0.123457;
    EXPECT_EQ(read.config, c);
    // 180 - (-20) = 200 for PV. Below, the lower limit of 10 for the fourth external signal leaves
    // 90 of its default 100.
    EXPECT_DOUBLE_EQ(read.config.pvRange, 200.0);
    EXPECT_DOUBLE_EQ(read.config.extRange[3], 90.0);
}

TEST(SimLoopFile, ReadingAndValidationCases)
{
    struct Case
    {
        const char* key;
        const char* value;
        bool reads;
        const char* logLine;  // a line the read must have written, when not empty
    };
    // Text that is not a number leaves the default in place, while a number that fails its check
    // makes the whole read fail with a line in the log. A CV_Min of 100 meets the default maximum
    // of 100, and an empty range is refused. A keyName of another loop is refused too, even under
    // the right file name.
    const Case cases[] = {
        {"SP_Tracking", "true", true, ""},
        {"CV_Process_DT", "45", true, ""},
        {"simUpdateRate", "500", true, ""},
        {"CV_DampingFact", "3", true, ""},
        {"GainCV_PV", "x42", true, ""},  // not a number: the default stays
        {"Ext3_DampingFact", "1.5",  false,
         "SIM-LoopID[3]: Invalid Ext3_DampingFact Parameter : '1.500000' (Valid: 0.1 - 1.0)"},
        {"Ext5_NaturalFreq", "2", false, "LoopID[3]: Invalid Ext5_NaturalFreq Parameter : '2.000000'"},
        {"simUpdateRate", "0.05", false, "SIM-LoopID[3]: Invalid simUpdateRate : '0.050000' (Valid: 0.1 - 100 s)"},
        {"Type_of_Process", "3", false, "SIM-LoopID[3]: Invalid Type of Process : '3' (Valid: 0, 1 or 2)"},
        {"CV_Process_Tau", "nan", false, "SIM-LoopID[3]: Invalid OUT-PV Tau Parameter : 'nan'"},
        {"CV_Min", "100", false, "SIM-LoopID[3]: Invalid CV range : '100.000000' - '100.000000'"},
        {"keyName", "SIM_ID_02", false, "LoopID[3]: Loop identifier was not found"},
    };
    for (const Case& c : cases)
    {
        // Each case gets a folder of its own, so no file of an earlier case is left to read.
        SimFolder folder;
        WriteText(folder / "SIM_ID_03.xml", EditedDefaultFile(folder, c.key, c.value));
        SimLoop loop(3, "Loop3");
        EXPECT_EQ(loop.ReadConfig(64), c.reads) << c.key << "=" << c.value;
        if (*c.logLine)
        {
            EXPECT_NE(ProcessLog().find(c.logLine), std::string::npos) << c.logLine;
        }
    }
    SimFolder folder;
    WriteText(folder / "SIM_ID_03.xml", EditedDefaultFile(folder, "SP_Tracking", "true"));
    SimLoop loop(3, "Loop3");
    ASSERT_TRUE(loop.ReadConfig(64));
    // The default is on, so the word "true" has taken effect here, as off. It does not keep the
    // default as a bad number does.
    EXPECT_FALSE(loop.config.spTracking);
    EXPECT_DOUBLE_EQ(loop.config.main.gain, 1.0);
}

TEST(SimLoopFile, KeysInAnyOrderWithoutMimoReadTheSameAndMissingKeysKeepTheirDefaults)
{
    SimFolder folder;
    // The root's name does not matter, an unknown key is skipped, and of two Noise entries the
    // last one counts, hence 4.
    WriteText(folder / "SIM_ID_04.xml", "<?xml version=\"1.0\"?>\n<Other>\n"
                                        "  <Noise Value=\"3\"/>\n  <Noise Value=\"4\"/>\n"
                                        "  <Unknown Value=\"9\"/>\n  <keyName Value=\"SIM_ID_04\"/>\n"
                                        "  <PV_Max Value=\"250\"/>\n</Other>\n");
    SimLoop loop(4, "Loop4");
    ASSERT_TRUE(loop.ReadConfig(64));
    SimLoop defaults(4, "Loop4");
    defaults.config.noise = 4.0;
    defaults.config.pvMax = 250.0;
    // A new pvMax changes the PV range, which the comparison includes.
    defaults.config.ComputeRanges();
    EXPECT_EQ(loop.config, defaults.config);
}

TEST(SimLoopFile, MissingBrokenAndForeignFilesDoNotRead)
{
    SimFolder folder;
    SimLoop loop(5, "Loop5");
    EXPECT_FALSE(loop.ReadConfig(64));
    EXPECT_NE(ProcessLog().find("LoopID[5]: Could not open config file " + (folder / "SIM_ID_05.xml").string()),
              std::string::npos);
    // Neither element is closed as XML demands, so the parser rejects the text although the
    // keyName is the right one.
    WriteText(folder / "SIM_ID_05.xml", "<Simulation><keyName Value=\"SIM_ID_05\">");
    EXPECT_FALSE(loop.ReadConfig(64));
}

TEST(SimLoopFile, WritingRefusesInvalidValuesAndLeavesTheFileAlone)
{
    SimFolder folder;
    SimLoop loop(11, "Loop11");
    // Loop 11 lies above the limit of 10 and is refused before a file appears. With a limit of 11
    // the same loop is written, so the limit itself is allowed.
    EXPECT_FALSE(loop.WriteConfig(10));
    EXPECT_NE(ProcessLog().find("SIM-Invalid Loop Number: '11' (valid range is 1-10)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "SIM_ID_11.xml"));

    ASSERT_TRUE(loop.WriteConfig(11));
    const std::string before = ReadFileBytes(folder / "SIM_ID_11.xml");
    loop.config.main.gain = 11.0;
    // A gain of 11 fails the validation. The old file has to stay the same byte for byte, so a
    // refused write may not have opened it for writing.
    EXPECT_FALSE(loop.WriteConfig(11));
    EXPECT_EQ(ReadFileBytes(folder / "SIM_ID_11.xml"), before);
    // The loop file must be the only entry in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no temporary file is left behind";
}

// A loop file that cannot be written is named in the log with the system's
// reason, so that the user can mend the folder.
TEST(SimLoopFile, AFailedWriteGivesTheReasonAndTheLogNamesTheFile)
{
    SimFolder folder;
    // A directory with the file's name makes the write fail whatever rights the test runs with,
    // which a write-protected folder would not ensure.
    std::filesystem::create_directories(folder / "SIM_ID_12.xml");
    SimLoop loop(12, "Loop12");
    std::error_code error;
    EXPECT_FALSE(loop.WriteConfig(12, &error));
    // Compared with the portable condition and not with a system number or a message.
    EXPECT_TRUE(error == std::errc::is_a_directory) << error.message();
    // The caller supplies the start of the line. The file's path and the reason from the error
    // code are added to it.
    loop.ReportNotWritten("SIM-LoopID[12]: Could not save config file", error);
    const std::string line = "SIM-LoopID[12]: Could not save config file: The file '" +
                             (folder / "SIM_ID_12.xml").string() + "' could not be written: Is a directory.";
    EXPECT_NE(ProcessLog().find(line), std::string::npos) << line;
}

TEST(SimLoopFile, LoopNumbersFormTheFileNames)
{
    SimFolder folder;
    // Numbers are padded to two digits, so 3 becomes 03, while 100 keeps all three of its digits
    // and is not cut.
    for (int number : {3, 12, 100})
    {
        SimLoop loop(number, "Loop" + std::to_string(number));
        ASSERT_TRUE(loop.WriteConfig(100));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "SIM_ID_03.xml"));
    EXPECT_TRUE(std::filesystem::exists(folder / "SIM_ID_12.xml"));
    EXPECT_TRUE(std::filesystem::exists(folder / "SIM_ID_100.xml"));
}
