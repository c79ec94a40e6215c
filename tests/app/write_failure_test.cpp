// Every file the user asks the program to write says, when it cannot be
// written, which file and why: each writer hands the system's reason to its
// caller, and the text the user reads names both.
#include "connectivity/SignalTree.h"
#include "connectivity/opcua/ClientCertificate.h"
#include "controller/MPCParameters.h"
#include "controller/ProcessCasesFile.h"
#include "controller/SavedModels.h"
#include "core/AtomicFile.h"
#include "core/ConfigManager.h"
#include "core/SignalTreeCsv.h"
#include "plot/plotCsv.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

using Writer = std::function<bool(const wxString& path, std::error_code& error)>;

// The name labels failures and also serves as the file name in the round of successful writes, so
// it must be unique and valid as one.
struct NamedWriter
{
    const char* name;
    Writer write;
};

// Wraps writers with different parameters in one signature, each with the smallest content it
// accepts. A writer added here goes through both the failing and the succeeding round.
std::vector<NamedWriter> Writers()
{
    return {
        {"saved models",
         [](const wxString& path, std::error_code& error)
         { return WriteSavedModelsFile(path, 1, "Loop 1", {{MainModel, SavedModel{}}}, &error); }},
        {"process cases",
         [](const wxString& path, std::error_code& error)
         { return WriteProcessCasesFile(path, "Loop 1", {{1, ProcessCase{}}}, &error); }},
        {"parameter export",
         [](const wxString& path, std::error_code& error) { return MPCParameters(1).ExportToFile(path, &error); }},
        {"trace CSV",
         [](const wxString& path, std::error_code& error) { return plotWriteCsvFile(path, "t;v\n", true, &error); }},
        {"signal-tree CSV",
         [](const wxString& path, std::error_code& error)
         {
             // An empty tree will do, since the export must still create its file.
             SignalTree tree;
             return ExportSignalTreeCsv(tree, path, false, ';', &error);
         }},
    };
}

} // namespace

TEST(WriteFailure, EachWriterGivesTheSystemsReasonAndTheTextNamesTheFile)
{
    TempDir folder;
    // A folder at the target path makes the write fail without relying on permissions, which would
    // not stop a test run as root.
    fs::create_directory(folder / "taken");
    // Two different causes, so that a writer returning one fixed reason would be caught.
    const struct
    {
        fs::path target;
        std::errc reason;
        const char* text;
    } targets[] = {
        {folder / "taken", std::errc::is_a_directory, "Is a directory"},
        {folder / "missing" / "file", std::errc::no_such_file_or_directory, "No such file or directory"},
    };
    for (const NamedWriter& writer : Writers())
        for (const auto& target : targets)
        {
            const wxString path = wxString::FromUTF8(target.target.string());
            std::error_code error;
            EXPECT_FALSE(writer.write(path, error)) << writer.name << " " << path;
            // Compares with the portable condition, so the category of the code a writer returns
            // does not matter.
            EXPECT_TRUE(error == target.reason) << writer.name << " " << path << ": " << error.message();
            EXPECT_EQ(WriteFailureText(path, error),
                      wxString::Format("The file '%s' could not be written: %s.", path, target.text))
                << writer.name;
        }
    // Looked at after all writers have tried, because replacing the target by a rename must not
    // remove what was there.
    EXPECT_TRUE(fs::is_directory(folder / "taken")) << "a folder is never replaced";

    // The same writers succeed where they can, and then clear the reason.
    for (const NamedWriter& writer : Writers())
    {
        // Starts from an error so that a writer which leaves the argument untouched on success is
        // noticed.
        std::error_code error = std::make_error_code(std::errc::io_error);
        EXPECT_TRUE(writer.write(wxString::FromUTF8((folder / writer.name).string()), error)) << writer.name;
        EXPECT_FALSE(error) << writer.name;
    }
    // Without a reason the sentence ends after the file name and the verb, with no colon and no
    // empty explanation.
    EXPECT_EQ(WriteFailureText("/data/a.xml", std::error_code()), "The file '/data/a.xml' could not be written.");
}

// The settings are written at every change; a full disk or a lost folder is
// told once, not at every setting, and again after a write that worked.
TEST(WriteFailure, TheSettingsStoreReportsAFailedWriteOnceUntilOneSucceeds)
{
    TempDir folder;
    const fs::path user = folder / "quorvel.conf";
    // With a folder where the settings file belongs, each write fails until the folder is removed.
    fs::create_directory(user);
    // Keeps wxWidgets' own log messages quiet while this object lives; the reports checked here
    // come through the callback.
    const wxLogNull quiet;
    ConfigManager config(SettingsFiles{wxString::FromUTF8(user.string()), wxString()});
    std::vector<wxString> reports;
    config.SetWriteFailureReport([&reports](const wxString& text) { reports.push_back(text); });

    // Two failed writes in a row, but only the first may be reported.
    config.Write("first", 1L);
    config.Write("second", 2L);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], wxString::Format("The settings could not be saved. The file '%s' could not be written: Is a "
                                           "directory.",
                                           wxString::FromUTF8(user.string())));

    // With the folder gone the third write succeeds. It adds no report, but it ends the run of
    // failures, so the next one counts as new.
    fs::remove(user);
    config.Write("third", 3L);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(user));
    // The file just written has to go before a folder can take its path and block writing again.
    fs::remove(user);
    fs::create_directory(user);
    config.Write("fourth", 4L);
    EXPECT_EQ(reports.size(), 2u) << "a new failure after a success is told again";
}

TEST(WriteFailure, ACertificateThatCannotBeWrittenNamesTheFile)
{
    TempDir folder;
    // Blocks only the key's path, so the certificate beside it can still be written.
    fs::create_directory(folder / ClientKeyFile);
    CertificateParams params = StartUpCertificateParams();
    wxString failure;
    // One unwritten file is enough for the call to fail, even though the other one was written.
    EXPECT_FALSE(CreateClientCertificate(wxString::FromUTF8(folder.Path().string()), params, &failure));
    EXPECT_EQ(failure, wxString::Format("The file '%s' could not be written: Is a directory.",
                                        wxString::FromUTF8((folder / ClientKeyFile).string())));
    EXPECT_TRUE(fs::exists(folder / ClientCertificateFile)) << "what can be written is there";
}
