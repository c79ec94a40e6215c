#pragma once

#include "connectivity/GroupWorkers.h"

#include <wx/string.h>

class Filter;
struct ServerData;
class GroupData;
class GroupEventSink;
class PowerRequest;
class SignalTree;
class TreeNode;

// The action-log line a connection to `server` gets while the program runs in
// simulation mode: a real server (OPC DA or OPC UA) is then not the
// simulator's plant. Empty when there is nothing to say.
wxString SimulationModeNotice(bool simulationMode, const ServerData& server);

// The I/O side of a signal tree, without any window: one worker per group
// while connected, and what happens on the GUI thread when a worker reports.
// The signal tree's panel owns one and forwards its connect and disconnect
// commands and its read-done and write-done events here. GUI thread only.
class SignalTreeIo
{
public:
    // The tree, sink, value store (may be null) and keep-awake request (may
    // be null) must outlive this object.
    SignalTreeIo(SignalTree& tree, GroupEventSink& sink, Filter* filter, PowerRequest* power,
                 WorkerTiming timing = GroupWorkers::DefaultTiming());
    // Stops every worker.
    ~SignalTreeIo();
    SignalTreeIo(const SignalTreeIo&) = delete;
    SignalTreeIo& operator=(const SignalTreeIo&) = delete;

    // Whether workers were started; any of them may be without a connection
    // and trying again.
    bool IsConnected() const { return connected_; }
    // What the panel's status says: "Disconnected"; while connected
    // "Connection lost, retrying" when a group's worker has no connection,
    // "Connecting" while one is still opening its first, else "Connected".
    wxString StatusText() const;
    // Whether "Connect to server" has something to do: a server is configured
    // and the tree is not connected, or a group's worker has no connection.
    bool CanConnect() const;
    // How many groups have a worker (connected, or trying to connect).
    std::size_t RunningGroups() const;
    // Whether a group of `loop` runs without a connection to its server.
    bool IsLoopLinkDown(int loop) const;

    // Starts a worker for every group; nothing when no server is configured.
    // While connected it starts again every group whose worker has no
    // connection, so that it tries at once rather than after its retry wait.
    // True when a worker was started.
    bool Connect();
    // Stops every worker and empties the value store of the tree's loops;
    // nothing when not connected. True when it disconnected.
    bool Disconnect();
    // One group's worker, around changes of the group or its tags. A group
    // whose name names no loop ("LP<loop>_...") is not started: a warning
    // goes to the action log instead. Stopping a group keeps its readings in
    // the value store, so that an edit leaves the loop's other signals alone.
    void ConnectGroup(TreeNode* groupNode);
    void DisconnectGroup(TreeNode* groupNode);
    // Drops the value-store entries of a tag, or of every tag of a group,
    // before it goes or takes another role or loop (stop the group first):
    // its signals are missing until the group reads them again.
    void ForgetReadings(TreeNode* node);

    // A worker's report, looked up now: false, and nothing done, when the
    // group has gone meanwhile. After a read the group's tag rows are
    // refreshed and its tags handed to the value store; after a write the
    // rows are refreshed.
    bool OnGroupRead(GroupData* group);
    bool OnGroupWritten(GroupData* group);
    // A worker's report that its connection state changed: the group's own
    // row is refreshed. False when the group has gone meanwhile.
    bool OnGroupLinkChanged(GroupData* group);

private:
    bool Refresh(GroupData* group, bool registerTags);

    SignalTree& tree_;
    PowerRequest* power_;
    GroupWorkers workers_;
    bool connected_ = false;
};
