// The tuning set in the loop's project element and in the parameter export
// file.
#include "LoopFixture.h"
#include "TempDir.h"
#include "controller/MPCParameters.h"
#include "controller/ScriptElement.h"
#include "core/XmlValues.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <fstream>
#include <string>

namespace {

// The texts passed here hold UTF-8 bytes such as the degree sign. Building a wxString straight
// from a char pointer would convert them by the current locale, which can lose them, so the
// encoding is named.
wxString W(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// Returns the raw bytes from the folder that the build passes in as a macro. Tests compare these
// bytes whole, so indentation, attribute order and line ends all count.
std::string GoldenFile(const std::string& name)
{
    return ReadFileBytes(std::filesystem::path(QUORVEL_CONTROLLER_GOLDEN_DIR) / name);
}

// Saves with an indent of two into memory, so two documents can be compared as plain text and a
// failing test prints both.
std::string DocumentText(const wxXmlDocument& document)
{
    wxStringOutputStream out;
    document.Save(out, 2);
    return out.GetString().utf8_string();
}

// The document as another program run would read it back from its text.
std::unique_ptr<wxXmlDocument> Reparsed(const wxXmlDocument& document)
{
    // The stream reads from this string's buffer without copying it, so the string has to outlive
    // the load.
    const std::string text = DocumentText(document);
    wxMemoryInputStream in(text.data(), text.size());
    auto back = std::make_unique<wxXmlDocument>();
    // An ASSERT macro returns without a value and so cannot be used in a function with a result.
    // After a failed load the test goes on with a document that could not be read.
    EXPECT_TRUE(back->Load(in));
    return back;
}

// Every field of a set but the loop number, as the export file spells it.
std::string ExportText(const MPCParameters& set)
{
    // The sets are compared through their export text rather than field by field, so a difference
    // shows up under its key in the failure message. The loop number needs a check of its own
    // where it matters.
    wxXmlDocument document;
    set.ExportXml(document);
    return DocumentText(document);
}

// No field left at its default, and none the same as a neighbour's.
MPCParameters NonDefaultSet(int loop)
{
    MPCParameters p(loop);
    // The angle brackets, the ampersand and the quotes must be escaped in XML and the degree sign
    // needs UTF-8, so this one text tests both on every round trip.
    p.loopdesc = W("Kessel 2 <Dampf> & \"Speise\" 85 °C");
    p.updateinterval = 0.75;
    p.typeofprocess = 1;
    p.predictionhorizon = 42;
    p.rlsdeadband = 0.02;
    p.integralfactor = 0.45;
    p.pvintfilter = 0.1;
    p.cvintfilter = 0.2;
    p.spintfilter = 0.3;
    p.modelerrorfilter = 0.4;
    p.laguerrepole = 0.35;
    p.useopccvlimits = true;
    p.modelnumberforlearning = 3;
    p.intcvopmaxnew = 87.5;
    p.intcvopminnew = -12.25;
    p.normrate = 7;
    p.controlrate = 1.25;
    p.distgainfactor = 1.5;
    p.udistdt = 1.5;
    p.udisttau = 6;
    p.spthreshold = 0.125;
    p.cvthreshold = 2.5;
    p.extthreshold = 3.5;
    p.enablelearning = true;
    p.LearningStopOption = 1;
    p.Learning_EndFactor = 0.002;
    p.LearningCounterMax = 300;
    p.ModelAutoSave = {true, false, true, false, true, false, true};
    p.usesavedmodel = true;
    p.uselearningmodel = true;
    for (std::size_t m = 0; m < p.model.size(); ++m)
    {
        // The offset keeps the models apart: model 0 starts with 9.5 and 11.25, model 2 with 11.5
        // and 13.25. A value read into the wrong model therefore changes the export text.
        const double k = static_cast<double>(m);
        p.model[m] = {9.5 + k, 11.25 + k, 1.5 + k, -3.0 - k, 7e-5 * (k + 1)};
    }
    p.distenabled = true;
    p.extenabled = {true, false, true, true, false};
    p.extsignaldelay = {1, 2, 3, 4, 5};
    p.pulseouttype = 2;
    p.sendcvoutwhenoffline = 0;
    return p;
}

// The document takes ownership of the element through SetRoot. The returned pointer is for filling
// it in only: it must not be deleted, and it ends with the document.
wxXmlNode* NewLoopElement(wxXmlDocument& document)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "Button");
    document.SetRoot(element);
    return element;
}

} // namespace

using LoopProjectElement = LoopFixture;

// The element as the diagram writes it around the loop's part.
TEST_F(LoopProjectElement, DefaultLoopWritesTheGoldenElement)
{
    // Attributes are written in the order they were added. The position therefore goes in before
    // SaveXml and "expanded" after it; another order would give the same data but other bytes than
    // the golden file.
    ControllerMPC& loop = AddLoop(3);
    wxXmlDocument document;
    wxXmlNode* element = NewLoopElement(document);
    XmlAttr::Set(element, "left", 120);
    XmlAttr::Set(element, "top", 48);
    loop.SaveXml(element);
    XmlAttr::Set(element, "expanded", false);

    EXPECT_EQ(DocumentText(document), GoldenFile("loop_element_defaults.xml"));
}

// The set goes through the text of a file, so escaping and number formatting are tested along with
// the field names.
TEST(ProjectElement, NonDefaultSetComesBackExceptTheFieldsTheFileDoesNotHold)
{
    const MPCParameters written = NonDefaultSet(4);
    wxXmlDocument document;
    written.SaveToXml(NewLoopElement(document));

    MPCParameters read(4);
    // The reparsed document is a temporary that lives until the end of this statement. Its root
    // can be read here, but a pointer to it must not be kept.
    read.SetFromXML(Reparsed(document)->GetRoot());

    // Four learning fields differ after the round trip because the element does not carry them: 1,
    // 0.002, 300 and the alternating flags that were written come back as the defaults 0, 0.001,
    // 180 and all false. A field added to the set but not to the element would make the comparison
    // fail here.
    MPCParameters expected = written;
    expected.LearningStopOption = 0;
    expected.Learning_EndFactor = 0.001;
    expected.LearningCounterMax = 180;
    expected.ModelAutoSave.fill(false);
    EXPECT_EQ(ExportText(read), ExportText(expected));
}

TEST(ProjectElement, ReadingStartsFromTheDefaults)
{
    ProgramLog log;
    wxXmlDocument document;
    wxXmlNode* element = NewLoopElement(document);
    XmlAttr::Set(element, "normrate", "fast"); // unreadable: the default, not the value before
    XmlAttr::Set(element, "predictionhorizon", 30);
    element->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Unknown"));
    // Two elements of the same name are merged attribute by attribute. The first gives delta 4 and
    // dead time 2, the second only delta 6, so delta ends at 6 while the dead time stays 2.
    auto* first = new wxXmlNode(wxXML_ELEMENT_NODE, "Ext2");
    XmlAttr::Set(first, "delta", 4.0);
    XmlAttr::Set(first, "deadtime", 2.0);
    element->AddChild(first);
    auto* second = new wxXmlNode(wxXML_ELEMENT_NODE, "Ext2");
    XmlAttr::Set(second, "delta", 6.0);
    element->AddChild(second);
    element->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "ext3")); // names are exact

    // Starting from a set without defaults shows that reading resets first: a field that kept its
    // old value would appear in the comparison below.
    MPCParameters read = NonDefaultSet(2);
    read.SetFromXML(element);

    MPCParameters expected(2);
    expected.predictionhorizon = 30;
    expected.model[2].delta = 6.0;
    expected.model[2].deadtime = 2.0;
    EXPECT_EQ(ExportText(read), ExportText(expected));
    // The whole log is compared, so the unreadable normrate, the unknown element and the misspelt
    // "ext3" must pass without a line of their own.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"QVL-LoopID[2]: Validation of the tuning parameters - Success"});
}

// A value out of range is neither clamped nor replaced by its default: 1.8 against an upper limit
// of 1.5 is reported and stays in the set.
TEST(ProjectElement, InvalidValuesStayAndAreLogged)
{
    ProgramLog log;
    wxXmlDocument document;
    wxXmlNode* element = NewLoopElement(document);
    XmlAttr::Set(element, "controlrate", 1.8);

    MPCParameters read(6);
    read.SetFromXML(element);

    EXPECT_EQ(read.controlrate, 1.8);
    // The order is part of the check: first the field at fault, then the count of errors, then the
    // line of the reading method. That last line is an error here, while the import from an export
    // file ends with an information line.
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{
                  Error("QVL-LoopID[6]: Invalid ControlRate Parameter : '1.800000' (0.5< ControlRate <1.5)"),
                  Info("QVL-LoopID[6]: Validation of the tuning parameters - failed with 1 error(s)"),
                  Error("QVL-LoopID[6]: 'SetFromXML' Finished but values had errors!"),
              }));
}

// Every script reads back as it was written, through the text of a file.
TEST(ScriptElement, EveryScriptComesBackUnchanged)
{
    struct Case
    {
        const char* what;
        wxString script;
        const char* encoding;
    };
    // The encoding depends on what an XML parser would do to the text. A parser turns carriage
    // returns into line feeds, and XML 1.0 does not allow the control character 1, so those
    // scripts go out as base64. The end mark of a section cannot stand inside one, yet such
    // scripts are still expected as "cdata". The last script is joined from two literals because
    // "\x01b" would be read as one longer hex escape.
    const Case cases[] = {
        {"two lines", "a\nb", "cdata"},
        {"a backslash and n in a string", "print(\"one\\ntwo\")\n", "cdata"},
        {"the end of a section", "x = ']]>' .. ']]]>' .. ']]'", "cdata"},
        {"only the end of a section", "]]>", "cdata"},
        {"blanks around it", "  \n\tlocal x = 1  \n\n", "cdata"},
        {"text outside ASCII", W("-- Temperatur in °C, Δp\nSP = 85"), "cdata"},
        {"carriage returns", "a = 1\r\nb = 2\r\rc = 3\r", "base64"},
        {"a control character", wxString("a\x01") + "b", "base64"},
    };
    for (const Case& c : cases)
    {
        wxXmlDocument document;
        WriteScriptElement(NewLoopElement(document), c.script);
        const wxXmlNode* script = document.GetRoot()->GetChildren();
        ASSERT_NE(script, nullptr) << c.what;
        EXPECT_EQ(script->GetAttribute("encoding"), c.encoding) << c.what;

        // A value that none of the cases uses, so a read that returns true without setting the
        // script is noticed.
        wxString back = "previous";
        EXPECT_TRUE(ReadScriptElement(Reparsed(document)->GetRoot(), back)) << c.what;
        EXPECT_EQ(back, c.script) << c.what;
    }
}

// With no element present the reader returns false and leaves the caller's string as it was. A
// caller that wants an empty script in that case has to clear the string itself.
TEST(ScriptElement, EmptyScriptWritesNoElement)
{
    wxXmlDocument document;
    WriteScriptElement(NewLoopElement(document), wxString());
    EXPECT_EQ(document.GetRoot()->GetChildren(), nullptr);
    wxString script = "kept";
    EXPECT_FALSE(ReadScriptElement(document.GetRoot(), script));
    EXPECT_EQ(script, "kept");
}

// Older project files escape the line feeds and carry no marker.
TEST(ScriptElement, OlderFormIsStillRead)
{
    // The doubled backslash puts a backslash and an n into the file. Without an encoding attribute
    // the reader turns the pair into a line feed. The element is also found behind another child,
    // and the first of two scripts is taken, unlike the repeated tuning elements, where a later
    // value replaces an earlier one.
    const std::string text = "<Button><Other/><Script><![CDATA[a = \"x\"\\nb = 2]]></Script>"
                             "<Script><![CDATA[second]]></Script></Button>";
    wxMemoryInputStream in(text.data(), text.size());
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(in));
    wxString script;
    EXPECT_TRUE(ReadScriptElement(document.GetRoot(), script));
    EXPECT_EQ(script, "a = \"x\"\nb = 2");
}

TEST(ExportFile, DefaultsOfLoop3WriteTheGoldenFile)
{
    TempDir folder;
    const auto path = folder / "Quorvel_ID_03.cfg";
    EXPECT_TRUE(MPCParameters(3).ExportToFile(wxString::FromUTF8(path.string())));
    EXPECT_EQ(ReadFileBytes(path), GoldenFile("export_defaults_loop3.cfg"));
}

// The folder "missing" is never made, so the file cannot be opened. The export reports this
// through its result and does not create the folder.
TEST(ExportFile, AnUnwritablePathFails)
{
    TempDir folder;
    EXPECT_FALSE(MPCParameters(3).ExportToFile(wxString::FromUTF8((folder / "missing" / "x.cfg").string())));
}

// The export file also holds the four learning fields that the project element leaves out, so here
// the set is expected back without any adjustment.
TEST(ExportFile, NonDefaultSetComesBackWhole)
{
    TempDir folder;
    const wxString path = wxString::FromUTF8((folder / "tuning.cfg").string());
    const MPCParameters written = NonDefaultSet(5);
    ASSERT_TRUE(written.ExportToFile(path));

    MPCParameters read(9); // the loop number is not in the file
    EXPECT_EQ(read.ReadExportFile(path), MPCParameters::ImportResult::Valid);
    EXPECT_EQ(read.loop, 9);
    EXPECT_EQ(ExportText(read), ExportText(written));
}

TEST(ExportFile, FilesThatAreNoExportFilesAreRefusedSilently)
{
    // The cases below each depart from this accepted form: the root must be MPCController, and the
    // comment must match to the character and stand outside the root.
    const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!--QVL Controller Exported Configuration-->\n"
                             "<MPCController>\n  <UpdateRate Value=\"2\"/>\n</MPCController>\n";
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not XML", "UpdateRate=2\n"},
        {"empty", ""},
        {"another root", "<!--QVL Controller Exported Configuration--><Project><UpdateRate Value=\"2\"/></Project>"},
        {"no comment", "<MPCController><UpdateRate Value=\"2\"/></MPCController>"},
        {"blanks in the comment", "<!-- QVL Controller Exported Configuration --><MPCController/>"},
        {"another comment", "<!--QVL Controller Exported Configuration.--><MPCController/>"},
        {"the comment inside the root",
         "<MPCController><!--QVL Controller Exported Configuration--><UpdateRate Value=\"2\"/></MPCController>"},
    };
    TempDir folder;
    const auto goodPath = folder / "good.cfg";
    WriteTestFile(goodPath, good, std::filesystem::perms(0644));
    MPCParameters accepted(1);
    // The control for the refusals: the same marker and root are accepted when nothing is changed,
    // so a case is not refused for some trait they all share.
    EXPECT_EQ(accepted.ReadExportFile(wxString::FromUTF8(goodPath.string())), MPCParameters::ImportResult::Valid);
    EXPECT_EQ(accepted.updateinterval, 2.0);

    for (const Case& c : cases)
    {
        const auto path = folder / "file.cfg";
        WriteTestFile(path, c.text, std::filesystem::perms(0644));
        // A fresh log for each case, so the check for no lines covers this one read.
        ProgramLog log;
        MPCParameters set = NonDefaultSet(1);
        EXPECT_EQ(set.ReadExportFile(wxString::FromUTF8(path.string())), MPCParameters::ImportResult::Refused)
            << c.what;
        // A refused file must not touch the set, so the reset to the defaults may only happen
        // after the file has been recognised.
        EXPECT_EQ(ExportText(set), ExportText(NonDefaultSet(1))) << c.what;
        EXPECT_TRUE(log.Lines().empty()) << c.what;
    }
    MPCParameters set(1);
    EXPECT_FALSE(set.LoadFromConfigFile(wxString::FromUTF8((folder / "missing.cfg").string())));
}

// The first UpdateRate gives 0.8. The second is unreadable and does not replace it, and
// "updaterate" is another name because case counts, so its 9 is ignored. All other fields fall
// back to their defaults although the set started with none of them.
TEST(ExportFile, MissingKeysGiveDefaultsAndTheLaterReadableValueWins)
{
    const std::string text = "<!--QVL Controller Exported Configuration-->\n"
                             "<MPCController><UpdateRate Value=\"0.8\"/><Unknown Value=\"1\"/>"
                             "<UpdateRate Value=\"fast\"/><updaterate Value=\"9\"/></MPCController>";
    TempDir folder;
    const auto path = folder / "only-rate.cfg";
    WriteTestFile(path, text, std::filesystem::perms(0644));
    ProgramLog log;
    MPCParameters set = NonDefaultSet(3);
    EXPECT_TRUE(set.LoadFromConfigFile(wxString::FromUTF8(path.string())));

    MPCParameters expected(3);
    expected.updateinterval = 0.8;
    EXPECT_EQ(ExportText(set), ExportText(expected));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "QVL-LoopID[3]: Validation of the tuning parameters - Success",
                               "QVL-LoopID[3]: 'LoadFromConfigFile' Finished with status OK",
                           }));
}

// Invalid differs from Refused in that the file's values have been taken over: 1.8 is in the set
// when the call returns, and the caller has to act on the result.
TEST(ExportFile, InvalidValuesAreReadAndReported)
{
    const std::string text = "<!--QVL Controller Exported Configuration-->\n"
                             "<MPCController><MPC_ControlRate Value=\"1.8\"/></MPCController>";
    TempDir folder;
    const auto path = folder / "aggressive.cfg";
    WriteTestFile(path, text, std::filesystem::perms(0644));
    ProgramLog log;
    MPCParameters set(3);
    EXPECT_EQ(set.ReadExportFile(wxString::FromUTF8(path.string())), MPCParameters::ImportResult::Invalid);
    EXPECT_EQ(set.controlrate, 1.8);
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{
                  Error("QVL-LoopID[3]: Invalid ControlRate Parameter : '1.800000' (0.5< ControlRate <1.5)"),
                  Info("QVL-LoopID[3]: Validation of the tuning parameters - failed with 1 error(s)"),
                  Info("QVL-LoopID[3]: 'LoadFromConfigFile' Finished with status ERROR"),
              }));
}

using LoopExport = LoopFixture;

// The export takes the edited set MPC_Temp. Only that one was given 2.0, so an export of the
// active set would not bring this value back.
TEST_F(LoopExport, LoopExportsItsEditedSet)
{
    LoopProbe& loop = AddProbe(3);
    loop.MPC_Temp.updateinterval = 2.0; // edited, not deployed
    TempDir folder;
    const auto path = folder / "Quorvel_ID_03.cfg";
    EXPECT_TRUE(loop.ExportParameters(wxString::FromUTF8(path.string())));

    MPCParameters read(3);
    EXPECT_TRUE(read.LoadFromConfigFile(wxString::FromUTF8(path.string())));
    EXPECT_EQ(read.updateinterval, 2.0);
}

namespace {

// Saves the loop into a bare element, without the attributes the diagram adds. Unlike ExportText,
// the result also covers the description and the script, so it can compare two whole loops.
std::string ElementText(const ControllerMPC& loop)
{
    wxXmlDocument document;
    loop.SaveXml(NewLoopElement(document));
    return DocumentText(document);
}

// The keys are pasted in as XML and must be well formed. The marker comment is written exactly as
// the reader demands, since a single added blank would get the file refused.
void WriteExportFile(const std::filesystem::path& path, const std::string& keys)
{
    WriteTestFile(path, "<!--QVL Controller Exported Configuration-->\n<MPCController>" + keys + "</MPCController>",
                  std::filesystem::perms(0644));
}

} // namespace

using LoopFiles = LoopFixture;

TEST_F(LoopFiles, EmptyElementGivesTheDefaultsActiveAndNoScript)
{
    LoopProbe& loop = AddProbe(3);
    wxXmlDocument document;
    // Marked after the loop was made and just before the load, because the check on the first log
    // line below is meant for the load alone.
    log.Mark();
    loop.LoadXml(NewLoopElement(document));
    EXPECT_EQ(loop.GetUpdateInterval(), 0.5); // the starting value was 1.0
    EXPECT_EQ(loop.GetNormRate(), 5.0);
    EXPECT_EQ(ExportText(loop.MPC_Temp), ExportText(MPCParameters(3)));
    EXPECT_EQ(log.Texts().front(), "QVL-LoopID[3]: Validation of the tuning parameters - Success");
    EXPECT_TRUE(loop.GetScript().empty());
    // The loop had no script before and has none after, so the load must not report a change.
    EXPECT_FALSE(loop.TakeScriptChanged());
}

// A project saved with edits that were not deployed runs with them when
// it is opened again, script and all.
TEST_F(LoopFiles, SavedLoopComesBackWithItsEditsAndScript)
{
    LoopProbe& saved = AddProbe(5);
    // Only the edited set is filled, not the active one. The saved text has to come from MPC_Temp
    // for the checks below to hold.
    saved.MPC_Temp = NonDefaultSet(5);
    saved.SetDescription("Feed water");
    // The carriage returns need the base64 form, and the backslash followed by n must not be
    // turned into a line feed on the way back.
    saved.SetScript("if PV > 80 then\r\n  Command = 3 -- \\n stays\r\nend");
    const std::string text = ElementText(saved);

    // A second loop with the same number stands in for the next program run. The first one is
    // still read further down, so adding this one must leave it alive.
    LoopProbe& opened = AddProbe(5);
    wxMemoryInputStream in(text.data(), text.size());
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(in));
    opened.LoadXml(document.GetRoot());

    // Saving, loading and saving again must give the same text, which covers every value the
    // element holds without listing them.
    EXPECT_EQ(ElementText(opened), text);
    EXPECT_EQ(opened.GetDescription(), "Feed water");
    EXPECT_EQ(opened.GetScript(), saved.GetScript());
    EXPECT_TRUE(opened.TakeScriptChanged());
    // The edits became active through the load: this reads the running set, while the value 0.75
    // had only been put into the edited set of the saved loop.
    EXPECT_EQ(opened.GetUpdateInterval(), 0.75);
    EXPECT_EQ(opened.MPC.LearningCounterMax, 180); // not in the project file
    EXPECT_TRUE(opened.IsExt4Enabled());
}

TEST_F(LoopFiles, ScriptOfAnOlderProjectIsTakenAndFlagged)
{
    LoopProbe& loop = AddProbe(2);
    loop.SetScript("old");
    // Takes the change flag that setting "old" may have left, so the flag checked at the end can
    // only come from the load.
    loop.TakeScriptChanged();
    const std::string text = "<Button index=\"2\" type=\"QVL\"><Script><![CDATA[a\\nb]]></Script></Button>";
    wxMemoryInputStream in(text.data(), text.size());
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(in));
    loop.LoadXml(document.GetRoot());
    EXPECT_EQ(loop.GetScript(), "a\nb");
    EXPECT_TRUE(loop.TakeScriptChanged());
}

TEST_F(LoopFiles, ImportMakesTheFileActiveUnlessItWasRefused)
{
    TempDir folder;
    // The active update interval is 1.0 while the edited set still holds the defaults, with 0.5.
    // The two sets differ, so a refused import that touched either of them would show in the
    // checks below.
    LoopProbe& loop = AddTunedProbe(3);
    const wxString refused = wxString::FromUTF8((folder / "refused.cfg").string());
    WriteTestFile(folder / "refused.cfg", "<!-- QVL Controller Exported Configuration --><MPCController/>",
                  std::filesystem::perms(0644));
    EXPECT_EQ(loop.ImportParameters(refused), MPCParameters::ImportResult::Refused);
    EXPECT_EQ(loop.GetUpdateInterval(), 1.0);
    EXPECT_EQ(ExportText(loop.MPC_Temp), ExportText(MPCParameters(3)));

    WriteExportFile(folder / "valid.cfg", "<UpdateRate Value=\"0.8\"/><LearningCounterMax Value=\"300\"/>");
    // The import makes the values active at once, without a separate deployment.
    // LearningCounterMax is set to 300 here because it is in the export file but not in the
    // project element, which the save and load below then shows.
    EXPECT_EQ(loop.ImportParameters(wxString::FromUTF8((folder / "valid.cfg").string())),
              MPCParameters::ImportResult::Valid);
    EXPECT_EQ(loop.GetUpdateInterval(), 0.8);
    EXPECT_EQ(loop.MPC.LearningCounterMax, 300);

    // Saved and opened again, the learning period is the default once more.
    const std::string text = ElementText(loop);
    wxMemoryInputStream in(text.data(), text.size());
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(in));
    loop.LoadXml(document.GetRoot());
    EXPECT_EQ(loop.MPC.LearningCounterMax, 180);
    EXPECT_EQ(loop.GetUpdateInterval(), 0.8);

    // Values that fail the validation are active all the same.
    WriteExportFile(folder / "invalid.cfg", "<MPC_ControlRate Value=\"1.8\"/>");
    EXPECT_EQ(loop.ImportParameters(wxString::FromUTF8((folder / "invalid.cfg").string())),
              MPCParameters::ImportResult::Invalid);
    EXPECT_EQ(loop.GetControlRate(), 1.8);
    // The file does not name the update rate, so it falls back to the default 0.5. The 0.8 of the
    // earlier import does not survive: an import replaces the whole set and does not merge into
    // it.
    EXPECT_EQ(loop.GetUpdateInterval(), 0.5);
}
