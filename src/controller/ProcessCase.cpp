#include "controller/ProcessCase.h"

void ProcessCase::Reset()
{
    description.clear();
    distEnabled = false;
    extEnabled.fill(false);
    distGainFactor = 0.5;
    models.fill(Model{});
    // The main model starts with 4 s of dead time, the Ext models with none.
    models[0].deadtime = 4.0;
    distDeadTime = 0.0;
    distTau = 2.0;
    for (auto& model : coefficients)
        model.fill(0.0);
}
