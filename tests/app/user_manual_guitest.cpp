/*
 * Checks that opening the manual hands its path to the desktop, and that a missing file or a
 * refusing desktop gives its own message box. The three calls share one list of boxes and one of
 * opened files, so the expected counts run on from call to call.
 */
#include "app/ui/OpenUserManual.h"

#include "ScriptedDialogs.h"
#include "Settle.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
TEST(OpenUserManual, OpensTheManualOrSaysWhyNot)
{
    TempDir help;
    const wxString folder = wxString::FromUTF8(help.Path().string());
    const wxString path = wxString::FromUTF8((help / "UserManual.pdf").string());
    std::vector<wxString> opened;
    bool desktopTakesIt = true;
    // Records each file and captures the flag by reference, so changing the flag later changes the
    // answer.
    const OpenWithDesktop open = [&](const wxString& file) {
        opened.push_back(file);
        return desktopTakesIt;
    };

    ScriptedDialogs boxes;
    // One press for each of the two boxes expected in the whole test.
    boxes.Press(wxID_OK).Press(wxID_OK);
    OpenUserManual(nullptr, folder, open);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.titles[0], "File not found");
    EXPECT_EQ(boxes.shown[0], "Could not find the help file\n" + path);
    EXPECT_TRUE(opened.empty());

    WriteTestFile(help / "UserManual.pdf", std::string("%PDF-1.4\n"), std::filesystem::perms::owner_read);
    OpenUserManual(nullptr, folder, open);
    EXPECT_EQ(opened, std::vector<wxString>{path});
    EXPECT_EQ(boxes.shown.size(), 1u) << "an opened manual needs no box";

    desktopTakesIt = false;
    OpenUserManual(nullptr, folder, open);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.titles[1], "File not associated");
    EXPECT_EQ(boxes.shown[1], "Could not open the help file\n" + path);
}
}
