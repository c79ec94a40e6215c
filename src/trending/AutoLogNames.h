#pragma once

#include <wx/string.h>

#include <vector>

// The automatic logs a trending book writes when it closes and reads back
// after a project load. Each page's log is named by the project, the
// application and the page's label, so that two projects, or two
// applications of one project, never overwrite or load each other's logs.

// "<project>.<application>.<label>_AutoLog.csv", each part written with
// only letters, digits, "-", "_" and blanks; every other byte of its UTF-8
// text (a path separator, a ".", a "%") as "%XX". A name that would grow too
// long for the file system keeps its beginning and ends in the MD5 of the
// whole name. Empty when the label is empty: such a page has no log.
wxString AutoLogFileName(const wxString& project, const wxString& application, const wxString& label);

// Whether any of a trace file's header columns ("tag-name" cells) names one
// of these traces by its tag. Such a log is read back: each column goes to
// the trace it names, so a trace added since the log was written starts
// without history and a column of a trace deleted since is left out. A log
// that names none of them (another page's) is not read.
bool AutoLogNamesAnyTrace(const std::vector<wxString>& columns, const std::vector<wxString>& tags);
