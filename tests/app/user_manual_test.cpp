#include "app/UserManual.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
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
}
