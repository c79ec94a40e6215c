#pragma once

#include "controller/LoopTypes.h"

#include <wx/datetime.h>
#include <wx/string.h>

// The status refresh's rules as pure functions of what it polls from the
// loops and of the time: the status lamp, the clock text, the tree images and
// label colours, and the hourly usage-report tick.

// The status-bar lamp: without a selected loop "ART_LED_OFF"; with one
// "ART_LED_GREEN" while its last watchdog output is odd, "ART_LED_RED" while
// it is even, so a toggling watchdog makes the lamp blink; a steady
// "ART_LED_YELLOW" while something holds its output (LoopHoldText), so a
// loop that computes no moves never blinks as if it controlled.
wxString StatusLamp(bool loopSelected, int watchdogOut, bool held = false);

// The clock of status field 4: "%Y-%m-%d %H:%M:%S".
wxString StatusClockText(const wxDateTime& now);

// Indexes into the project tree's image list.
inline constexpr int treeImageLedOff = 2;
inline constexpr int treeImageLedGreen = 4;
inline constexpr int treeImageLedBlue = 5;
inline constexpr int treeImageLedYellow = 6;

// A loop item's image by control mode: blue for PID, green for QVL, yellow
// for any other mode.
int LoopItemImage(int controlMode);

struct LabelColour
{
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    bool operator==(const LabelColour&) const = default;
};
// A loop item's label colour by loop status: green in QVL control (0), red
// when ready (1), grey otherwise.
LabelColour LoopItemColour(int loopStatus);
// The loop status the tree shows. A loop whose control thread holds the
// output does not control, even while its QVL mode indication is on: because
// it declared communication lost (its heartbeat stood still) or because an
// input it relies on reads bad (`badInput` names it). It shows as not ready
// (2). Otherwise the loop's own status.
// A loop whose moves are held (`moveHold`: an output that reaches nothing,
// no "CV_In" to start from, a failed initialisation, a suspended
// calculation, a model refused for control) does not control either.
int ShownLoopStatus(int loopStatus, const wxString& badInput, bool communicationLost,
                    MoveHold moveHold = MoveHold::none);
// Why the loop holds its output, for the operator: "Communication lost:
// output held" while the heartbeat stands still (the wider cause, so it is
// named first), else "PV_In reads bad quality: output held"; empty while
// nothing holds it. After these, why its moves are held (`moveHold`). An
// application without a server gives its loops nothing to read at all: that
// is said first ("No server configured: the loop reads nothing").
wxString LoopHoldText(const wxString& badInput, bool communicationLost, MoveHold moveHold = MoveHold::none,
                      bool serverConfigured = true);
// What the Control page says of a loop that controls while its PV and
// output oscillate without dying away; empty while they do not. Shown only
// when nothing holds the output (LoopHoldText comes first).
wxString LoopOscillationText(bool oscillating);
// The label of an item whose loop is gone: light grey.
inline constexpr LabelColour unboundItemColour{192, 192, 192};

// The mode and status a loop item last showed. Both start at 3, a value no
// loop reports, so the first refresh sets image and colour.
struct LoopItemShown
{
    int mode = 3;
    int status = 3;
};
// What one refresh must change on a loop item, with the cache brought up to
// date; an unchanged mode or status changes nothing, so the tree is redrawn
// only where a loop moved.
struct LoopItemChange
{
    bool image = false;
    bool colour = false;
};
LoopItemChange UpdateLoopItem(LoopItemShown& shown, int controlMode, int loopStatus);

// What the 1 s timer drives, implemented by the main frame.
class StatusTickTarget
{
public:
    virtual ~StatusTickTarget() = default;
    // One status refresh.
    virtual void UpdateStatus() = 0;
    // The usage-report check; its e-mail is sent from within this call.
    virtual void SendUsageReport() = 0;
};

// The main frame's timer ticks: each tick of a running timer refreshes the
// status, and every 3600th tick (the first an hour after start-up, then every
// hour) is followed by the usage-report check. Restarting the timer does not
// restart the count.
class StatusTimerTicks
{
public:
    static constexpr int reportPeriod = 3600;

    explicit StatusTimerTicks(StatusTickTarget& target) : target_(target) {}
    // One timer event; nothing happens when the frame's timer is gone or
    // stopped (a late event during shut-down).
    void OnTick(bool timerRunning);
    int Count() const { return count_; }

private:
    StatusTickTarget& target_;
    int count_ = 0;
};

// The status lamp last shown, so that an unchanged lamp is not set again.
class StatusLampShown
{
public:
    // True, and remembered, when `lamp` differs from the lamp shown.
    bool Change(const wxString& lamp);
    const wxString& Shown() const { return shown_; }

private:
    wxString shown_ = "wxART_WX_LOGO";
};
