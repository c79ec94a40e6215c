#pragma once

#include <wx/any.h>
#include <wx/string.h>

class ControllerMPC;

// How far a loop's output went, as its output tag shows it.
enum class OutputReach
{
    NoTag,        // the loop has no output group or the group no tag of that role
    NotConnected, // the output group's worker has no connection (stopped, lost, failed)
    NotWritten,   // connected, but no write of the tag has been made on this connection yet
    Refused,      // connected, and the server refused the last write of the tag
    Written,      // the last write of the tag reached the server
};
class Filter;
class Prompter;

// What a model-predictive loop needs of the application that owns it: the
// application's value store, the signal tree's output write, the diagram's
// script event and the way to bring messages to the user. The application
// shell implements it; a loop keeps the pointer for its whole life.
class LoopHost
{
public:
    virtual ~LoopHost() = default;

    // The application's value store; it outlives every loop of the application.
    virtual Filter* GetFilter() = 0;

    // Writes one output of a loop ("CV_Out", "WD_Out") through the signal
    // tree: the tag of that role in the loop's output group takes the value
    // and its changed mark when the value's text differs. False when the
    // group or the tag does not exist. Called from the loop's control thread.
    virtual bool SetTagValue(const wxAny& value, int loop, const wxString& role) = 0;
    // The same for an operator's request or value: it goes out even when its
    // text is the one sent before. GUI thread.
    virtual bool SendTagValue(const wxAny& value, int loop, const wxString& role)
    {
        return SetTagValue(value, loop, role);
    }
    // Whether the output of that role reaches the plant. Called from the
    // loop's control thread. A host without a signal tree of connected
    // groups (a test's recorder) lets every output through.
    virtual OutputReach GetOutputReach(int /*loop*/, const wxString& /*role*/) { return OutputReach::Written; }
    // Takes back a value stored for that output that has not been written
    // yet, so that it never reaches the plant later (after a reconnection).
    // Called from the loop's control thread.
    virtual void WithdrawTagValue(int /*loop*/, const wxString& /*role*/) {}
    // Whether the loop's application has a server to exchange its signals
    // with; a new application has none until the user chooses one. Called
    // from the loop's control thread.
    virtual bool HasServer() { return true; }
    // How many connections the loop's groups have made in all; it grows at
    // every new connection (after a loss, a restart of the server or of the
    // groups). Called from the loop's control thread. A host without
    // connected groups gives 0.
    virtual unsigned GetConnectionCount(int /*loop*/) { return 0; }

    // Queues the loop's script event to the application's diagram, which runs
    // the loop's script on the GUI thread; dropped when there is no diagram.
    // Called from the control thread; never waits.
    virtual void QueueScriptEvent(ControllerMPC* loop) = 0;

    virtual Prompter& GetPrompter() = 0;

    // The name of the application the loop belongs to, which the loop's log
    // and action-log lines carry: with two applications a loop number alone
    // does not tell which loop a line is about. Any thread; empty for a loop
    // of no application.
    virtual wxString GetApplicationName() { return wxString(); }

    // Shows or hides a row of the loop's property page with its child rows
    // (the model row of a measured disturbance that was enabled or disabled).
    // GUI thread. A host without a property panel does nothing.
    virtual void ShowPropertyRow(const wxString& /*name*/, bool /*show*/) {}
};
