#pragma once

#include "RunningProgram.h"

#include <vector>

// What a new user does to put a loop on an OPC UA server, as steps of a
// scenario on the "OPC Configuration" page of the open application. Each
// step acts through the program's windows, waits (bounded) for the state it
// leads to and leaves a screenshot; false when the state never came.

// The server's address and the account the plant's administrator gives out.
struct UaLogon
{
    wxString url;
    wxString user;
    wxString password;
};

// The signal tree's path of the item whose own label ends with `end` (group
// labels carry an arrow before the name); empty when there is none. An empty
// `end` gives the server node.
wxString SignalTreePath(RunningProgram& program, const wxString& end);

// "Disconnect from server" (the demo connects at once), the server node's
// "Browse this computer", the user-defined OPC UA server,
// its URL discovered, the server's certificate trusted, the Sign and encrypt
// endpoint with user name and password, the connection tested and the server
// kept: the server node then carries the server's name.
bool PointAtUaServer(RunningProgram& program, const UaLogon& logon);
// "Delete group" on every group of the tree, each confirmed: the demo's
// simulator tags go with them.
bool RemoveGroups(RunningProgram& program);
// A new input or output group of loop 1 named `name`, and in the tag browser
// each role bound to the server's variable "LP1.<role>" in the branch "LP1".
bool AddGroupWithTags(RunningProgram& program, bool input, const wxString& name, const std::vector<wxString>& roles);
// "Connect to server": the input group's "PV_In" then reads a good value.
bool ConnectSignalTree(RunningProgram& program);
// The texts of the action log's rows, oldest first.
std::vector<wxString> ActionLogRows(RunningProgram& program);
// The input group's "PV_In" shows a value of good quality (within 30 s).
bool PvReadsGood(RunningProgram& program);
// The output group's "CV_Out" has been written `moves` times since the
// signal tree connected (within 30 s).
bool LoopHasMoved(RunningProgram& program, unsigned long moves);
