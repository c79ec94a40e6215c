#pragma once

#include "LoopProbe.h"
#include "controller/MPCParameters.h"

// The active tuning that many loop tests were written on, given to their
// loops explicitly: a new loop runs on its edited set's defaults, and these
// tests count cycles of one second, scale with a rate of 10 and build models
// without dead time. The edited set keeps its defaults, so a NewTuning still
// brings a change (0.5 s instead of 1 s, say) that the tests can watch.
inline MPCParameters TestTuning(int loop)
{
    MPCParameters tuning(loop);
    tuning.updateinterval = 1.0;
    tuning.integralfactor = 0.1;
    tuning.normrate = 10.0;
    tuning.distgainfactor = 1.0;
    tuning.spthreshold = 0.0;
    tuning.cvthreshold = 0.0;
    tuning.usesavedmodel = true;
    tuning.uselearningmodel = true;
    for (auto& estimate : tuning.model)
    {
        estimate.deadtime = 0.0;
        estimate.timeconstant = 5.0;
    }
    return tuning;
}

// Makes the test tuning the loop's active set, by the copy every activation
// uses, and leaves its edited set at the defaults. Before Start only.
inline void GiveTestTuning(LoopProbe& loop)
{
    const MPCParameters edited = loop.MPC_Temp;
    loop.MPC_Temp = TestTuning(loop.GetIndex());
    loop.Set_Changes_and_Copy_MPC_Temp_to_MPC();
    loop.MPC_Temp = edited;
}
