// A loop's model files that cannot be read: kept aside under a name of their
// own and reported by name, so that the next save cannot destroy them unseen.
#include "ModelFiles.h"
#include "controller/ProcessCasesFile.h"
#include "controller/SavedModels.h"
#include "RecordedMessages.h"
#include "core/MessageList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using DamagedLoopFiles = ModelFilesFixture;
}

TEST_F(DamagedLoopFiles, AnUnreadableFileIsKeptAsideAndNamedAndTheNextSaveStartsANewOne)
{
    const struct
    {
        const char* name;
        wxString path;
        std::string body;
        std::function<bool()> readsEmpty;
        std::function<bool()> saves;
        const char* why;
    } cases[] = {
        {"cut-short saved models", FilePath(), "<Models><Model index=\"1\" updates=\"3\" values=\"1|2",
         [] { return ReadSavedModelsFile(FilePath()).empty(); },
         [] { return WriteSavedModelsFile(FilePath(), loopNumber, "Boiler", {{MainModel, Stored(4, 1.0)}}); },
         "not well-formed XML"},
        {"saved models of another root", FilePath(), "<models/>", [] { return ReadSavedModelsFile(FilePath()).empty(); },
         [] { return WriteSavedModelsFile(FilePath(), loopNumber, "Boiler", {{MainModel, Stored(4, 1.0)}}); },
         "root element"},
        {"binary process cases", CasesPath(), std::string("\x00\xff<Cases>", 9),
         [] { return ReadProcessCasesFile(CasesPath()).empty(); },
         [] { return WriteProcessCasesFile(CasesPath(), "Boiler", {{3, ProcessCase{}}}); }, "not well-formed XML"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            wxFile file(c.path, wxFile::write);
            file.Write(c.body.data(), c.body.size());
        }
        RecordedOutputList output;
        EXPECT_TRUE(c.readsEmpty());
        const std::string aside = (c.path + ".invalid").utf8_string();
        EXPECT_EQ(ReadFileBytes(aside), c.body) << "kept whole beside it";
        EXPECT_FALSE(wxFileExists(c.path));
        const std::vector<OutputRow> rows = output.Rows();
        ASSERT_EQ(rows.size(), 1u) << "said once, not at every read";
        EXPECT_EQ(rows[0].level, 1);
        EXPECT_TRUE(rows[0].text.Contains(c.path)) << rows[0].text;
        EXPECT_TRUE(rows[0].text.Contains(c.why)) << rows[0].text;
        EXPECT_TRUE(rows[0].text.Contains(".invalid")) << rows[0].text;

        // Read again: the file is gone, nothing more is said; a save makes a
        // new file and leaves the kept one alone.
        EXPECT_TRUE(c.readsEmpty());
        EXPECT_TRUE(c.saves());
        EXPECT_TRUE(wxFileExists(c.path));
        EXPECT_EQ(ReadFileBytes(aside), c.body);
        EXPECT_EQ(output.Rows().size(), 1u);
        wxRemoveFile(c.path);
    }
}

TEST_F(DamagedLoopFiles, AFileThatCannotBeMovedAsideStaysAndIsReportedOnce)
{
    WriteFile("<Models><Model");
    // A folder in the way of the kept copy: the move fails.
    const std::filesystem::path blocked = (FilePath() + ".invalid").utf8_string();
    std::filesystem::create_directories(blocked / "taken");
    RecordedOutputList output;
    EXPECT_TRUE(ReadSavedModelsFile(FilePath()).empty());
    EXPECT_TRUE(ReadSavedModelsFile(FilePath()).empty());
    EXPECT_EQ(FileText(), "<Models><Model");
    const std::vector<OutputRow> rows = output.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].text.Contains("could not be kept")) << rows[0].text;
    std::filesystem::remove_all(blocked);
}
