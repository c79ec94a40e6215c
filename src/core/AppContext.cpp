/*
 * Sets up the process-wide services, hands them out and takes them down in order. The message
 * list, settings store and folder registry exist from construction on, while the power request and
 * the rates are built from the settings at the first request. Destruction writes those two back
 * before the store goes.
 */
#include "core/AppContext.h"

#include "core/ConfigManager.h"
#include "core/FolderRegistry.h"
#include "core/MessageList.h"
#include "core/MpcRates.h"
#include "core/PowerRequest.h"
#include "core/SettingsKeys.h"
#include "platform/SleepInhibitor.h"


AppContext* AppContext::Get()
{
    static AppContext context;
    return &context;
}

AppContext::AppContext()
    : messages_(std::make_unique<MessageList>()),
      config_(std::make_unique<ConfigManager>("Dravik-Works", "Quorvel")),
      folders_(std::make_unique<FolderRegistry>())
{
    // Read here, on the thread that makes the context (the start-up), since
    // the settings store belongs to the GUI thread and these are asked from any.
    simulationMode_ = ReadSetting(*config_, SettingsKey::SimulationMode);
    // The message list is made first and goes last: it outlives the store.
    config_->SetWriteFailureReport([messages = messages_.get()](const wxString& text)
                                   { AddOutputLine(messages, text, 2); });
    maxLoops_ = static_cast<unsigned>(ReadSetting(*config_, SettingsKey::MaxLoops));
}

AppContext::~AppContext()
{
    scripting_.reset();
    // Rates nobody asked for were never built, so the stored ones stay untouched.
    if (rates_) {
        rates_->Save(*config_);
        rates_.reset();
    }
    if (powerRequest_) {
        powerRequest_->Release();
        config_->Write(SettingsKey::PowerMode.name, static_cast<long>(powerRequest_->GetMode()));
        powerRequest_.reset();
    }
    folders_.reset();
    config_.reset();
    messages_.reset();
}

PowerRequest* AppContext::GetPowerRequest()
{
    if (!powerRequest_)
        powerRequest_ = std::make_unique<PowerRequest>(ReadSetting(*config_, SettingsKey::PowerMode),
                                                       MakeSystemSleepInhibitor());
    return powerRequest_.get();
}

MpcRates* AppContext::GetMpcRates()
{
    if (!rates_)
        rates_ = std::make_unique<MpcRates>(*config_);
    return rates_.get();
}

void AppContext::SetSimulatorFactory(SimulatorFactory create, SimulatorDeleter destroy)
{
    createSimulator_ = std::move(create);
    deleteSimulator_ = destroy;
}

Simulator* AppContext::GetSimulator(bool create)
{
    // Both callables must be present, so nothing is made that could not be deleted; after a
    // factory returns null, the next request tries again.
    if (!simulator_ && create && createSimulator_ && deleteSimulator_)
        simulator_ = createSimulator_();
    return simulator_;
}

void AppContext::DeleteSimulator()
{
    if (simulator_ && deleteSimulator_)
        deleteSimulator_(simulator_);
    simulator_ = nullptr;
}

void AppContext::InstallScripting(ScriptingBase* engine, ScriptingDeleter deleter)
{
    // Emptying the holder first means the old engine's destructor finds GetScripting() null
    // instead of its successor. A null engine may come with a null deleter, since unique_ptr calls
    // none for it.
    scripting_.reset();
    scripting_ = std::unique_ptr<ScriptingBase, ScriptingDeleter>(engine, deleter);
}
