#pragma once

#include "core/Clock.h"
#include "core/FirstOrderFilter.h"
#include "core/cMA_Filter.h"
#include "core/cTimer.h"

#include <wx/any.h>
#include <wx/string.h>

#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

class TagData;

// Where the value store keeps a signal: its loop number and its role name
// ("PV_In"). The loop's control thread looks up a dozen signals in every
// step; a lookup by FilterKeyRef needs neither a key text made up for it nor
// a copy of the name.
struct FilterKey
{
    int loop = 0;
    wxString name;
};

struct FilterKeyRef
{
    int loop;
    const wxString& name;
};

struct FilterKeyHash
{
    using is_transparent = void;
    std::size_t operator()(const FilterKey& key) const { return (*this)(FilterKeyRef{key.loop, key.name}); }
    std::size_t operator()(const FilterKeyRef& key) const;
};

struct FilterKeyEqual
{
    using is_transparent = void;
    static FilterKeyRef Ref(const FilterKey& key) { return {key.loop, key.name}; }
    static FilterKeyRef Ref(const FilterKeyRef& key) { return key; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const
    {
        const FilterKeyRef left = Ref(a);
        const FilterKeyRef right = Ref(b);
        return left.loop == right.loop && left.name == right.name;
    }
};

// One registered signal of the value store.
struct FilterEntry
{
    explicit FilterEntry(const Clock& clock) : timer(clock) {}

    wxAny raw;      // the tag's value at the last registration
    wxAny filtered; // what the filtering thread last computed
    int quality = 0; // the tag's quality at the last registration: 100 good, 50 uncertain, 0 bad
    cTimer timer;   // paces the samples
    cMA_Filter movingAverage{5};
    FirstOrderFilter firstOrder;
    double sampleInterval = 0.0; // seconds, the period the timer was last started with
    unsigned connection = 0;     // the tag's connection that the filters started on
    int count = -1;              // the tag's reading count when `raw` was taken from it
    TagData* tag = nullptr;      // not owned; outlives the entry
    std::mutex mutex;            // held while the entry or its tag is used by the store
};

// An application's value store. The signal tree registers every tag of an
// input group after each read; loops, views and trends read the raw or the
// filtered value by loop number and role name. Its own thread wakes every
// 30 ms and, at each tag's sample interval, recomputes the filtered value and
// publishes it into the tag when its text differs.
//
// Lock order everywhere: the map lock, then an entry's lock, then the tag's
// lock. Registration reads the tag under its lock alone and releases it
// before it takes the map lock.
class Filter
{
public:
    // Starts the filtering thread. The clock must outlive the store.
    explicit Filter(const Clock& clock = SteadyClock());
    // Stops and joins the filtering thread; must not run on that thread.
    virtual ~Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // "<loop>:<name>", e.g. "3:PV_In": a signal's key as text. The store
    // itself keeps its entries by FilterKey.
    static wxString MakeKey(int loop, const wxString& name);

    // Creates the tag's entry or refreshes its raw value and filter settings.
    // The first reading of a new connection of the tag's group starts the
    // filters afresh from it: the plant may have restarted meanwhile, and
    // nothing read before may still weigh in the filtered value.
    void Register(int loop, TagData* tag);
    // The filtered or raw value; empty when nothing is registered under that
    // name. When given, units and description are emptied and then, for a
    // registered signal, receive the tag's.
    wxAny GetValue(int loop, const wxString& name, bool filtered, wxString* units = nullptr,
                   wxString* description = nullptr) const;
    // The quality of the registered signal's last reading (100 good, 50
    // uncertain, 0 bad), so that a loop can tell a bad reading from a good
    // one; 0 when nothing is registered under that name, and while the
    // store holds no reading of the tag's present connection (its group has
    // connected again and not yet been read).
    int GetQuality(int loop, const wxString& name) const;
    TagData* FindTag(int loop, const wxString& name) const;
    // Drops every entry of a loop; loop 0 drops all entries.
    void RemoveLoop(int loop);
    // Drops the entries of a tag (before it goes, or takes another role or
    // loop); the other signals keep theirs.
    void RemoveTag(const TagData* tag);

    // One pass of the filtering thread over every entry whose sample is due.
    // The thread calls it every 30 ms; tests on a manual clock call it to
    // make a due sample happen at a known point.
    void RunFilterPass();

private:
    void Run(std::shared_future<int> stopSignal);
    void SampleEntry(FilterEntry& entry);

    const Clock& clock;
    std::unordered_map<FilterKey, std::unique_ptr<FilterEntry>, FilterKeyHash, FilterKeyEqual> entries;
    mutable std::mutex mapMutex;
    std::promise<int> stop;
    std::thread thread;
};
