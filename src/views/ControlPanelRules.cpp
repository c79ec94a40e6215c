// The control panel's rules: mode requests, entry states, zoom, marker, LED
// and model choice.
#include "views/ControlPanelRules.h"

#include "controller/LoopTypes.h"
#include "controller/SavedModels.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>

// Decides what the control panel writes, shows and opens, from plain values and without touching a
// window. Mode requests come as three tag writes; an entry's refresh is chosen by RefreshEntry,
// whose kind of result FollowLoopValue can adjust. PlantEntriesAfterReconnection and LearningLed
// remember state between calls, so their answers depend on the calls before.
std::array<ModeRequestWrite, 3> ModeRequestWrites(int mode)
{
    switch (mode)
    {
    case MAN:
        // The other two requests are cleared before the wanted one is set, so writing in array
        // order never leaves two set by this change.
        return {{{"PID_Req", false}, {"QVL_Req", false}, {"MAN_Req", true}}};
    case PID:
        return {{{"MAN_Req", false}, {"QVL_Req", false}, {"PID_Req", true}}};
    case QVL:
        return {{{"MAN_Req", false}, {"PID_Req", false}, {"QVL_Req", true}}};
    default:
        // Any other mode withdraws all three requests.
        return {{{"PID_Req", false}, {"QVL_Req", false}, {"MAN_Req", false}}};
    }
}

EntryStates EntriesForMode(int mode, bool simulation)
{
    EntryStates states;
    if (!simulation || mode == noMode)
        return states;
    // The controller output is open in MAN and the setpoint in PID or QVL, never both.
    states.cv = mode == MAN;
    states.sp = mode == PID || mode == QVL;
    states.ext = true;
    return states;
}

bool ModeButtonsEnabled(int mode, bool simulation)
{
    return simulation && mode != noMode;
}

EntryRefresh RefreshEntry(bool valueKnown, bool enabled, bool modified, bool openForMode, bool plantValue)
{
    if (valueKnown)
    {
        // An open entry may hold the operator's typing, so a known value does not overwrite it
        // here.
        if (enabled)
            return EntryRefresh::keep;
        return openForMode && plantValue ? EntryRefresh::showAndOpen : EntryRefresh::show;
    }
    if (!enabled)
        return EntryRefresh::clear;
    // An untouched plant entry closes when its value is lost; one being edited stays as it is.
    return plantValue && !modified ? EntryRefresh::clearAndClose : EntryRefresh::keep;
}

EntryRefresh FollowLoopValue(EntryRefresh action, bool modified, bool followLoop, bool valueKnown)
{
    if (!followLoop || modified || !valueKnown)
        return action;
    // Only actions that would not show the value are replaced; showAndOpen and clearAndClose pass
    // unchanged.
    return action == EntryRefresh::keep || action == EntryRefresh::clear ? EntryRefresh::show : action;
}

void PlantEntriesAfterReconnection::Connections(unsigned count)
{
    // The first count is where the panel starts: the entries show the
    // plant's values already.
    if (count_ && *count_ != count)
        pending_ = {true, true};
    count_ = count;
}

bool PlantEntriesAfterReconnection::ShowAnew(int entry, bool modified, bool newReading)
{
    bool& pending = pending_.at(static_cast<std::size_t>(entry));
    // With neither an edit nor a new reading the entry stays pending, so the old value is not
    // taken for the plant's current one.
    if (!pending || (!modified && !newReading))
        return false;
    pending = false;
    // An edit uses up the pending state as well, but returns false, so what was typed stays.
    return !modified;
}

double EntryIncrement(double minimum, double maximum)
{
    // A tenth of the range as a whole number: 0 to 100 gives 10, and 0 to 25 gives 3, as halves
    // round away from zero.
    return std::round((maximum - minimum) / 10.0);
}

// The start values copy the clamped x_ and y_, so the class must declare those two first.
ZoomFactors::ZoomFactors(long x, long y) : x_(Clamp(x)), y_(Clamp(y)), startX_(x_), startY_(y_) {}

int ZoomFactors::Clamp(long value)
{
    return static_cast<int>(std::clamp<long>(value, minimum, maximum));
}

std::optional<Polyline> HorizonMarker(const std::vector<double>& controlResponse, int horizon, double bottom)
{
    // The negative test comes first, since the cast would turn -1 into a huge index.
    if (horizon < 0 || static_cast<std::size_t>(horizon) >= controlResponse.size())
        return std::nullopt;
    const double level = std::round(controlResponse[static_cast<std::size_t>(horizon)]);
    const double at = horizon;
    // Runs level to the horizon, then down: horizon 2 over {0, 4.2, 7.6} gives (0, 8), (2, 8), (2,
    // bottom).
    return Polyline{{0.0, at, at}, {level, level, bottom}};
}

wxString LearningLed::Next(bool learningRunning)
{
    if (!learningRunning)
    {
        // Makes the next run begin with red; while it lasts, calls alternate red and off.
        blink_ = true;
        return "ART_LED_GREEN";
    }
    const wxString art = blink_ ? "ART_LED_RED" : "ART_LED_OFF";
    blink_ = !blink_;
    return art;
}

std::vector<wxString> ModelChoiceItems(const wxString& first, const std::array<bool, 5>& extEnabled)
{
    std::vector<wxString> items{first};
    // Disabled models leave no gap: with Ext1 and Ext3 enabled, Ext3 is at index 2.
    for (int ext = 1; ext <= 5; ++ext)
        if (extEnabled[static_cast<std::size_t>(ext - 1)])
            items.push_back(ModelKindName(ext));
    return items;
}

int ModelKindOfSelection(int index, const wxString& text)
{
    // The first entry's text is the caller's choice, so it is known by index; no selection (-1)
    // also means the main model. Later entries go by name, because their index is not their kind.
    if (index <= 0)
        return MainModel;
    return ModelKindFromName(text);
}

wxString WriteFailureText(int loop, const wxString& role)
{
    return wxString::Format(_("Loop %d: \"%s\" could not be written: the loop's output group has no such signal."),
                            loop, role);
}

wxString NothingWrittenText()
{
    return _("No loop is selected: nothing was written. The entries keep their values.");
}
