#pragma once

#include <memory>

class SleepInhibitor;

// The keep-awake request: held or not by the power mode ("PowerMode") and the
// connection state. Used from the GUI thread.
//   mode  0 never, 1 while a plant server is connected, 2 while any server is
//         connected, 3 always; any other value leaves the request as it is.
//   state 0 no server connected, 1 a plant server (OPC DA or OPC UA), 2 the simulator.
class PowerRequest
{
public:
    PowerRequest(int mode, std::unique_ptr<SleepInhibitor> inhibitor);
    ~PowerRequest();
    PowerRequest(const PowerRequest&) = delete;
    PowerRequest& operator=(const PowerRequest&) = delete;

    // Takes the system's keep-awake hold when not yet held. A refused hold
    // still counts as held, so the later Release is issued all the same; the
    // first refusal writes one warning to the program log.
    void Acquire();
    // Lets the hold go when held.
    void Release();

    // Each stores a differing value and decides again; an equal value does nothing.
    void SetState(int state);
    void SetMode(int mode);

    int GetMode() const { return mode_; }
    int GetState() const { return state_; }
    bool IsAcquired() const { return acquired_; }

    // Acquires or releases by the mode and the state.
    void Update();

private:
    std::unique_ptr<SleepInhibitor> inhibitor_;
    bool acquired_ = false;
    int state_ = 0;
    int mode_ = 0;
    bool refusalLogged_ = false;
};
