/*
 * Reads user settings from the store through their key descriptions and gathers these in one list.
 * The type of the key picks the ReadSetting overload, and each falls back to the key's default
 * when nothing is stored. Defaults that depend on this computer are computed by the small
 * functions below, which TextSetting::Default calls at the moment of reading. The numbered colour
 * keys live in two arrays here, and Table() merges them with the single keys of the header.
 */
#include "core/SettingsKeys.h"

#include "core/AppContext.h"
#include "core/FolderRegistry.h"

#include <wx/config.h>
#include <wx/stdpaths.h>
#include <wx/uilocale.h>

#include <algorithm>
#include <array>

long ReadSetting(const wxConfigBase& config, const IntegerSetting& key)
{
    // The clamp covers the default too. For MPCMainRate, with range 50 to 500, a stored 0 is read
    // as 50 and a stored 900 as 500. A key's minimum must not exceed its maximum, or std::clamp is
    // undefined.
    return std::clamp(config.ReadLong(key.name, key.defaultValue), key.minimum, key.maximum);
}

bool ReadSetting(const wxConfigBase& config, const BooleanSetting& key)
{
    return config.ReadBool(key.name, key.defaultValue);
}

unsigned long ReadSetting(const wxConfigBase& config, const ColourSetting& key)
{
    constexpr long white = 0xFFFFFF;
    // Clamped while still signed: a stored -1 becomes 0, whereas casting it first would give a
    // huge number and then white.
    return static_cast<unsigned long>(std::clamp(config.ReadLong(key.name, static_cast<long>(key.defaultValue)), 0L, white));
}

wxString ReadSetting(const wxConfigBase& config, const TextSetting& key)
{
    wxString value;
    // Only a missing key gets the default; a text stored as empty comes back empty.
    if (!config.Read(key.name, &value))
        return key.Default();
    return value;
}

namespace SettingsKey
{
wxString SystemLanguageName()
{
    const wxString name = wxUILocale::GetLanguageCanonicalName(wxUILocale::GetSystemLanguage());
    // The name is empty when the system's language is not known to wxWidgets.
    return name.empty() ? wxString("en") : name;
}

wxString LocalDiscoveryUrl(const char* scheme, int port)
{
    return wxString::Format("%s://localhost:%d/UADiscovery", scheme, port);
}

wxString ConfigFolderPath()
{
    // Needs the application context and its folders, so CFGPath's default can be computed only
    // once they exist.
    return AppContext::Get()->GetFolders()->GetPath("Config");
}

wxString DocumentsFolderPath()
{
    return wxStandardPaths::Get().GetDocumentsDir();
}

namespace
{
// The first entry is stored as 132 + 256 x 100 + 65536 x 105 = 6907012. Raising trendingDataCount
// without adding entries here would compile and leave keys with a null name.
constexpr std::array<ColourSetting, trendingDataCount> trendingData{{
    {"TrendingData1", ColourValue(132, 100, 105)},
    {"TrendingData2", ColourValue(132, 113, 97)},
    {"TrendingData3", ColourValue(108, 120, 106)},
    {"TrendingData4", ColourValue(101, 113, 132)},
    {"TrendingData5", ColourValue(232, 123, 115)},
    {"TrendingData6", ColourValue(242, 162, 113)},
    {"TrendingData7", ColourValue(237, 201, 111)},
    {"TrendingData8", ColourValue(138, 183, 126)},
    {"TrendingData9", ColourValue(159, 175, 184)},
}};

constexpr unsigned long customColourDefault = ColourValue(255, 255, 255);
constexpr std::array<ColourSetting, customColourCount> customColours{{
    {"CustomColour00", customColourDefault}, {"CustomColour01", customColourDefault},
    {"CustomColour02", customColourDefault}, {"CustomColour03", customColourDefault},
    {"CustomColour04", customColourDefault}, {"CustomColour05", customColourDefault},
    {"CustomColour06", customColourDefault}, {"CustomColour07", customColourDefault},
    {"CustomColour08", customColourDefault}, {"CustomColour09", customColourDefault},
    {"CustomColour10", customColourDefault}, {"CustomColour11", customColourDefault},
    {"CustomColour12", customColourDefault}, {"CustomColour13", customColourDefault},
    {"CustomColour14", customColourDefault}, {"CustomColour15", customColourDefault},
}};
}

const ColourSetting& TrendingData(int number)
{
    // Number 1 is element 0. Number 0 turns into a huge index through the cast, so at() throws
    // std::out_of_range for it just as for 10.
    return trendingData.at(static_cast<std::size_t>(number - 1));
}

const ColourSetting& CustomColour(int index)
{
    return customColours.at(static_cast<std::size_t>(index));
}

const std::vector<AnySetting>& Table()
{
    // Built once, on the first call. The pointers stay valid because the keys they point to have
    // static storage.
    static const std::vector<AnySetting> table = [] {
        std::vector<AnySetting> keys{
            &SimulationMode, &MaxLoops,
            &Language, &Scripting, &PythonPath, &UseBOM, &CSVSeparator, &InitialProject, &PowerMode, &Theme,
            &AutoConnect, &DAServerVersion, &UseTcp, &LDSTcp, &UseWeb, &LDSWeb, &UseHttps, &LDSHttps,
            &NetworkComputers,
            &DefaultInputTags, &DefaultOutputTags,
            &AutoSave, &MPCMainRate, &MPCWatchDogRate, &MPCCommandRate, &MPCScriptRate,
            &TrendingBackground, &TrendingForeground, &TrendingTitle};
        // Inserted between TrendingTitle and TrendingPeriod to keep the header's order.
        for (const ColourSetting& key : trendingData)
            keys.emplace_back(&key);
        keys.insert(keys.end(), {&TrendingPeriod, &TrendingCapacity, &SaveOnExit, &LoadOnStartup,
                                 &EnableEmailing, &EmailRecipients, &QVLUsageStartup, &QVLUsageContinues, &StDev,
                                 &StDevContinues, &EmailFrequency, &EmailEmail, &EmailServer, &EmailPort, &EmailUser,
                                 &EmailSecurity, &EmailIdentification, &LastEmailDate,
                                 &UpdateVersionFileUrl, &UpdateInstallerUrl,
                                 &NewTagHideUnderscore, &SPInPVIn, &CVOutCVIn, &ControlPanelGrid, &ControlPanelZoomX,
                                 &ControlPanelZoomY, &ControlPanelColorControl, &ControlPanelColorLearning,
                                 &ControlPanelColorEstimates, &ControlPanelColorPredictionHorizon,
                                 &ControlPanelControl, &ControlPanelLearning, &ControlPanelEstimates,
                                 &ControlPanelPredHor});
        for (const ColourSetting& key : customColours)
            keys.emplace_back(&key);
        keys.insert(keys.end(), {&CSVPath, &TracePath, &ImgPath, &CFGPath, &PRJPath, &AuthPath,
                                 &PerspectiveV3_l3, &MainMaximized});
        return keys;
    }();
    return table;
}
}
