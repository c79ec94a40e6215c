#pragma once

#include <wx/any.h>
#include <wx/clntdata.h>
#include <wx/datetime.h>

#include <cstdint>
#include <mutex>

// One plant signal of a loop, the client data of a tag node in the signal
// tree. The client-data string is the signal's role name inside its loop
// ("PV_In", "CV_Out", ...), which is also the node's label.
//
// `mutex` guards value, quality, timestamp, count, changed and connection, and the value
// store holds it while it reads the filter settings: input workers take it
// with try_lock (a busy record waits for the next cycle), output writes, the
// value store's registration and its filtering thread take it blocking.
class TagData : public wxStringClientData
{
public:
    static constexpr int MovingAverageFilter = 0;
    static constexpr int FirstOrderLagFilter = 1;

    static constexpr int AccessReadable = 1;
    static constexpr int AccessWritable = 2;

    // Parameter order (description third, units last, window before
    // sampleinterval) is the order every creator and stored format uses.
    // The defaults are the values a creator passes when it knows no better.
    TagData(const wxString& configuration, const wxString& address, const wxString& description,
            int datatype, int access, double minimum = 0.0, double maximum = 100.0,
            double idminimum = 0.0, double idmaximum = 100.0, bool filteractive = false,
            int filter = MovingAverageFilter, int window = 4, double sampleinterval = 0.25,
            double tau = 0.25, const wxString& units = wxString());
    ~TagData() override = default;

    const wxString& GetConfiguration() const { return GetData(); }
    void SetConfiguration(const wxString& configuration) { SetData(configuration); }

    wxString address;
    wxAny value = 0.0;
    int quality = 0;         // 100 good, 50 uncertain, 0 bad
    wxDateTime timestamp;    // latest read or write; invalid until then
    int count = 0;           // reads (input groups) or writes (output groups)
    int datatype;
    int access;              // AccessReadable | AccessWritable
    double minimum;
    double maximum;
    double idminimum;
    double idmaximum;
    bool filteractive;
    int filter;              // MovingAverageFilter or FirstOrderLagFilter
    double sampleinterval;   // seconds
    int window;              // samples
    double tau;              // seconds
    wxString units;
    wxString description;
    // Set when the program put a value here that has still to be passed on:
    // a loop's output write (the output worker clears it after writing to the
    // server) or a filtered value published by the value store.
    bool changed = false;
    // Counts the values stored for the output worker. The worker writes to the
    // server without holding the mutex and clears `changed` afterwards only
    // when this count is still the one it saw, so a value stored during the
    // write goes out in the next cycle.
    std::uint64_t changes = 0;
    // The connection of its group (GroupData::connections) that value and
    // quality belong to; 0 for a tag no worker has connected.
    unsigned connection = 0;
    std::mutex mutex;

    // With the mutex held: a value for the output worker to write.
    void StoreOutput(const wxAny& newValue)
    {
        value = newValue;
        changed = true;
        ++changes;
    }
};
