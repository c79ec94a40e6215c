#pragma once

#include "core/MpcRates.h"
#include "core/SendMail.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <vector>

class CredentialStore;
class MailWorker;
class PowerRequest;
class wxConfigBase;

// Everything the Preferences dialog shows and writes, in the form its
// controls hold it (choice indexes, colours as stored integers). Read from
// the settings store, the credential store and the running services when the
// dialog opens; written back together only when it is confirmed.
struct PreferencesValues
{
    // Page "General".
    wxString language; // the code of the chosen catalog ("en", "de", ...)
    int scripting = 0; // 0 Lua, 1 Python
    wxString pythonPath;
    bool useBom = true;
    int csvSeparator = 1;
    int initialProject = 2;
    int powerMode = 0; // the running keep-awake mode, not the stored key
    int theme = 0;     // 0 light, 1 dark, 2 the system's
    // The stored "SimulationMode", which the next start runs in (the running
    // mode is the services' and does not change before a restart).
    bool simulationMode = true;

    // Page "OPC".
    bool autoConnect = true;
    int daServerVersion = 1;
    wxString ldsTcp, ldsWeb, ldsHttps;
    bool useTcp = false, useWeb = false, useHttps = false;
    wxArrayString inputTags, outputTags;

    // Page "QVL".
    bool autoSave = true;
    MpcRateValues rates; // the running rates, not the stored keys

    // Page "Trending": colours as red + 256 x green + 65536 x blue.
    unsigned long trendingBackground = 0, trendingForeground = 0, trendingTitle = 0;
    std::array<unsigned long, 9> trendingData{};
    long trendingPeriod = 1000;
    long trendingCapacity = 64000; // always one of TrendingCapacityChoices()
    bool saveOnExit = true, loadOnStartup = true;

    // Page "Emails".
    bool enableEmailing = false;
    wxString recipients; // one address per line
    bool usageStartup = true, usageContinues = true, stDev = true, stDevContinues = true;
    int emailFrequency = 1;
    wxString sender, server, user, password;
    int port = 25;
    int security = 0;
    int identification = 0;
};

// The running services the dialog reads from and hands its values to.
struct PreferencesServices
{
    wxConfigBase* config = nullptr;
    CredentialStore* credentials = nullptr;
    MpcRates* rates = nullptr;
    PowerRequest* power = nullptr;
    MailWorker* mailer = nullptr; // sends the test mail
    bool simulationMode = true;   // the mode the program runs in now
};

// The values as the dialog opens: the settings with their defaults, the
// password from the credential store, the rates and keep-awake mode as they
// run now. Outside simulation mode the "_Req" output roles are left out.
PreferencesValues ReadPreferences(const PreferencesServices& services);

// Writes every value: settings keys, the password into the credential store
// (an empty one removes it), the rates into the running rates and the mode
// into the keep-awake request. A failed write does not stop the others.
// Outside simulation mode the output list shows no request roles ("_Req");
// the stored ones are kept, so a return to simulation mode finds them.
void WritePreferences(const PreferencesValues& values, const PreferencesServices& services);

// The capacities the dialog offers, and the one it shows for a stored value:
// that value when offered, otherwise the largest.
const std::vector<long>& TrendingCapacityChoices();
long ShownTrendingCapacity(long stored);

// The stored "Theme" as a choice index: 0 light, 1 dark, anything else the
// system's appearance.
int ThemeChoice(long stored);

// The defaults the "Set default values" buttons put back.
void SetDefaultDiscoveryUrls(PreferencesValues& values);
// The built-in role lists, the request roles only in simulation mode.
void SetBuiltInTagRoles(PreferencesValues& values, const PreferencesServices& services);
void SetDefaultTrending(PreferencesValues& values);
void SetDefaultRates(PreferencesValues& values);

// The mail account as the page holds it, saved or not (the test mail).
MailSettings MailSettingsOf(const PreferencesValues& values);

// The recipients, content switches and frequency follow "Enable automatic
// emailing"; the account fields and the test button stay usable always.
inline bool ReportFieldsEnabled(const PreferencesValues& values)
{
    return values.enableEmailing;
}
