#pragma once

// The services the Preferences dialog works on, made real in a temporary
// folder: a settings file, a credential file, running rates and a keep-awake
// request whose hold is only counted.

#include "TempDir.h"
#include "core/ConfigManager.h"
#include "core/MailWorker.h"
#include "core/MpcRates.h"
#include "core/PowerRequest.h"
#include "dialogs/PreferencesValues.h"
#include "platform/CredentialStore.h"
#include "platform/SleepInhibitor.h"

#include <memory>

class CountingInhibitor : public SleepInhibitor
{
public:
    bool Take() override { return true; }
    void Drop() override {}
};

struct PreferencesStores
{
    explicit PreferencesStores(bool simulationMode = true)
    {
        services.config = &config;
        services.credentials = credentials.get();
        services.rates = &rates;
        services.power = &power;
        services.mailer = &mailer;
        services.simulationMode = simulationMode;
    }

    // Names of every entry the settings file holds.
    std::vector<wxString> StoredKeys() const
    {
        std::vector<wxString> keys;
        wxString key;
        long cookie = 0;
        for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie))
            keys.push_back(key);
        return keys;
    }

    TempDir folder;
    ConfigManager config{SettingsFiles{wxString((folder / "user.conf").string()),
                                       wxString((folder / "machine.conf").string())}};
    std::unique_ptr<CredentialStore> credentials =
        MakeFileCredentialStore(wxString((folder / "secrets").string()));
    MpcRates rates{config};
    PowerRequest power{0, std::make_unique<CountingInhibitor>()};
    MailWorker mailer;
    PreferencesServices services;
};
