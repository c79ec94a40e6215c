#pragma once

#include <wx/clntdata.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

// What a group's worker knows of its connection to the server. A worker
// whose connection failed or was lost tries again until it connects.
enum class GroupLink
{
    Idle,       // no worker runs (none has yet, or it was stopped while connected)
    Connecting, // the worker is opening its connection
    Connected,  // the connection is up
    Failed,     // the worker could not connect (and tries again)
    Lost,       // the connection broke while the worker used it (it tries again)
    Untrusted,  // the server offers a certificate other than the trusted one (it tries again)
};

// One I/O group of a loop, the client data of a group node in the signal
// tree. The client-data string is the group's name, by convention "LP", the
// loop number, "_" and a free name; the loop number is read back from it.
class GroupData : public wxStringClientData
{
public:
    GroupData(const wxString& name, const wxString& description, bool input = true,
              int scanrate = 1000, int notification = 2, bool active = true, bool asyncrw = false);
    // The signal tree stops and joins the worker before it deletes a group;
    // should a worker still run here, it is stopped and joined rather than
    // left running on a deleted record.
    ~GroupData() override;

    const wxString& GetName() const { return GetData(); }
    void SetName(const wxString& name) { SetData(name); }

    // "LP%i_%s". The loop number is read back by the signal tree's one
    // parser of group names (connectivity/GroupName.h), which keeps it in the
    // group's node: two parsers could read one name two ways.
    static wxString MakeName(int loop, const wxString& freeName);

    wxString description;
    bool input;        // true: read from the server, false: write to it
    int scanrate;      // milliseconds
    int notification;  // 0 to 2
    bool active;
    bool asyncrw;
    std::unique_ptr<std::thread> worker; // the group's I/O worker while connected
    std::promise<int> stop;              // replaced by a fresh one at every start
    // Set by the worker, read by the GUI and by loops (is the output group
    // connected?); a failure is kept after the worker ends, so that the next
    // worker knows whether data flows again after it.
    std::atomic<GroupLink> link{GroupLink::Idle};
    // How many connections the group's workers have made: a loop that sees
    // it grow knows that its plant may have restarted since it last looked.
    std::atomic<unsigned> connections{0};
};
