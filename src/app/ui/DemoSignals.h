#pragma once

class OPCPanel;

// The demo project's signal tree: the simulator as the server and, for the
// loop, an input group "LPn_In" and an output group "LPn_Out" with the
// default signals of each, as the panel's own "add loop signals" makes them.
void AddDemoSignals(OPCPanel& panel, int loop);
