// Damaged files met by the running program: each is refused with a message
// that names it, nothing the user has open changes, and the damaged file
// itself is kept for the user to mend.
#include "OperatorSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace
{
namespace fs = std::filesystem;

constexpr const char* messages = "page:Messages";
constexpr const char* actionLog = "page:Action Log";
constexpr const char* tracePage = "page:QVL1"; // the demo loop's trending page

std::string Seed(const char* reader, const char* name)
{
    return ReadFileBytes(fs::path(QUORVEL_FUZZ_CORPUS) / reader / name);
}

// A file cut off halfway, as a full disk or a broken copy leaves it.
std::string CutShort(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() / 2);
}

// What the user has open and must find as it was: the project (its tree,
// its file, its modified mark), the demo loop's trend with its traces and
// the loop's control model (the control panel's gain and update count).
struct OpenWork
{
    wxString tree, path, modified, traces, modelGain, modelUpdates;
    bool operator==(const OpenWork&) const = default;
};

OpenWork Look(RunningProgram& program)
{
    return {program.Value("tree\tpane:Tree"),  program.Value("status\t2"),
            program.Value("status\t1"),        program.Value(wxString("rows\t") + tracePage),
            program.Value("value\tID_TEXTCTRL2"), program.Value("value\tID_TEXTCTRL6")};
}

std::ostream& operator<<(std::ostream& out, const OpenWork& work)
{
    return out << work.tree << " | " << work.path << " | " << work.modified << " | " << work.traces
               << " traces | model gain " << work.modelGain << ", " << work.modelUpdates << " updates";
}

size_t AnsweredCount(RunningProgram& program)
{
    return HookFields(program.Value("answered")).size();
}

// Waits for the next answered box; its text, empty when none came.
wxString NextBox(RunningProgram& program, size_t before)
{
    if (!program.WaitFor("answered", [&](const wxString& texts) { return HookFields(texts).size() > before; }))
        return {};
    return HookFields(program.Value("answered")).back();
}

// Answers the file chooser that `request` opens with `file` and the box that
// follows with OK; that box's text, empty when none came.
wxString ChooseAndReadBox(RunningProgram& program, const fs::path& file, const wxString& request)
{
    const size_t boxes = AnsweredCount(program);
    if (program.Ask("answerfile\t" + wxString(file.string())) != "ok" || program.Ask("answer\tok") != "ok" ||
        program.Ask(request) != "ok")
        return {};
    NextBox(program, boxes); // the file chooser
    return NextBox(program, boxes + 1);
}

// The row of the output list that names `file`, once it came; empty when none.
wxString RowNaming(RunningProgram& program, const fs::path& file)
{
    const wxString name(file.string());
    if (!program.WaitForRow(messages, name))
        return {};
    const long rows = wxAtol(program.Value(wxString("rows\t") + messages));
    for (long row = rows - 1; row >= 0; --row)
    {
        const wxString text = program.Value(wxString::Format("row\t%s\t%ld", messages, row));
        if (text.Contains(name))
            return text;
    }
    return {};
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}
}

TEST(CorruptFiles, EachIsRefusedByNameAndWhatIsOpenStaysAsItWas)
{
    RunningProgram program("corrupt-files");
    TempDir elsewhere;

    // The simulator reads its loop file as the program starts.
    const fs::path simFile = program.Install() / "Simulation" / "SIM_ID_01.xml";
    const std::string simBytes = CutShort(Seed("sim_loop_file", "defaults_loop1.xml"));
    WriteBytes(simFile, simBytes);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LoopBecomesReady(program)) << "the loop runs on the simulator's defaults";
    EXPECT_TRUE(program.WaitForRow(actionLog, "Loop file 'SIM_ID_01.xml' could not be used"));
    EXPECT_EQ(ReadFileBytes(fs::path(simFile.string() + ".invalid")), simBytes) << "kept for the user";
    ASSERT_EQ(program.Ask(wxString("select\t") + actionLog), "ok");
    program.Shot("simulator-loop-file");

    const OpenWork before = Look(program);
    ASSERT_NE(before.traces, "0");
    ASSERT_FALSE(before.modelGain.empty());
    const struct Case
    {
        const char* name;
        fs::path file;
        std::string bytes;
        // Makes the program open the file; the text that says it was refused.
        std::function<wxString(const fs::path&)> open;
        // The file is still there as it was, or kept aside whole.
        fs::path kept;
        const char* why;
    } cases[] = {
        {"project file", elsewhere / "plant.xml", CutShort(Seed("project_file", "demo_application.xml")),
         [&](const fs::path& file) { return ChooseAndReadBox(program, file, "menu\tFile\tOpen project..."); },
         elsewhere / "plant.xml", "XML error ("},
        {"trace file", elsewhere / "trend.csv", "\xff\xfe" + Seed("trace_csv", "three_traces.csv"),
         [&](const fs::path& file) {
             return ChooseAndReadBox(program, file, wxString("tool\t") + tracePage + "\tImport data file");
         },
         elsewhere / "trend.csv", "its first line is not the header of a trace file"},
        // The control panel looks at the loop's saved models every second.
        {"saved-models file", program.Install() / "Models" / "LP01_SavedModels.xml",
         CutShort(Seed("saved_models", "three_models.xml")),
         [&](const fs::path& file) { return RowNaming(program, file); },
         program.Install() / "Models" / "LP01_SavedModels.xml.invalid", "not well-formed XML"},
        // The case viewer lists the loop's stored cases as it opens.
        {"process-cases file", program.Install() / "Models" / "LP01_ProcessCases.xml",
         CutShort(Seed("process_cases", "two_cases.xml")),
         [&](const fs::path& file) {
             EXPECT_EQ(program.Ask("answer\tok"), "ok");
             EXPECT_EQ(program.Ask("press\tID_BUTTON4"), "ok");
             return RowNaming(program, file);
         },
         program.Install() / "Models" / "LP01_ProcessCases.xml.invalid", "not well-formed XML"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(c.file, c.bytes);
        const wxString said = c.open(c.file);
        EXPECT_TRUE(said.Contains(c.file.string())) << "names the file: " << said;
        EXPECT_TRUE(said.Contains(c.why)) << "says why: " << said;
        EXPECT_EQ(ReadFileBytes(c.kept), c.bytes);
        EXPECT_EQ(Look(program), before) << "nothing lost, nothing half-loaded";
        EXPECT_EQ(program.Value("dialogs"), "") << "no box left open";
        ASSERT_EQ(program.Ask(wxString("select\t") + messages), "ok");
        std::string step = c.name;
        std::replace(step.begin(), step.end(), ' ', '-');
        program.Shot(step);
    }
    EXPECT_TRUE(LoopBecomesReady(program)) << "the loop still runs";

    // A project whose picture archive is damaged still opens, without the
    // pictures, and says which file it could not use.
    const fs::path project = elsewhere / "good.xml";
    ASSERT_TRUE(SaveProjectAs(program, project));
    const fs::path archive = elsewhere / "good.zip";
    const std::string archiveBytes = CutShort(Seed("project_archive", "two_pictures.zip"));
    WriteBytes(archive, archiveBytes);
    ASSERT_EQ(program.Ask("answerfile\t" + wxString(project.string())), "ok");
    ASSERT_EQ(program.Ask("menu\tFile\tOpen project..."), "ok");
    EXPECT_TRUE(RowNaming(program, archive).Contains("project images is corrupted"));
    EXPECT_TRUE(program.WaitForValue("status\t2", wxString(project.string())));
    EXPECT_EQ(program.Value("tree\tpane:Tree"), before.tree);
    EXPECT_EQ(ReadFileBytes(archive), archiveBytes);
    program.Shot("project-archive");
    EXPECT_EQ(program.Close(), 0);
}
