/*
 * Sends wxWidgets debug output and failed assertions to the program log. RouteToolkitDiagnostics
 * installs a ProgramLogTarget that wraps the target active until then and, in an optimised build,
 * an assertion handler that finds its Logger through assertionLog. Both keep only a reference or
 * pointer to the Logger, so it must outlive them.
 */
#include "core/ToolkitDiagnostics.h"

#include "core/Logger.h"

#include <string>

namespace
{
Logger* assertionLog = nullptr;

void LogFailedAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                        const wxString& message)
{
    if (assertionLog)
        assertionLog->Log(FailedAssertionText(file, line, function, condition, message), 2);
}

bool IsDebugLevel(wxLogLevel level)
{
    return level == wxLOG_Debug || level == wxLOG_Trace;
}
} // namespace

ProgramLogTarget::ProgramLogTarget(Logger& log, std::unique_ptr<wxLog> terminal, bool optimised)
    : log_(log), terminal_(std::move(terminal)), optimised_(optimised)
{
}

void ProgramLogTarget::Flush()
{
    if (terminal_)
        terminal_->Flush();
    wxLog::Flush();
}

void ProgramLogTarget::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info)
{
    if (IsDebugLevel(level))
    {
        log_.Log(message, 0);
        if (optimised_)
            return;
    }
    if (terminal_)
        terminal_->LogRecord(level, message, info);
}

wxString FailedAssertionText(const wxString& file, int line, const wxString& function, const wxString& condition,
                             const wxString& message)
{
    wxString text =
        "Assertion \"" + condition + "\" failed in " + function + " (" + file + ":" + std::to_string(line) + ")";
    if (!message.empty())
        text += ": " + message;
    return text;
}

void RouteToolkitDiagnostics(Logger& log, bool optimised)
{
    // The new target takes ownership of the old one, so the pointer SetActiveTarget returns, the
    // same object, must not be deleted here.
    std::unique_ptr<wxLog> terminal(wxLog::GetActiveTarget());
    wxLog::SetActiveTarget(new ProgramLogTarget(log, std::move(terminal), optimised));
    if (optimised)
    {
        // Set before the handler, which drops a failure silently while this is null.
        assertionLog = &log;
        wxSetAssertHandler(&LogFailedAssertion);
    }
}
