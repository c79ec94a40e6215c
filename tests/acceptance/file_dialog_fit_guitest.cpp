// The desktop's file chooser remembers its size in the desktop's own
// settings: one last used on a 1600 x 1000 screen opens larger than a
// 1024 x 768 one. Every file dialog of the program (a project saved under
// another name or opened, the signal tree's CSV export and import) lies
// inside the display all the same, its buttons in reach, and no toolkit
// warning comes of it. A screenshot of each is left in the output folder.
#include "CaughtToolkitWarnings.h"
#include "OpcUaSteps.h"
#include "PrivateDisplay.h"
#include "ShownWindows.h"
#include "WindowShots.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr const char* opcPage = "page:OPC Configuration";

// The main window's place and size as a 1600 x 1000 screen left them.
constexpr const char* rememberedSettings = "MainLeft=120\nMainTop=60\nMainWidth=1460\nMainHeight=900\nMainMaximized=0\n";

// The file chooser's own memory of that screen: the size it had there, in
// the desktop settings' file store (the program reads it from there when
// told to, as it reads the desktop's database otherwise).
constexpr const char* chooserSettings = "[org/gtk/settings/file-chooser]\nwindow-size=(1096, 822)\n";

struct FileDialogCase
{
    const char* name;
    const char* title;
    const char* answer; // given ahead to a question before the dialog, or null
    const char* request;
};

const FileDialogCase fileDialogs[] = {
    {"save-project-as", "Save project", nullptr, "menu\tFile\tSave project as..."},
    {"open-project", "Open project", nullptr, "menu\tFile\tOpen project..."},
    {"export-csv", "Export data to CSV", nullptr, "tool\tpage:OPC Configuration\tExport OPC config file"},
    {"import-csv", "Import data from CSV", "answer\tyes", "tool\tpage:OPC Configuration\tImport OPC config file"},
};

bool Ok(RunningProgram& program, const wxString& request)
{
    const wxString answer = program.Ask(request);
    EXPECT_EQ(answer, "ok") << request;
    return answer == "ok";
}
} // namespace

TEST(FileDialogFit, OnA1024x768ScreenEveryFileDialogFitsTheDisplayThoughItRemembersALargerOne)
{
    const PrivateDisplay display(1024, 768);
    ASSERT_FALSE(display.Name().empty()) << "no X server of 1024 x 768";
    const wxRect area(0, 0, 1024, 768);

    RunningProgram program("file-dialogs");
    program.ShowOn(display.Name());
    program.KeepErrorOutput();
    std::filesystem::create_directories(program.SettingsFile().parent_path());
    std::ofstream(program.SettingsFile()) << rememberedSettings;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr) << "the running program's fixture names the settings folder";
    const std::filesystem::path keyfile = std::filesystem::path(configHome) / "glib-2.0" / "settings" / "keyfile";
    std::filesystem::create_directories(keyfile.parent_path());
    std::ofstream(keyfile) << chooserSettings;
    const ScopedEnv desktopSettings("GSETTINGS_BACKEND", "keyfile");

    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitFor("tree\tpane:Tree", [](const wxString& items) { return !items.empty(); }));
    ASSERT_TRUE(Ok(program, wxString("select\t") + opcPage));
    ASSERT_TRUE(program.WaitForValue(wxString("page\t") + opcPage, "OPC Configuration"));

    for (const FileDialogCase& dialog : fileDialogs)
    {
        SCOPED_TRACE(dialog.name);
        if (dialog.answer != nullptr)
        {
            ASSERT_TRUE(Ok(program, dialog.answer));
        }
        ASSERT_TRUE(Ok(program, dialog.request));
        const wxString title = dialog.title;
        const std::optional<wxRect> shown = WaitForShownWindow(display.Name(), title);
        ASSERT_TRUE(shown) << "the X server shows no window \"" << title << "\"";
        EXPECT_TRUE(area.Contains(*shown)) << "\"" << title << "\" lies at " << shown->x << "," << shown->y << " "
                                           << shown->width << "x" << shown->height;
        const std::filesystem::path shot = ShotPath(std::string("file-dialogs-") + dialog.name + ".png");
        EXPECT_TRUE(WriteShownWindow(display.Name(), title, shot)) << shot;
        ASSERT_TRUE(CloseShownWindow(display.Name(), title));
    }
    EXPECT_EQ(program.Close(), 0);
    for (const std::string& line : ToolkitWarningLines(program.ErrorOutput()))
        ADD_FAILURE() << line;
}
