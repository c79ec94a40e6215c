#include "core/DefaultHandler.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace
{

// The desktop's MIME database caches its folders for the life of the process,
// so each lookup runs in a fresh child process (a re-executed test program)
// with its own desktop folders in a temporary folder.
class DefaultHandlerTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // A desktop entry for each scheme; "Exec" names `program`.
    void RegisterHandler(const std::string& scheme, const std::string& program)
    {
        const auto applications = dir_ / "data" / "applications";
        std::filesystem::create_directories(applications);
        std::filesystem::create_directories(dir_ / "config");
        const std::string id = "quorvel-test-" + scheme + ".desktop";
        std::ofstream(applications / id) << "[Desktop Entry]\nType=Application\nName=Test " << scheme
                                         << "\nExec=" << program << " %u\nMimeType=x-scheme-handler/" << scheme
                                         << ";\n";
        std::ofstream(dir_ / "config" / "mimeapps.list", std::ios::app)
            << "[Default Applications]\nx-scheme-handler/" << scheme << "=" << id << "\n";
    }

    // In the child: points the desktop folders at the temporary folder.
    void UseTemporaryDesktop() const
    {
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        setenv("XDG_DATA_DIRS", (dir_ / "none").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (dir_ / "none").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
    }

    // Ends the child. The child is the test program started afresh, with a
    // fixture and folder of its own, and exiting skips the fixture's
    // destructor: without this the child's folder would stay behind.
    [[noreturn]] void ExitChild() const
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_.Path(), ignored);
        std::exit(0);
    }

    TempDir dir_;
};

TEST_F(DefaultHandlerTest, NamesAnExistingProgramForTheThreeSchemes)
{
    const auto program = dir_ / "browser";
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    for (const char* scheme : {"mailto", "http", "https", "ftp"})
        RegisterHandler(scheme, program.string());

    EXPECT_EXIT(
        {
            UseTemporaryDesktop();
            const bool mail = HasDefaultHandler("mailto:support@example.com");
            const bool web = HasDefaultHandler("http://example.com");
            const bool secure = HasDefaultHandler("https://example.com");
            const bool capitals = HasDefaultHandler("HTTPS://example.com");
            const bool other = HasDefaultHandler("ftp://example.com");
            const bool bare = HasDefaultHandler("example.com");
            std::cerr << mail << web << secure << capitals << other << bare;
            ExitChild();
        },
        testing::ExitedWithCode(0), "111000");
}

TEST_F(DefaultHandlerTest, AMissingProgramOrNoHandlerGivesFalse)
{
    RegisterHandler("mailto", (dir_ / "removed-mailer").string());

    EXPECT_EXIT(
        {
            UseTemporaryDesktop();
            std::cerr << HasDefaultHandler("mailto:support@example.com") << HasDefaultHandler("https://example.com");
            ExitChild();
        },
        testing::ExitedWithCode(0), "00");
}

} // namespace
