#include "app/UserManual.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace
{
std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// The exit status of a shell command; -1 when it did not end by itself.
int ExitStatus(const std::string& command)
{
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UserManual, TheBuildTypesetsAPdfOfSeveralPages)
{
    const std::string pdf = ReadFileBytes(QUORVEL_USER_MANUAL);
    ASSERT_FALSE(pdf.empty()) << QUORVEL_USER_MANUAL;
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 16), std::string::npos) << "the file is complete";

    // Page objects, not the page tree ("/Type /Pages").
    const std::regex page(R"(/Type\s*/Page(?![a-z]))");
    const auto pages = std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator());
    EXPECT_GE(pages, 4);
    EXPECT_LE(pages, 40);
}

TEST(UserManual, LivesInTheHelpFolder)
{
    EXPECT_EQ(UserManualPath("/opt/quorvel/Help"), "/opt/quorvel/Help/UserManual.pdf");
    EXPECT_TRUE(std::string(QUORVEL_USER_MANUAL).ends_with("/Help/UserManual.pdf"));
}

// The manual typeset as the build does, with every warning on: a warning (a
// picture that is missing, a request groff does not know, a line that does
// not fit) fails here, and not the build of the program, since another groff
// may warn where this one does not.
TEST(UserManual, TypesetsWithoutAWarning)
{
    const std::filesystem::path img2pdf = QUORVEL_IMG2PDF;
    ASSERT_TRUE(std::filesystem::exists(img2pdf)) << "img2pdf converts the manual's pictures";
    TempDir work;
    const std::filesystem::path manual = QUORVEL_MANUAL_SOURCE_DIR;
    for (const auto& entry : std::filesystem::directory_iterator(manual / "pictures")) {
        if (entry.path().extension() != ".png")
            continue;
        const std::filesystem::path converted = work / (entry.path().stem().string() + ".pdf");
        ASSERT_EQ(ExitStatus(Quoted(img2pdf) + " --output " + Quoted(converted) + " " + Quoted(entry.path())), 0)
            << entry.path();
    }

    const std::string typeset = "cd " + Quoted(work.Path()) + " && " + Quoted(QUORVEL_GROFF) +
                                " -k -t -ms -Tpdf -wall " + Quoted(manual / "UserManual.ms") +
                                " > UserManual.pdf 2> warnings.txt";
    EXPECT_EQ(ExitStatus(typeset), 0);
    EXPECT_EQ(ReadFileBytes(work / "warnings.txt"), "");
    EXPECT_EQ(ReadFileBytes(work / "UserManual.pdf").substr(0, 5), "%PDF-");
}
}
