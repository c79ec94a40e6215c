#include "controller/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>

int RaiseToTimeCritical(std::thread& thread)
{
    // The lowest real-time priority already runs before every ordinary
    // thread, without competing with the system's own real-time threads.
    sched_param parameters{};
    parameters.sched_priority = sched_get_priority_min(SCHED_RR);
    return pthread_setschedparam(thread.native_handle(), SCHED_RR, &parameters);
}
