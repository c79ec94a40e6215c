#pragma once

#include <wx/string.h>

#include <climits>
#include <variant>
#include <vector>

class wxConfigBase;

// The one list of the user settings: every key with its type, default and
// range. All keys sit at the root of the settings store. Readers return the
// default for a missing key and clamp a stored integer to its range, so a
// hand-edited file can never hand a thread a period of 0 or a choice that no
// code path knows.

struct IntegerSetting
{
    const char* name;
    long defaultValue;
    long minimum = LONG_MIN;
    long maximum = LONG_MAX;
};

struct BooleanSetting
{
    const char* name;
    bool defaultValue;
};

// A colour stored as one integer: red + 256 x green + 65536 x blue, no alpha
// (the layout wxColour(unsigned long) takes).
struct ColourSetting
{
    const char* name;
    unsigned long defaultValue;
};

// A text. Its default is either fixed or, where it depends on this computer
// (its language, its folders), computed when it is read.
struct TextSetting
{
    const char* name;
    const char* fixedDefault = "";
    wxString (*computeDefault)() = nullptr;

    wxString Default() const { return computeDefault ? computeDefault() : wxString::FromUTF8(fixedDefault); }
};

constexpr unsigned long ColourValue(unsigned red, unsigned green, unsigned blue)
{
    return red + 256UL * green + 65536UL * blue;
}

long ReadSetting(const wxConfigBase& config, const IntegerSetting& key);
bool ReadSetting(const wxConfigBase& config, const BooleanSetting& key);
unsigned long ReadSetting(const wxConfigBase& config, const ColourSetting& key);
wxString ReadSetting(const wxConfigBase& config, const TextSetting& key);

namespace SettingsKey
{
wxString SystemLanguageName();
wxString LocalDiscoveryUrl(const char* scheme, int port);
wxString ConfigFolderPath();
wxString DocumentsFolderPath();

// Installation, read once at start-up. "SimulationMode" is switched in
// Preferences (General) and takes effect at the next start; "MaxLoops" is in
// no dialog.
inline constexpr BooleanSetting SimulationMode{"SimulationMode", true};
inline constexpr IntegerSetting MaxLoops{"MaxLoops", 64, 1, 64};

// Preferences, page "General".
inline constexpr TextSetting Language{"Language", "", SystemLanguageName};
inline constexpr IntegerSetting Scripting{"Scripting", 0}; // 0 Lua, any other value Python
inline constexpr TextSetting PythonPath{"PythonPath"};
inline constexpr BooleanSetting UseBOM{"UseBOM", true};
inline constexpr IntegerSetting CSVSeparator{"CSVSeparator", 1, 0, 2}; // comma, semicolon, tab
inline constexpr IntegerSetting InitialProject{"InitialProject", 2, 0, 2};
inline constexpr IntegerSetting PowerMode{"PowerMode", 0, 0, 3};
inline constexpr IntegerSetting Theme{"Theme", 0}; // 0 light, 1 dark, any other value the system's

// Page "OPC".
inline constexpr BooleanSetting AutoConnect{"AutoConnect", true};
inline constexpr IntegerSetting DAServerVersion{"DAServerVersion", 1, 0, 2};
inline constexpr BooleanSetting UseTcp{"UseTcp", false};
inline constexpr TextSetting LDSTcp{"LDSTcp", "", [] { return LocalDiscoveryUrl("opc.tcp", 4840); }};
inline constexpr BooleanSetting UseWeb{"UseWeb", false};
inline constexpr TextSetting LDSWeb{"LDSWeb", "", [] { return LocalDiscoveryUrl("opc.wss", 443); }};
inline constexpr BooleanSetting UseHttps{"UseHttps", false};
inline constexpr TextSetting LDSHttps{"LDSHttps", "", [] { return LocalDiscoveryUrl("https", 443); }};
// The computers the network browser offers besides this one, one name a line:
// this platform has no service that lists the computers of a network.
inline constexpr TextSetting NetworkComputers{"NetworkComputers"};
// Role lists, "|"-joined with "\" as escape; read here as the stored text.
inline constexpr TextSetting DefaultInputTags{
    "DefaultInputTags",
    "PV_In|SP_In|CV_In|MAN_Ctrl|PID_Ctrl|QVL_Ctrl|WD_In|QVL_CV_Max|QVL_CV_Min|Case_ID|Ext1_In|Ext2_In|Ext3_In|Ext4_In|Ext5_In"};
inline constexpr TextSetting DefaultOutputTags{"DefaultOutputTags", "CV_Out|WD_Out|SP_Req|MAN_Req|PID_Req|QVL_Req"};

// Page "QVL": the loop threads' periods in ms.
inline constexpr BooleanSetting AutoSave{"AutoSave", true};
inline constexpr IntegerSetting MPCMainRate{"MPCMainRate", 50, 50, 500};
inline constexpr IntegerSetting MPCWatchDogRate{"MPCWatchDogRate", 3000, 500, 5000};
inline constexpr IntegerSetting MPCCommandRate{"MPCCommandRate", 2000, 500, 5000};
inline constexpr IntegerSetting MPCScriptRate{"MPCScriptRate", 1000, 500, 5000};

// Page "Trending": the defaults of new trending pages.
inline constexpr ColourSetting TrendingBackground{"TrendingBackground", ColourValue(37, 37, 37)};
inline constexpr ColourSetting TrendingForeground{"TrendingForeground", ColourValue(192, 192, 192)};
inline constexpr ColourSetting TrendingTitle{"TrendingTitle", ColourValue(0, 63, 255)};
inline constexpr int trendingDataCount = 9;
// "TrendingData1" .. "TrendingData9"; number 1..9.
const ColourSetting& TrendingData(int number);
inline constexpr IntegerSetting TrendingPeriod{"TrendingPeriod", 1000, 500, 60000};
// The trend window keeps 1000..256000 points, whatever the dialog offers.
inline constexpr IntegerSetting TrendingCapacity{"TrendingCapacity", 65536, 1000, 256000};
inline constexpr BooleanSetting SaveOnExit{"SaveOnExit", true};
inline constexpr BooleanSetting LoadOnStartup{"LoadOnStartup", true};

// Page "Emails". The usage report goes nowhere until the user turns it on and
// names its recipients. The SMTP password is not here: see EmailPassword.h.
inline constexpr BooleanSetting EnableEmailing{"EnableEmailing", false};
inline constexpr TextSetting EmailRecipients{"EmailRecipients"};
inline constexpr BooleanSetting QVLUsageStartup{"QVLUsageStartup", true};
inline constexpr BooleanSetting QVLUsageContinues{"QVLUsageContinues", true};
inline constexpr BooleanSetting StDev{"StDev", true};
inline constexpr BooleanSetting StDevContinues{"StDevContinues", true};
inline constexpr IntegerSetting EmailFrequency{"EmailFrequency", 1, 0, 2}; // daily, weekly, monthly
inline constexpr TextSetting EmailEmail{"EmailEmail"};
inline constexpr TextSetting EmailServer{"EmailServer"};
inline constexpr IntegerSetting EmailPort{"EmailPort", 25, 1, 65535};
inline constexpr TextSetting EmailUser{"EmailUser"};
inline constexpr IntegerSetting EmailSecurity{"EmailSecurity", 0, 0, 2};
inline constexpr IntegerSetting EmailIdentification{"EmailIdentification", 0, 0, 4};
inline constexpr TextSetting LastEmailDate{"LastEmailDate", "20010101"};

// The update check. There is no built-in update site: until these name one
// (https addresses only), the check says no source is configured. The notes
// are fetched from the folder that holds the version file.
inline constexpr TextSetting UpdateVersionFileUrl{"UpdateVersionFileUrl"};
inline constexpr TextSetting UpdateInstallerUrl{"UpdateInstallerUrl"};

// Kept by other windows.
inline constexpr BooleanSetting NewTagHideUnderscore{"NewTagHideUnderscore", true};
inline constexpr BooleanSetting SPInPVIn{"SPInPVIn", false};
inline constexpr BooleanSetting CVOutCVIn{"CVOutCVIn", false};
inline constexpr BooleanSetting ControlPanelGrid{"ControlPanelGrid", false};
inline constexpr IntegerSetting ControlPanelZoomX{"ControlPanelZoomX", 2, 1, 5};
inline constexpr IntegerSetting ControlPanelZoomY{"ControlPanelZoomY", 2, 1, 5};
inline constexpr ColourSetting ControlPanelColorControl{"ControlPanelColorControl", ColourValue(0, 255, 0)};
inline constexpr ColourSetting ControlPanelColorLearning{"ControlPanelColorLearning", ColourValue(255, 0, 0)};
inline constexpr ColourSetting ControlPanelColorEstimates{"ControlPanelColorEstimates", ColourValue(0, 255, 255)};
inline constexpr ColourSetting ControlPanelColorPredictionHorizon{"ControlPanelColorPredictionHorizon",
                                                                  ColourValue(255, 255, 0)};
inline constexpr BooleanSetting ControlPanelControl{"ControlPanelControl", false};
inline constexpr BooleanSetting ControlPanelLearning{"ControlPanelLearning", false};
inline constexpr BooleanSetting ControlPanelEstimates{"ControlPanelEstimates", false};
inline constexpr BooleanSetting ControlPanelPredHor{"ControlPanelPredHor", false};
inline constexpr int customColourCount = 16;
// "CustomColour00" .. "CustomColour15"; index 0..15.
const ColourSetting& CustomColour(int index);

// Last folders of file dialogs.
inline constexpr TextSetting CSVPath{"CSVPath"};
inline constexpr TextSetting TracePath{"TracePath"};
inline constexpr TextSetting ImgPath{"ImgPath"};
inline constexpr TextSetting CFGPath{"CFGPath", "", ConfigFolderPath};
inline constexpr TextSetting PRJPath{"PRJPath"};
inline constexpr TextSetting AuthPath{"AuthPath", "", DocumentsFolderPath};

// Window layout. Empty means none stored: the built-in pane layout stays.
inline constexpr TextSetting PerspectiveV3_l3{"PerspectiveV3_l3"};
inline constexpr BooleanSetting MainMaximized{"MainMaximized", false};

// Prefixes of window geometry: followed by "Left", "Top", "Width" and
// "Height" for windows kept with their size (ReadWindowRect), by "Left" and
// "Top" only for dialogs kept with their position. No default: a window
// without them is centred.
inline constexpr const char* mainWindowPrefix = "Main";
inline constexpr const char* scriptEditorPrefix = "ScriptEditor";
inline constexpr const char* newTagPrefix = "NewTag";
inline constexpr const char* serverPropertiesPrefix = "ServerProperties";
inline constexpr const char* signalSetupPrefix = "SignalSetup";
inline constexpr const char* preferencesPrefix = "Preferences";
inline constexpr const char* caseIdViewerPrefix = "CaseIDviewer";
inline constexpr const char* tagPropertiesPrefix = "TagProperties";
inline constexpr const char* groupPropertiesPrefix = "GroupProperties";

// Every key above, in this file's order (the geometry keys, the SMTP
// password and the file history's "file1".."file9" aside).
using AnySetting = std::variant<const IntegerSetting*, const BooleanSetting*, const ColourSetting*, const TextSetting*>;
const std::vector<AnySetting>& Table();
}
