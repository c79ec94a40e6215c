#include "core/Filter.h"

#include "core/AnyValue.h"
#include "core/TagData.h"

#include <wx/log.h>

#include <chrono>
#include <cmath>

namespace
{
constexpr auto kWakePeriod = std::chrono::milliseconds(30);
// The thread wakes every 30 ms, so a sample is taken at the first wake after
// the interval less this margin: the default 0.25 s gives one every ~240 ms
// instead of every 270 ms.
constexpr double kTimerMargin = 0.015;

bool SameInterval(double a, double b)
{
    return !std::isnan(a) && !std::isnan(b) && a == b;
}
}

Filter::Filter(const Clock& clock) : clock(clock)
{
    thread = std::thread(&Filter::Run, this, stop.get_future().share());
}

Filter::~Filter()
{
    stop.set_value(0);
    thread.join();
    wxLogDebug("Destructor Filter");
}

wxString Filter::MakeKey(int loop, const wxString& name)
{
    return wxString::Format("%d:%s", loop, name);
}

std::size_t FilterKeyHash::operator()(const FilterKeyRef& key) const
{
    // The golden-ratio multiplier spreads the loop numbers 1, 2, 3 over the
    // whole word before they meet the name's hash.
    constexpr std::size_t spread = 0x9E3779B97F4A7C15ull;
    return std::hash<wxString>{}(key.name) ^ (static_cast<std::size_t>(key.loop) * spread);
}

void Filter::Register(int loop, TagData* tag)
{
    if (!tag)
        return;
    wxString name;
    wxAny value;
    double sampleInterval = 0.0;
    double tau = 0.0;
    int window = 0;
    int quality = 0;
    unsigned connection = 0;
    int count = 0;
    {
        std::lock_guard tagLock(tag->mutex);
        name = tag->GetConfiguration();
        value = tag->value;
        quality = tag->quality;
        connection = tag->connection;
        count = tag->count;
        sampleInterval = tag->sampleinterval;
        tau = tag->tau;
        window = tag->window;
    }

    std::lock_guard mapLock(mapMutex);
    auto position = entries.find(FilterKeyRef{loop, name});
    const bool created = position == entries.end();
    const bool read = count > 0;
    if (created)
        position = entries.emplace(FilterKey{loop, std::move(name)}, std::make_unique<FilterEntry>(clock)).first;
    FilterEntry& entry = *position->second;

    std::lock_guard entryLock(entry.mutex);
    entry.tag = tag;
    entry.raw = value;
    entry.count = count;
    entry.quality = quality;
    entry.firstOrder.SetParameters(sampleInterval, tau); // out of range: keeps the previous lag
    entry.movingAverage.Resize(window);                 // a negative window counts as 0
    if (created)
    {
        entry.filtered = value;
        entry.sampleInterval = sampleInterval;
        entry.timer.Start(sampleInterval - kTimerMargin);
        // Before the first reading of its connection the entry holds none.
        entry.connection = read ? connection : 0;
    }
    else if (connection != entry.connection && read)
    {
        entry.movingAverage = cMA_Filter(window);
        entry.firstOrder.primed = false;
        entry.filtered = value;
        entry.connection = connection;
    }
}

wxAny Filter::GetValue(int loop, const wxString& name, bool filtered, wxString* units,
                       wxString* description) const
{
    if (units)
        units->clear();
    if (description)
        description->clear();

    std::lock_guard mapLock(mapMutex);
    const auto position = entries.find(FilterKeyRef{loop, name});
    if (position == entries.end())
        return wxAny();
    FilterEntry& entry = *position->second;

    std::lock_guard entryLock(entry.mutex);
    wxAny value = filtered ? entry.filtered : entry.raw;
    if (units || description)
    {
        std::lock_guard tagLock(entry.tag->mutex);
        if (units)
            *units = entry.tag->units;
        if (description)
            *description = entry.tag->description;
    }
    return value;
}

int Filter::GetQuality(int loop, const wxString& name) const
{
    std::lock_guard mapLock(mapMutex);
    const auto position = entries.find(FilterKeyRef{loop, name});
    if (position == entries.end())
        return 0;
    FilterEntry& entry = *position->second;
    std::lock_guard entryLock(entry.mutex);
    std::lock_guard tagLock(entry.tag->mutex);
    return entry.tag->connection == entry.connection ? entry.quality : 0;
}

TagData* Filter::FindTag(int loop, const wxString& name) const
{
    std::lock_guard mapLock(mapMutex);
    const auto position = entries.find(FilterKeyRef{loop, name});
    if (position == entries.end())
        return nullptr;
    std::lock_guard entryLock(position->second->mutex);
    return position->second->tag;
}

void Filter::RemoveLoop(int loop)
{
    std::lock_guard mapLock(mapMutex);
    if (loop == 0)
    {
        entries.clear();
        return;
    }
    std::erase_if(entries, [loop](const auto& item) { return item.first.loop == loop; });
}

void Filter::RemoveTag(const TagData* tag)
{
    std::lock_guard mapLock(mapMutex);
    std::erase_if(entries, [tag](const auto& item) { return item.second->tag == tag; });
}

void Filter::Run(std::shared_future<int> stopSignal)
{
    while (stopSignal.wait_for(kWakePeriod) != std::future_status::ready)
        RunFilterPass();
}

void Filter::RunFilterPass()
{
    std::lock_guard mapLock(mapMutex);
    for (auto& item : entries)
    {
        FilterEntry& entry = *item.second;
        std::lock_guard entryLock(entry.mutex);
        std::lock_guard tagLock(entry.tag->mutex);
        if (entry.timer.CheckAndRestart())
            SampleEntry(entry);
    }
}

// Called with the entry's and its tag's locks held.
void Filter::SampleEntry(FilterEntry& entry)
{
    TagData& tag = *entry.tag;
    if (!SameInterval(tag.sampleinterval, entry.sampleInterval))
    {
        entry.sampleInterval = tag.sampleinterval;
        entry.timer.Start(tag.sampleinterval - kTimerMargin);
    }

    // A server may deliver integers, booleans or numbers as text: they are
    // filtered as doubles; a value that is no number passes unfiltered.
    double raw = 0.0;
    const bool numeric = AnyToDouble(entry.raw, raw);
    if (tag.filteractive && numeric && tag.filter == TagData::MovingAverageFilter)
        entry.filtered = entry.movingAverage.Filter(raw);
    else if (tag.filteractive && numeric && tag.filter == TagData::FirstOrderLagFilter)
        entry.filtered = entry.firstOrder.Filter(raw);
    else
        entry.filtered = entry.raw;

    // Only while the tag still holds the reading the entry was given: the
    // worker stores its readings without waiting for the store, and one
    // stored since must not be replaced by an older one (least of all the
    // first reading of a new connection by one from before it, which the
    // next registration would then take for the new connection's).
    const bool sameReading = tag.count == entry.count && tag.connection == entry.connection;
    if (sameReading && AnyTextsDiffer(tag.value, entry.filtered))
    {
        tag.value = entry.filtered;
        tag.changed = true;
    }
}
