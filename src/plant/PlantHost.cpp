/*
 * Supplies the loop clock a host uses unless it overrides GetLoopTicks.
 */
#include "plant/PlantHost.h"

#include "controller/TickSource.h"

TickSource& PlantHost::GetLoopTicks()
{
    return SteadyTicks();
}
