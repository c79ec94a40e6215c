#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// The test hook's wire format. A request is one line of tab-separated fields,
// the verb first ("press\tID_BUTTON2"); tabs rather than blanks, because
// window names, captions and values hold blanks. An answer is one line:
// "ok", or "ok" and a tab and the value, or "error" and a tab and the reason.

// The environment variable that names the socket where a test build listens;
// without it the hook stays silent.
inline constexpr const char* HookSocketVariable = "QUORVEL_TEST_HOOK";
// The channel's topic, apart from the user-facing channel's.
inline constexpr const char* HookTopic = "QUORVEL_TEST";

struct HookRequest
{
    wxString verb;
    std::vector<wxString> args;
};

// Shared by the program and the tests that talk to it, hence header-only.
inline HookRequest ParseHookRequest(const wxString& line)
{
    // A sender's line end is no part of the last field; a trailing tab is (an empty value).
    wxString trimmed = line;
    while (trimmed.EndsWith("\n") || trimmed.EndsWith("\r"))
        trimmed.RemoveLast();
    const wxArrayString fields = wxSplit(trimmed, '\t', '\0');
    HookRequest request;
    if (fields.empty())
        return request;
    request.verb = fields[0];
    request.args.assign(fields.begin() + 1, fields.end());
    return request;
}

inline wxString JoinHookFields(const std::vector<wxString>& fields)
{
    wxString line;
    for (const wxString& field : fields)
    {
        if (!line.empty())
            line += '\t';
        // A value's own tabs and line ends would split the answer's line.
        wxString clean = field;
        clean.Replace("\t", " ");
        clean.Replace("\n", " ");
        line += clean;
    }
    return line;
}

inline wxString HookOk(const wxString& value = {})
{
    return value.empty() ? wxString("ok") : "ok\t" + value;
}

inline wxString HookError(const wxString& reason)
{
    return "error\t" + reason;
}

// True for an answer that says "ok"; `value` gets what follows the tab.
inline bool IsHookOk(const wxString& answer, wxString* value = nullptr)
{
    if (answer != "ok" && !answer.StartsWith("ok\t"))
        return false;
    if (value)
        *value = answer.Mid(3);
    return true;
}
