// Where the toolkit's debug messages and failed assertions end up: the
// program log, and in an optimised build never the terminal or a box.
#include "core/ToolkitDiagnostics.h"

#include "FailOnAssert.h"
#include "TempDir.h"
#include "core/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Stands for the toolkit's own target: the terminal, the error boxes.
struct RecordingTarget : wxLog
{
    // Borrowed from the test, so the lines can still be read after the target has been deleted.
    std::vector<std::pair<wxLogLevel, wxString>>* seen;
    explicit RecordingTarget(std::vector<std::pair<wxLogLevel, wxString>>* into) : seen(into) {}
    // Overriding at the record level gives the bare message with its level, before wxLog adds a
    // time stamp or prefix.
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        seen->emplace_back(level, message);
    }
};

using Lines = std::vector<std::pair<wxLogLevel, wxString>>;

// The routing over a recording terminal, for one scope.
struct Routed
{
    // Set by the initialiser, so the recording target is already active when the routing starts
    // and receives what the routing passes on.
    wxLog* previous;
    Routed(Logger& log, bool optimised, Lines* terminal)
        : previous(wxLog::SetActiveTarget(new RecordingTarget(terminal)))
    {
        RouteToolkitDiagnostics(log, optimised);
    }
    ~Routed()
    {
        // SetActiveTarget hands back the target that was active until now, and the caller has to
        // delete it. The assertion handling is then set back so that later tests fail on toolkit
        // assertions again.
        delete wxLog::SetActiveTarget(previous);
        FailTestsOnToolkitAsserts();
    }
};
} // namespace

TEST(ToolkitDiagnostics, DebugLinesGoToTheProgramLogAndReachTheTerminalOnlyOutsideAnOptimisedBuild)
{
    for (const bool optimised : {true, false})
    {
        SCOPED_TRACE(optimised ? "optimised" : "debug build");
        TempDir folder;
        Lines terminal;
        {
            Logger log(folder.Path().string());
            // Declared after the logger and so destroyed before it: the routing must not outlive
            // the log it writes to. Both are gone when the file is read below.
            Routed routed(log, optimised, &terminal);
            wxLogDebug("Destructor OPCPanel");
            wxLogWarning("Disk almost full");
        }
        const std::string programLog = ReadFileBytes(folder / "log.txt");
        EXPECT_NE(programLog.find("INFO   : Destructor OPCPanel"), std::string::npos) << programLog;
        EXPECT_EQ(programLog.find("Disk almost full"), std::string::npos) << "warnings stay the user's";

        Lines expected{{wxLOG_Warning, "Disk almost full"}};
        // The debug line was logged before the warning, so it goes to the front of the expected
        // lines.
        if (!optimised)
            expected.insert(expected.begin(), {wxLOG_Debug, "Destructor OPCPanel"});
        EXPECT_EQ(terminal, expected);
    }
}

TEST(ToolkitDiagnostics, AFailedAssertionInAnOptimisedBuildIsLoggedWithItsPlaceAndTheProgramCarriesOn)
{
    TempDir folder;
    Lines terminal;
    int line = 0;
    {
        Logger log(folder.Path().string());
        Routed routed(log, true, &terminal);
        // The assertion has to stay on the very next line, or the number looked for in the log no
        // longer matches.
        line = __LINE__ + 1;
        wxFAIL_MSG("removing inexistent element in wxArrayString::Remove");
    }
    // Still here: no box waited for an answer, nothing ended the program.
    const std::string text = ReadFileBytes(folder / "log.txt");
    // Only parts of the entry are compared, because the file name in it may carry a path that
    // depends on the build.
    EXPECT_NE(text.find("ERROR  : Assertion"), std::string::npos) << text;
    EXPECT_NE(text.find("toolkit_diagnostics_test.cpp:" + std::to_string(line)), std::string::npos) << text;
    EXPECT_NE(text.find(": removing inexistent element in wxArrayString::Remove"), std::string::npos) << text;
    EXPECT_TRUE(terminal.empty()) << "nothing on the terminal";
}

TEST(FailedAssertionText, NamesConditionFunctionFileAndLineAndAddsTheMessageWhenThereIsOne)
{
    EXPECT_EQ(FailedAssertionText("src/common/arrstr.cpp", 464, "Remove", "iIndex != wxNOT_FOUND",
                                  "removing inexistent element in wxArrayString::Remove"),
              "Assertion \"iIndex != wxNOT_FOUND\" failed in Remove (src/common/arrstr.cpp:464): removing "
              "inexistent element in wxArrayString::Remove");
    // With an empty message the text ends at the closing bracket, without a dangling colon.
    EXPECT_EQ(FailedAssertionText("a.cpp", 7, "f", "x > 0", ""), "Assertion \"x > 0\" failed in f (a.cpp:7)");
}
