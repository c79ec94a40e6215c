/*
 * Moves the preferences between the stored settings and a plain set of values that can be edited
 * freely. ReadPreferences fills the values, the SetDefault and SetBuiltIn functions change groups
 * of them in memory, and WritePreferences stores them. The power mode and the rates are exchanged
 * with the running services, and the password goes through the credential store. services.config
 * must be set, since it is used without a check; power, rates and credentials may be null, and
 * their part is then skipped or, for reading the power mode, taken from the settings.
 */
#include "dialogs/PreferencesValues.h"

#include "core/EmailPassword.h"
#include "core/PowerRequest.h"
#include "core/SettingsKeys.h"
#include "core/StringList.h"
#include "core/TagRoles.h"

#include <wx/config.h>

#include <algorithm>

using namespace SettingsKey;

namespace
{
int ReadInt(const wxConfigBase& config, const IntegerSetting& key)
{
    return static_cast<int>(ReadSetting(config, key));
}

// The type of the key picks the overload, so the value is converted to the type of its setting
// before it is stored, whatever type the caller's field has.
void Write(wxConfigBase& config, const IntegerSetting& key, long value)
{
    config.Write(key.name, value);
}

void Write(wxConfigBase& config, const BooleanSetting& key, bool value)
{
    config.Write(key.name, value);
}

void Write(wxConfigBase& config, const ColourSetting& key, unsigned long value)
{
    // Stored as a signed long; numbers up to 2147483647 keep their value even where long has 32
    // bits.
    config.Write(key.name, static_cast<long>(value));
}

void Write(wxConfigBase& config, const TextSetting& key, const wxString& value)
{
    config.Write(key.name, value);
}

// The output roles to store: those the list shows and, outside simulation
// mode, where the list cannot show them, the stored request roles.
wxArrayString WithHiddenRequestRoles(const wxArrayString& shown, const PreferencesServices& services)
{
    wxArrayString roles = shown;
    // In simulation mode the list can show the request roles, so one that is missing was taken out
    // and must not come back.
    if (services.simulationMode)
        return roles;
    // With "A" shown and "A", "B_Req" and "C" stored, the result is "A" and "B_Req": "C" could
    // have been shown, so its absence counts as a removal. The comparison respects case.
    for (const wxString& stored : SplitStringList(ReadSetting(*services.config, DefaultOutputTags)))
        if (stored.EndsWith("_Req") && roles.Index(stored, true) == wxNOT_FOUND)
            roles.Add(stored);
    return roles;
}
}

PreferencesValues ReadPreferences(const PreferencesServices& services)
{
    const wxConfigBase& config = *services.config;
    PreferencesValues values;

    values.language = ReadSetting(config, Language);
    values.useBom = ReadSetting(config, UseBOM);
    values.csvSeparator = ReadInt(config, CSVSeparator);
    // Any stored number other than 0 reads as 1.
    values.scripting = ReadSetting(config, Scripting) != 0 ? 1 : 0;
    values.pythonPath = ReadSetting(config, PythonPath);
    values.initialProject = ReadInt(config, InitialProject);
    // The running mode comes first, because the key is written only at exit and may lag behind it.
    values.powerMode = services.power ? services.power->GetMode() : ReadInt(config, PowerMode);
    values.theme = ThemeChoice(ReadSetting(config, Theme));
    values.simulationMode = ReadSetting(config, SimulationMode);

    values.autoConnect = ReadSetting(config, AutoConnect);
    values.daServerVersion = ReadInt(config, DAServerVersion);
    values.ldsTcp = ReadSetting(config, LDSTcp);
    values.ldsWeb = ReadSetting(config, LDSWeb);
    values.ldsHttps = ReadSetting(config, LDSHttps);
    values.useTcp = ReadSetting(config, UseTcp);
    values.useWeb = ReadSetting(config, UseWeb);
    values.useHttps = ReadSetting(config, UseHttps);
    values.inputTags = GetDefaultTagRoles(TagRoleInputs, TagRolesFromSettings, config, services.simulationMode);
    values.outputTags = GetDefaultTagRoles(TagRoleOutputs, TagRolesFromSettings, config, services.simulationMode);

    values.autoSave = ReadSetting(config, AutoSave);
    // Read from the running rates, as their keys may be out of date until exit. Without the
    // service the values keep what they were constructed with.
    if (services.rates)
    {
        values.rates.main = services.rates->current.main;
        values.rates.watchDog = services.rates->current.watchDog;
        values.rates.command = services.rates->current.command;
        values.rates.script = services.rates->current.script;
    }

    values.trendingBackground = ReadSetting(config, TrendingBackground);
    values.trendingForeground = ReadSetting(config, TrendingForeground);
    values.trendingTitle = ReadSetting(config, TrendingTitle);
    // Setting numbers start at 1, array indexes at 0: TrendingData(1) belongs to trendingData[0].
    for (int number = 1; number <= trendingDataCount; ++number)
        values.trendingData[number - 1] = ReadSetting(config, TrendingData(number));
    values.trendingPeriod = ReadSetting(config, TrendingPeriod);
    // A stored capacity outside the choices is replaced here, so the next WritePreferences stores
    // the replacement unless another is chosen.
    values.trendingCapacity = ShownTrendingCapacity(ReadSetting(config, TrendingCapacity));
    values.saveOnExit = ReadSetting(config, SaveOnExit);
    values.loadOnStartup = ReadSetting(config, LoadOnStartup);

    values.enableEmailing = ReadSetting(config, EnableEmailing);
    values.recipients = ReadSetting(config, EmailRecipients);
    values.usageStartup = ReadSetting(config, QVLUsageStartup);
    values.usageContinues = ReadSetting(config, QVLUsageContinues);
    values.stDev = ReadSetting(config, StDev);
    values.stDevContinues = ReadSetting(config, StDevContinues);
    values.emailFrequency = ReadInt(config, EmailFrequency);
    values.sender = ReadSetting(config, EmailEmail);
    values.server = ReadSetting(config, EmailServer);
    values.port = ReadInt(config, EmailPort);
    values.user = ReadSetting(config, EmailUser);
    if (services.credentials)
        values.password = ReadEmailPassword(*services.config, *services.credentials);
    values.security = ReadInt(config, EmailSecurity);
    values.identification = ReadInt(config, EmailIdentification);
    return values;
}

void WritePreferences(const PreferencesValues& values, const PreferencesServices& services)
{
    // The values go into the config object without a Flush, so that object decides when they reach
    // the disk.
    wxConfigBase& config = *services.config;

    Write(config, Language, values.language);
    Write(config, UseBOM, values.useBom);
    Write(config, CSVSeparator, values.csvSeparator);
    Write(config, Scripting, values.scripting);
    Write(config, PythonPath, values.pythonPath);
    Write(config, InitialProject, values.initialProject);
    // The mode takes effect at once; "PowerMode" itself is written at exit.
    if (services.power)
        services.power->SetMode(values.powerMode);

    Write(config, SimulationMode, values.simulationMode);
    Write(config, Theme, values.theme);
    Write(config, AutoConnect, values.autoConnect);
    Write(config, DAServerVersion, values.daServerVersion);
    Write(config, LDSTcp, values.ldsTcp);
    Write(config, LDSWeb, values.ldsWeb);
    Write(config, LDSHttps, values.ldsHttps);
    Write(config, UseTcp, values.useTcp);
    Write(config, UseWeb, values.useWeb);
    Write(config, UseHttps, values.useHttps);
    Write(config, DefaultInputTags, JoinStringList(values.inputTags));
    // The hidden roles are read from the very key written here; the argument is evaluated first,
    // so the old list is still there to read.
    Write(config, DefaultOutputTags, JoinStringList(WithHiddenRequestRoles(values.outputTags, services)));

    Write(config, AutoSave, values.autoSave);
    // Loop threads and the simulator take these at their next tick; the
    // keys are written at exit.
    if (services.rates)
    {
        services.rates->current.main = values.rates.main;
        services.rates->current.watchDog = values.rates.watchDog;
        services.rates->current.command = values.rates.command;
        services.rates->current.script = values.rates.script;
    }

    Write(config, TrendingBackground, values.trendingBackground);
    Write(config, TrendingForeground, values.trendingForeground);
    Write(config, TrendingTitle, values.trendingTitle);
    for (int number = 1; number <= trendingDataCount; ++number)
        Write(config, TrendingData(number), values.trendingData[number - 1]);
    Write(config, TrendingPeriod, values.trendingPeriod);
    Write(config, TrendingCapacity, values.trendingCapacity);

    Write(config, SaveOnExit, values.saveOnExit);
    Write(config, LoadOnStartup, values.loadOnStartup);
    Write(config, EnableEmailing, values.enableEmailing);
    Write(config, EmailRecipients, values.recipients);
    Write(config, QVLUsageStartup, values.usageStartup);
    Write(config, QVLUsageContinues, values.usageContinues);
    Write(config, StDev, values.stDev);
    Write(config, StDevContinues, values.stDevContinues);
    Write(config, EmailFrequency, values.emailFrequency);
    Write(config, EmailEmail, values.sender);
    Write(config, EmailServer, values.server);
    Write(config, EmailPort, values.port);
    Write(config, EmailUser, values.user);
    // Without a credential store a changed password is dropped; it is not put into the settings
    // instead.
    if (services.credentials)
        WriteEmailPassword(*services.credentials, values.password);
    Write(config, EmailSecurity, values.security);
    Write(config, EmailIdentification, values.identification);
}

const std::vector<long>& TrendingCapacityChoices()
{
    // Keep the largest choice last: ShownTrendingCapacity falls back to the last element. The list
    // is built once, so the returned reference stays valid for later calls.
    static const std::vector<long> choices{1000, 2000, 4000, 8000, 16000, 32000, 64000};
    return choices;
}

long ShownTrendingCapacity(long stored)
{
    const std::vector<long>& choices = TrendingCapacityChoices();
    // 4000 is a choice and stays; 5000 is none and becomes 64000.
    return std::ranges::find(choices, stored) != choices.end() ? stored : choices.back();
}

int ThemeChoice(long stored)
{
    // 0 and 1 are kept, and everything else becomes 2, so -1 and 7 both give 2.
    return stored == 0 || stored == 1 ? static_cast<int>(stored) : 2;
}

void SetDefaultDiscoveryUrls(PreferencesValues& values)
{
    // Only the three addresses are reset; useTcp, useWeb and useHttps keep their values.
    values.ldsTcp = LDSTcp.Default();
    values.ldsWeb = LDSWeb.Default();
    values.ldsHttps = LDSHttps.Default();
}

void SetBuiltInTagRoles(PreferencesValues& values, const PreferencesServices& services)
{
    // Asks for the built-in roles instead of the stored ones. Outside simulation mode, stored
    // request roles still return when WritePreferences runs, because WithHiddenRequestRoles adds
    // them again.
    values.inputTags = GetDefaultTagRoles(TagRoleInputs, TagRolesBuiltIn, *services.config, services.simulationMode);
    values.outputTags = GetDefaultTagRoles(TagRoleOutputs, TagRolesBuiltIn, *services.config, services.simulationMode);
}

void SetDefaultTrending(PreferencesValues& values)
{
    values.trendingBackground = TrendingBackground.defaultValue;
    values.trendingForeground = TrendingForeground.defaultValue;
    values.trendingTitle = TrendingTitle.defaultValue;
    for (int number = 1; number <= trendingDataCount; ++number)
        values.trendingData[number - 1] = TrendingData(number).defaultValue;
    values.trendingPeriod = TrendingPeriod.defaultValue;
    // The default passes through the same check as a stored number, so the result is one of the
    // choices even if the default is not.
    values.trendingCapacity = ShownTrendingCapacity(TrendingCapacity.defaultValue);
    values.saveOnExit = SaveOnExit.defaultValue;
    values.loadOnStartup = LoadOnStartup.defaultValue;
}

void SetDefaultRates(PreferencesValues& values)
{
    // Running loops keep their rates until WritePreferences hands these over.
    values.rates = MpcRates::defaults;
}

MailSettings MailSettingsOf(const PreferencesValues& values)
{
    // Filled from the values rather than the settings, so mail can be set up with entries that
    // have not been stored yet. The field called identification here is authentication there.
    MailSettings settings;
    settings.sender = values.sender;
    settings.server = values.server;
    settings.port = values.port;
    settings.user = values.user;
    settings.password = values.password;
    settings.security = values.security;
    settings.authentication = values.identification;
    return settings;
}
