#pragma once

#include <wx/string.h>

#include <array>
#include <optional>
#include <vector>

// The control panel's rules, apart from its window: which mode requests a
// button writes, which entries the operator may edit, the zoom factors and
// the plot ranges they give, the prediction-horizon marker, the learning
// LED's blinking and the model choice's list.

// The displayed mode when no loop is shown; no loop reports it.
inline constexpr int noMode = 3;

// One boolean write of a mode request.
struct ModeRequestWrite
{
    const char* role;
    bool value;
};
// The three writes a mode button makes, in order: the two other requests
// cleared first, then the chosen one set, so the panel never has two requests
// set at once. Any mode other than 0, 1, 2 clears all three.
std::array<ModeRequestWrite, 3> ModeRequestWrites(int mode);

// Which entries are open to the operator after a change to `mode`; outside
// simulation mode none is (the panel only shows the live values), and
// without a loop (noMode) none is either: there is nothing to write to.
struct EntryStates
{
    bool sp = false;
    bool cv = false;
    bool ext = false; // Ext1..Ext3 and Apply
};
EntryStates EntriesForMode(int mode, bool simulation);
// The mode buttons request a mode of the loop shown: only in simulation
// mode, and only while a loop is shown.
bool ModeButtonsEnabled(int mode, bool simulation);

// What one refresh does with an entry. The live value is shown while the
// entry is not the operator's (disabled); a value the plant has not given is
// shown as an empty entry, never as 0. An entry of a plant value (SP, CV)
// that the mode opens to the operator (`openForMode`) opens only once it
// holds the plant's value, so the operator never starts from, nor hands
// over, a value the plant does not have; it closes again when the value
// goes, unless the operator has typed into it. The disturbance entries are
// the operator's inputs to the simulator and stay as they are.
enum class EntryRefresh
{
    keep,          // the operator's entry: left alone
    show,          // the live value
    showAndOpen,   // the live value, then open to the operator
    clear,         // empty
    clearAndClose, // empty, and closed until the value comes
};
EntryRefresh RefreshEntry(bool valueKnown, bool enabled, bool modified, bool openForMode, bool plantValue);
// An entry whose value the loop's script sets shows that value, which the
// loop uses, also while it is open to the operator and even when the plant
// has given none; so it does once more when the script has stopped, to show
// the plant's value again (`followLoop` covers both). What the operator has
// typed is never overwritten, and the plant's value alone opens and closes
// the entry (`action`, from RefreshEntry).
EntryRefresh FollowLoopValue(EntryRefresh action, bool modified, bool followLoop, bool valueKnown);

// The plant entries (SP, CV) after a new connection of the loop's groups:
// the plant may have restarted with other values, so each entry shows the
// plant's value anew at the first refresh that has a reading of the new
// connection, unless the operator has typed into it.
class PlantEntriesAfterReconnection
{
public:
    static constexpr int sp = 0;
    static constexpr int cv = 1;

    // At every refresh, the loop's connection count (LoopHost::GetConnectionCount).
    void Connections(unsigned count);
    // Whether the entry shows the plant's value anew now; `newReading`: the
    // store holds a reading of the new connection.
    bool ShowAnew(int entry, bool modified, bool newReading);

private:
    std::optional<unsigned> count_;
    std::array<bool, 2> pending_{};
};

// The increment of an entry over a signal range: a tenth of the span,
// rounded to the nearest integer (0 to 250 gives 25, 0 to 3 gives 0).
double EntryIncrement(double minimum, double maximum);

// The step-response plot's zoom factors, each 1..5. Reset goes back to the
// factors the display started with, the view the operator first saw.
class ZoomFactors
{
public:
    static constexpr int minimum = 1;
    static constexpr int maximum = 5;

    // Stored factors come from a settings file a person may edit: anything
    // outside 1..5 is brought to the nearest end.
    ZoomFactors(long x, long y);

    int X() const { return x_; }
    int Y() const { return y_; }
    void ZoomInX() { x_ = Clamp(x_ + 1); }
    void ZoomOutX() { x_ = Clamp(x_ - 1); }
    void ZoomInY() { y_ = Clamp(y_ + 1); }
    void ZoomOutY() { y_ = Clamp(y_ - 1); }
    void Reset()
    {
        x_ = startX_;
        y_ = startY_;
    }

    // Which zoom buttons may be pressed now.
    bool CanZoomInX() const { return x_ < maximum; }
    bool CanZoomOutX() const { return x_ > minimum; }
    bool CanZoomInY() const { return y_ < maximum; }
    bool CanZoomOutY() const { return y_ > minimum; }
    bool CanReset() const { return x_ != startX_ || y_ != startY_; }

    // Axis ranges: horizontal 0 .. 200 / x in whole control updates
    // (200, 100, 66, 50, 40), left axis -3 / y .. 3 / y, right axis
    // -1 / y .. 1 / y.
    int HorizontalSpan() const { return 200 / x_; }
    double LeftLimit() const { return 3.0 / y_; }
    double RightLimit() const { return 1.0 / y_; }

private:
    static int Clamp(long value);
    int x_;
    int y_;
    int startX_;
    int startY_;
};

// The dotted horizon marker: level at the control response's value at the
// horizon from 0 to the horizon, then down to the plot's bottom. None when
// the horizon lies outside the response (a horizon of 200 or more, or a
// negative one), so the curve data is never read past its end.
struct Polyline
{
    std::vector<double> x;
    std::vector<double> y;
};
std::optional<Polyline> HorizonMarker(const std::vector<double>& controlResponse, int horizon, double bottom);

// The learning LED: while learning runs it blinks, one refresh red and one
// dark; otherwise it is green and the next learning phase starts red.
class LearningLed
{
public:
    // The art to show at this refresh.
    wxString Next(bool learningRunning);

private:
    bool blink_ = false;
};

// The model choice: its first item as it stands ("Main", translated),
// then the name of each enabled measured disturbance (Ext1..Ext5).
std::vector<wxString> ModelChoiceItems(const wxString& first, const std::array<bool, 5>& extEnabled);
// The model kind of the selection: 0 for the first item whatever its text,
// else the kind of the selected name.
int ModelKindOfSelection(int index, const wxString& text);

// What the operator is told when a request or value could not be written:
// the loop has no output signal of that role, or no loop is shown.
wxString WriteFailureText(int loop, const wxString& role);
wxString NothingWrittenText();
