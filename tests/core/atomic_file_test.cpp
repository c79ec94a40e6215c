#include "core/AtomicFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(WriteFileAtomically, ReplacesTheWholeFileOrNothing)
{
    TempDir folder;
    const auto path = folder / "data.csv";
    ASSERT_TRUE(WriteFileAtomically(path.string(), "first version, longer than the second\n"));
    ASSERT_TRUE(WriteFileAtomically(path.string(), "second\n"));
    EXPECT_EQ(ReadFileBytes(path), "second\n");
    ASSERT_TRUE(WriteFileAtomically(path.string(), ""));
    EXPECT_EQ(ReadFileBytes(path), "");

    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);

    EXPECT_FALSE(WriteFileAtomically((folder / "missing" / "data.csv").string(), "x"));
}
