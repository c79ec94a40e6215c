#pragma once

#include <functional>
#include <memory>

class ConfigManager;
class FolderRegistry;
class MessageList;
class MpcRates;
class PowerRequest;
class PropertyPanel;
class ScriptingBase;
class Simulator;

// The one process-wide object through which every component reaches the
// long-lived services: settings, data folders, message lists, loop-thread
// rates, keep-awake request, simulator, scripting engine and the main frame's
// property panel. Created on the first Get(), needs no window, lives until
// the process ends; at its end it writes the rates and "PowerMode".
//
// The simulator, the scripting engine and the property panel belong to higher
// subsystems, which this one must not include: they are known here only by
// name. The simulator comes from a factory that the simulator's side installs;
// the engine's installer supplies, through the SetScripting template, how the
// engine is deleted. See docs/architecture.md.
class AppContext
{
public:
    using SimulatorFactory = std::function<Simulator*()>;
    using SimulatorDeleter = void (*)(Simulator*);
    using ScriptingDeleter = void (*)(ScriptingBase*);

    static AppContext* Get();

    // Get() is what the program uses; a context of its own lets a test see
    // what the end of the process writes.
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    ConfigManager* GetConfig() const { return config_.get(); }
    FolderRegistry* GetFolders() const { return folders_.get(); }
    MessageList* GetMessageList() const { return messages_.get(); }
    // Each created on the first call, on the GUI thread.
    PowerRequest* GetPowerRequest();
    MpcRates* GetMpcRates();

    // Whether the built-in simulator stands in for the plant: the setting
    // "SimulationMode" (default true: a first start has no plant to talk to),
    // read once when the context is made and fixed for the process; any thread.
    bool IsSimulationMode() const { return simulationMode_; }
    // The most loops an installation runs: the setting "MaxLoops" (default 64),
    // read once and clamped to 1..64; loop numbers run 1..GetMaxLoops().
    unsigned GetMaxLoops() const { return maxLoops_; }

    // The simulator's side installs how to make and delete the simulator
    // before the main frame asks for it.
    void SetSimulatorFactory(SimulatorFactory create, SimulatorDeleter destroy);
    // The simulator, made on request when `create` is true and a factory is
    // installed; null otherwise (outside simulation mode there is none).
    Simulator* GetSimulator(bool create);
    // Deletes the simulator (its thread stopped and joined), if any. The main
    // frame calls it while it is destroyed; the context's end never does.
    void DeleteSimulator();

    ScriptingBase* GetScripting() const { return scripting_.get(); }
    // Installs an engine (owned from now on), deleting the present one
    // through its virtual destructor; null leaves none. Engine is any class
    // derived from ScriptingBase, complete where this is called.
    template <class Engine>
    void SetScripting(Engine* engine)
    {
        InstallScripting(engine, [](ScriptingBase* installed) { delete static_cast<Engine*>(installed); });
    }
    void SetScripting(std::nullptr_t) { InstallScripting(nullptr, nullptr); }

    PropertyPanel* GetPropertyPanel() const { return propertyPanel_; }
    void SetPropertyPanel(PropertyPanel* panel) { propertyPanel_ = panel; }

private:
    void InstallScripting(ScriptingBase* engine, ScriptingDeleter deleter);

    std::unique_ptr<MessageList> messages_;
    std::unique_ptr<ConfigManager> config_;
    std::unique_ptr<FolderRegistry> folders_;
    std::unique_ptr<PowerRequest> powerRequest_;
    PropertyPanel* propertyPanel_ = nullptr;
    Simulator* simulator_ = nullptr;
    SimulatorFactory createSimulator_;
    SimulatorDeleter deleteSimulator_ = nullptr;
    std::unique_ptr<ScriptingBase, ScriptingDeleter> scripting_{nullptr, nullptr};
    std::unique_ptr<MpcRates> rates_;
    bool simulationMode_ = true;
    unsigned maxLoops_ = 64;
};
