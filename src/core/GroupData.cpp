/*
 * Builds a group's record and ends a worker that still runs when the record is deleted: it is
 * signalled through the promise, then joined.
 */
#include "core/GroupData.h"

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
    // Needed on both paths, as destroying a joinable std::thread terminates the program.
    worker->join();
}

wxString GroupData::MakeName(int loop, const wxString& freeName)
{
    return wxString::Format("LP%i_%s", loop, freeName);
}
