/*
 * Works out from the mode and the state whether the system should be kept awake, and passes only
 * changes on to the inhibitor. SetState and SetMode store their value and call Update, which ends
 * in Acquire or Release; these return early when nothing would change, so repeated updates do no
 * harm.
 */
#include "core/PowerRequest.h"

#include "core/Logger.h"
#include "platform/SleepInhibitor.h"

// Takes no hold yet: even with mode 3 nothing is requested until Update or Acquire is called.
PowerRequest::PowerRequest(int mode, std::unique_ptr<SleepInhibitor> inhibitor)
    : inhibitor_(std::move(inhibitor)), mode_(mode)
{
}

PowerRequest::~PowerRequest() = default;

void PowerRequest::Acquire()
{
    if (acquired_)
        return;
    if (!inhibitor_->Take() && !refusalLogged_) {
        refusalLogged_ = true;
        Logger::Instance().Log("Keep-awake request not available: the system may sleep while servers are connected", 1);
    }
    acquired_ = true;
}

void PowerRequest::Release()
{
    if (!acquired_)
        return;
    inhibitor_->Drop();
    acquired_ = false;
}

void PowerRequest::SetState(int state)
{
    if (state == state_)
        return;
    state_ = state;
    Update();
}

void PowerRequest::SetMode(int mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    Update();
}

void PowerRequest::Update()
{
    switch (mode_) {
    case 0:
        Release();
        break;
    case 1:
        state_ == 1 ? Acquire() : Release();
        break;
    case 2:
        state_ != 0 ? Acquire() : Release();
        break;
    case 3:
        Acquire();
        break;
    default:
        break;
    }
}
