#include "core/GroupData.h"

#include <wx/regex.h>

#include <climits>

GroupData::GroupData(const wxString& name, const wxString& description, bool input, int scanrate,
                     int notification, bool active, bool asyncrw)
    : wxStringClientData(name), description(description), input(input), scanrate(scanrate),
      notification(notification), active(active), asyncrw(asyncrw)
{
}

GroupData::~GroupData()
{
    if (!worker || !worker->joinable())
        return;
    try
    {
        stop.set_value(0);
    }
    catch (const std::future_error&)
    {
        // Already set by the owner, who did not join.
    }
    worker->join();
}

wxString GroupData::MakeName(int loop, const wxString& freeName)
{
    return wxString::Format("LP%i_%s", loop, freeName);
}

int GroupData::LoopFromName(const wxString& name)
{
    // Not shared between calls: a wxRegEx keeps its last match inside.
    const wxRegEx pattern("LP([[:digit:]]+)_(.*)$");
    long loop = 0;
    if (!pattern.Matches(name) || !pattern.GetMatch(name, 1).ToLong(&loop) || loop > INT_MAX)
        return 1;
    return static_cast<int>(loop);
}
