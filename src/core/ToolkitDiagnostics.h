#pragma once

#include <wx/log.h>

#include <memory>

class Logger;

// Where the toolkit's debug messages and its failed assertions go. The
// toolkit (and this program's own destructors) write debug messages all the
// time; an operator's terminal is no place for them, and an assertion box in
// front of an operator helps nobody: both belong in the program log.

// The program's log target: debug and trace messages go to the program log;
// every other message goes on to `terminal` (the toolkit's own target, which
// shows errors to the user), and so do the debug ones when `optimised` is
// false, for the developer at the terminal.
class ProgramLogTarget : public wxLog
{
public:
    ProgramLogTarget(Logger& log, std::unique_ptr<wxLog> terminal, bool optimised);

    void Flush() override;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

private:
    Logger& log_;
    std::unique_ptr<wxLog> terminal_;
    bool optimised_;
};

// The program log's line for a failed assertion: where it failed and what.
wxString FailedAssertionText(const wxString& file, int line, const wxString& function, const wxString& condition,
                             const wxString& message);

// Puts a ProgramLogTarget over the active log target (the toolkit deletes it
// at its end). In an optimised build a failed assertion is then written to
// the program log with its place and the program carries on; other builds
// keep the handler they have, so that tests and developers still stop on one.
void RouteToolkitDiagnostics(Logger& log, bool optimised);
