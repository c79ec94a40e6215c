// Every window on the two screens a control room has, 1024 x 768 and
// 1600 x 1000: opened with the places and sizes remembered on the other
// screen, each lies inside the display with every button of it, and the whole
// session prints no toolkit warning. A screenshot of each window is left in
// the output folder.
#include "CaughtToolkitWarnings.h"
#include "OpcUaSteps.h"
#include "PrivateDisplay.h"

#include "app/testhook/HookProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
constexpr const char* opcPage = "page:OPC Configuration";

struct Screen
{
    int width;
    int height;
    // The settings as the other screen left them: places and sizes of every
    // window that keeps them.
    const char* remembered;
};

const Screen small{1024, 768,
                   "MainLeft=120\nMainTop=60\nMainWidth=1460\nMainHeight=900\nMainMaximized=0\n"
                   "PreferencesLeft=1100\nPreferencesTop=600\n"
                   "TagPropertiesLeft=1200\nTagPropertiesTop=650\n"
                   "GroupPropertiesLeft=1250\nGroupPropertiesTop=700\n"
                   "CaseIDviewerLeft=1000\nCaseIDviewerTop=500\n"
                   "NewTagLeft=500\nNewTagTop=250\nNewTagWidth=1067\nNewTagHeight=700\n"
                   "SignalSetupLeft=560\nSignalSetupTop=300\nSignalSetupWidth=1040\nSignalSetupHeight=600\n"
                   "ServerPropertiesLeft=1150\nServerPropertiesTop=500\nServerPropertiesWidth=420\n"
                   "ServerPropertiesHeight=480\n"};
const Screen large{1600, 1000,
                   "MainLeft=0\nMainTop=0\nMainWidth=1024\nMainHeight=768\nMainMaximized=0\n"
                   "PreferencesLeft=400\nPreferencesTop=40\n"
                   "TagPropertiesLeft=600\nTagPropertiesTop=200\n"
                   "GroupPropertiesLeft=620\nGroupPropertiesTop=300\n"
                   "CaseIDviewerLeft=10\nCaseIDviewerTop=10\n"
                   "NewTagLeft=0\nNewTagTop=0\nNewTagWidth=1000\nNewTagHeight=700\n"
                   "SignalSetupLeft=20\nSignalSetupTop=100\nSignalSetupWidth=990\nSignalSetupHeight=500\n"
                   "ServerPropertiesLeft=600\nServerPropertiesTop=250\nServerPropertiesWidth=420\n"
                   "ServerPropertiesHeight=480\n"};

// "x y width height" as the hook gives it.
wxRect RectOf(const wxString& text)
{
    std::istringstream in(text.utf8_string());
    wxRect rect;
    in >> rect.x >> rect.y >> rect.width >> rect.height;
    return rect;
}

bool Ok(RunningProgram& program, const wxString& request)
{
    const wxString answer = program.Ask(request);
    EXPECT_EQ(answer, "ok") << request;
    return answer == "ok";
}

// The toolkit's warnings the program printed since the last look, each named
// with the step that led to it.
class ToolkitWarnings
{
public:
    explicit ToolkitWarnings(RunningProgram& program) : program_(program) {}
    void ExpectNoneSince(const std::string& step)
    {
        const std::string output = program_.ErrorOutput();
        const std::string since = output.substr(std::min(seen_, output.size()));
        seen_ = output.size();
        for (const std::string& line : ToolkitWarningLines(since))
            ADD_FAILURE() << step << ": " << line;
    }

private:
    RunningProgram& program_;
    std::size_t seen_ = 0;
};

// The window and each of its buttons lie on the display.
void ExpectInside(RunningProgram& program, const wxString& window, const wxRect& display)
{
    const wxRect rect = RectOf(program.Value("rect\t" + window));
    EXPECT_TRUE(display.Contains(rect)) << window << " lies at " << rect.x << "," << rect.y << " " << rect.width
                                        << "x" << rect.height;
    for (const wxString& button : HookFields(program.Value("buttons\t" + window)))
    {
        // "<label> x y width height": the label may hold blanks.
        wxString place = button;
        for (int i = 0; i < 4; ++i)
            place = place.BeforeLast(' ');
        const wxRect inside = RectOf(button.Mid(place.length() + 1));
        EXPECT_TRUE(display.Contains(inside)) << window << ": its button " << button << " is out of reach";
    }
}

// The control lies on the page's view and on the display once the page has
// scrolled to it as a user would (a page that does not scroll must show it).
void ExpectReachable(RunningProgram& program, const wxString& page, const wxString& control, const wxRect& display)
{
    const std::vector<wxString> rects = HookFields(program.Value("reach\t" + page + "\t" + control));
    ASSERT_EQ(rects.size(), 2u) << control;
    const wxRect shown = RectOf(rects[0]);
    const wxRect view = RectOf(rects[1]);
    EXPECT_TRUE(view.Contains(shown) && display.Contains(shown))
        << control << " lies at " << rects[0] << ", the page shows " << rects[1];
}

// The pointer over rows of the list, as a user's hand puts it: the tooltip is
// the message of the row under it, the one a click there selects.
void ExpectTheRowUnderThePointerInTheTip(RunningProgram& program, const wxString& list)
{
    const wxRect rect = RectOf(program.Value("rect\t" + list));
    wxString previous;
    for (const double share : {0.5, 0.85})
    {
        const wxString at = wxString::Format("%d\t%d", rect.width / 2, int(rect.height * share));
        ASSERT_TRUE(Ok(program, "pointer\t" + list + "\t" + at));
        wxString hovered;
        ASSERT_TRUE(program.WaitFor("tooltip\t" + list, [&](const wxString& tip) {
            hovered = tip;
            return !tip.empty() && tip != previous;
        }));
        program.Shot("action-log-tip", "main");
        const wxString selected = program.Value("selection\t" + list);
        ASSERT_TRUE(Ok(program, "click\t" + list + "\t" + at));
        wxString row;
        ASSERT_TRUE(program.WaitFor("selection\t" + list, [&](const wxString& now) {
            row = now;
            return now != selected && now != "-1";
        }));
        const std::vector<wxString> texts = HookFields(program.Value("row\t" + list + "\t" + row));
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(hovered, texts[2]) << "over row " << row;
        previous = hovered;
    }
}

// The one dialog that `request` opens: checked, pictured and closed again.
// `closing` is the button that closes it.
void CheckDialog(RunningProgram& program, ToolkitWarnings& warnings, const wxString& request, const wxString& shot,
                 const wxRect& display, const wxString& closing = "Cancel")
{
    SCOPED_TRACE(shot.utf8_string());
    ASSERT_TRUE(Ok(program, request));
    ASSERT_TRUE(program.WaitFor("dialogs", [](const wxString& titles) { return !titles.empty(); }));
    const wxString title = HookFields(program.Value("dialogs")).back();
    const wxString window = "window:" + title;
    ExpectInside(program, window, display);
    program.Shot(shot.utf8_string(), window);
    ASSERT_TRUE(Ok(program, "press\t" + title + " > " + closing));
    EXPECT_TRUE(program.WaitForValue("dialogs", ""));
    warnings.ExpectNoneSince(shot.utf8_string());
}

void OpenEveryWindow(const Screen& screen)
{
    const PrivateDisplay display(screen.width, screen.height);
    ASSERT_FALSE(display.Name().empty()) << "no X server of " << screen.width << " x " << screen.height;
    const wxRect area(0, 0, screen.width, screen.height);

    RunningProgram program(wxString::Format("screen-%dx%d", screen.width, screen.height).utf8_string());
    program.ShowOn(display.Name());
    program.KeepErrorOutput();
    std::filesystem::create_directories(program.SettingsFile().parent_path());
    std::ofstream(program.SettingsFile()) << screen.remembered;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitFor("tree\tpane:Tree", [](const wxString& items) { return !items.empty(); }));
    ToolkitWarnings warnings(program);

    ExpectInside(program, "main", area);
    program.Shot("main");
    warnings.ExpectNoneSince("start");
    ASSERT_TRUE(Ok(program, "select\tpage:Trending"));
    ASSERT_TRUE(program.WaitForValue("page\tpage:Trending", "Trending"));
    program.Shot("trending");
    warnings.ExpectNoneSince("trending page");

    // A trend page's export read back with "Append to existing data" (as
    // the import dialog offers it): not a sample twice, and the import says
    // what it took. The page is exported once it holds a few samples.
    const std::string exported = (program.Install() / "trend.csv").string();
    const auto exportedRows = [&] {
        std::ifstream file(exported);
        return std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n') - 1;
    };
    ASSERT_TRUE(program.WaitFor("ping", [&](const wxString&) {
        std::filesystem::remove(exported);
        if (!Ok(program, "answerfile\t" + wxString(exported)) || !Ok(program, "tool\tpage:QVL1\tExport CSV file"))
            return false;
        return program.WaitFor("ping", [&](const wxString&) { return std::filesystem::exists(exported); }) &&
               exportedRows() >= 3;
    })) << "the page samples its traces";
    ASSERT_TRUE(Ok(program, "answerfile\t" + wxString(exported)));
    ASSERT_TRUE(Ok(program, "answer\tok")); // the summary
    ASSERT_TRUE(Ok(program, "tool\tpage:QVL1\tImport data file"));
    ASSERT_TRUE(program.WaitFor("answered", [](const wxString& texts) { return texts.Contains("Imported "); }));
    const wxString summary = program.Value("answered");
    EXPECT_TRUE(summary.Contains("Imported 0 samples from '" + wxString(exported) + "'.")) << summary;
    EXPECT_TRUE(summary.Contains("were on the page already")) << summary;
    program.Shot("trend-reimported");
    warnings.ExpectNoneSince("trend import");

    CheckDialog(program, warnings, "menu\tEdit\tPreferences...", "preferences", area);
    CheckDialog(program, warnings, "menu\tHelp\tAbout...", "about", area, "OK");

    // The demo's signal tree: its server, first group and first tag.
    ASSERT_TRUE(Ok(program, wxString("select\t") + opcPage));
    ASSERT_TRUE(program.WaitForValue(wxString("page\t") + opcPage, "OPC Configuration"));
    program.Shot("signal-tree");
    warnings.ExpectNoneSince("signal tree");
    const wxString server = SignalTreePath(program, "");
    wxString group;
    wxString tag;
    for (const wxString& path : HookFields(program.Value(wxString("items\t") + opcPage)))
    {
        const size_t depth = path.Freq('/');
        if (depth == 1 && group.empty())
            group = path;
        if (depth == 2 && tag.empty())
            tag = path;
    }
    ASSERT_FALSE(tag.empty()) << "the demo project has a signal tree";
    const wxString popup = wxString("popup\t") + opcPage + "\t";
    // Another server is chosen only while disconnected (the demo connects at
    // once); the rest of the tree's dialogs are seen connected again.
    program.Ask(wxString("tool\t") + opcPage + "\tDisconnect from server");
    CheckDialog(program, warnings, popup + server + "\tBrowse this computer", "server-chooser", area);
    ASSERT_TRUE(Ok(program, wxString("tool\t") + opcPage + "\tConnect to server"));
    CheckDialog(program, warnings, popup + group + "\tProperties...", "group-properties", area);
    CheckDialog(program, warnings, popup + group + "\tEdit signals and filters...", "signal-setup", area);
    CheckDialog(program, warnings, popup + group + "\tNew tag...", "tag-browser", area);
    CheckDialog(program, warnings, popup + tag + "\tProperties...", "tag-properties", area);
    // More rows than the action log shows: it scrolls to its end.
    for (int i = 0; i < 3; ++i)
    {
        // Each is offered once the last has come through.
        const auto clicked = [](const wxString&) { return true; };
        ASSERT_TRUE(program.WaitFor(wxString("tool\t") + opcPage + "\tDisconnect from server", clicked));
        ASSERT_TRUE(program.WaitFor(wxString("tool\t") + opcPage + "\tConnect to server", clicked));
    }
    ASSERT_TRUE(Ok(program, "select\tpage:Action Log"));
    ASSERT_TRUE(program.WaitForValue("page\tpage:Action Log", "Action Log"));
    ExpectTheRowUnderThePointerInTheTip(program, "page:Action Log");
    warnings.ExpectNoneSince("action log");

    // The loop's control page, its case viewer and trace window.
    ASSERT_TRUE(Ok(program, "select\tpage:Control"));
    ASSERT_TRUE(program.WaitForValue("page\tpage:Control", "Control"));
    ASSERT_TRUE(program.WaitForValue("enabled\tID_BUTTON4", "1")) << "the demo loop is shown";
    program.Shot("control-page");
    warnings.ExpectNoneSince("control page");
    // Every control of the page and its plot are on view, or come into view
    // as the page scrolls.
    for (const char* control : {"ID_SPINCTRLDOUBLE5", "ID_BUTTON8", "ID_BBMPC", "ID_CHOICE1", "ID_TEXTCTRL8",
                                "ID_BUTTON4", "ID_BUTTONMINUSY", "ID_BUTTON5", "ID_CHECKBOX7", "Plot"})
        ExpectReachable(program, "page:Control", control, area);
    program.Shot("control-page-scrolled");

    // The step response zoomed twice vertically and once horizontally, then
    // reset: the view the display started with, and nothing left to reset.
    const wxString firstView = program.Value("axes\tpage:Control");
    EXPECT_EQ(firstView, "0 100 -1.5 1.5");
    EXPECT_EQ(program.Value("enabled\tID_BITMAPBUTTON1"), "0");
    for (const char* zoom : {"ID_BUTTONPLUSY", "ID_BUTTONPLUSY", "ID_BUTTONPLUSX"})
        ASSERT_TRUE(Ok(program, wxString("press\t") + zoom));
    ASSERT_TRUE(program.WaitForValue("axes\tpage:Control", "0 66 -0.75 0.75"));
    program.Shot("step-response-zoomed");
    ASSERT_TRUE(Ok(program, "press\tID_BITMAPBUTTON1"));
    EXPECT_TRUE(program.WaitForValue("axes\tpage:Control", firstView));
    EXPECT_EQ(program.Value("enabled\tID_BITMAPBUTTON1"), "0");
    program.Shot("step-response-reset");
    CheckDialog(program, warnings, "press\tID_BUTTON4", "case-viewer", area, "Close");
    ASSERT_TRUE(Ok(program, "press\tID_BUTTON5"));
    ASSERT_TRUE(program.WaitForValue("dialogs", "Trace setup"));
    ExpectInside(program, "window:Trace setup", area);
    program.Shot("trace-setup", "window:Trace setup");
    ASSERT_TRUE(Ok(program, "press\tID_BUTTON5"));
    EXPECT_TRUE(program.WaitForValue("dialogs", ""));
    warnings.ExpectNoneSince("trace setup");

    EXPECT_EQ(program.Close(), 0);
    warnings.ExpectNoneSince("closing");
}
} // namespace

TEST(ScreenFit, OnA1024x768ScreenEveryWindowFromA1600x1000OneFitsWithItsButtonsAndNoToolkitWarning)
{
    OpenEveryWindow(small);
}

TEST(ScreenFit, OnA1600x1000ScreenEveryWindowFromA1024x768OneFitsWithItsButtonsAndNoToolkitWarning)
{
    OpenEveryWindow(large);
}
