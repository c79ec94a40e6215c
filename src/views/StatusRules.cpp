// The status refresh's lamp, clock, tree images and colours, and report tick.
#include "views/StatusRules.h"

#include "controller/LoopTypes.h"
#include "core/MessageList.h"

#include <wx/intl.h>

// Decides what the status refresh shows, from values the caller has polled. ShownLoopStatus and
// LoopHoldText judge the same hold causes, one for the tree's colour and the other for the
// operator's text. UpdateLoopItem and StatusLampShown remember what was last shown and report only
// differences, while StatusTimerTicks paces the refresh and the usage report.
wxString StatusLamp(bool loopSelected, int watchdogOut, bool held)
{
    if (!loopSelected)
        return "ART_LED_OFF";
    if (held)
        return "ART_LED_YELLOW";
    // Parity of a negative value too: -1 is odd.
    return watchdogOut % 2 != 0 ? "ART_LED_GREEN" : "ART_LED_RED";
}

wxString StatusClockText(const wxDateTime& now)
{
    return FormatDateTime(now, ' ');
}

int LoopItemImage(int controlMode)
{
    switch (controlMode)
    {
    case PID:
        return treeImageLedBlue;
    case QVL:
        return treeImageLedGreen;
    default:
        return treeImageLedYellow;
    }
}

LabelColour LoopItemColour(int loopStatus)
{
    switch (loopStatus)
    {
    case 0:
        return {0, 255, 0};
    case 1:
        return {255, 0, 0};
    default:
        return {128, 128, 128};
    }
}

int ShownLoopStatus(int loopStatus, const wxString& badInput, bool communicationLost, MoveHold moveHold)
{
    // Any one cause is enough to replace the loop's status, even 0, by 2, which LoopItemColour
    // paints grey.
    return badInput.empty() && !communicationLost && moveHold == MoveHold::none ? loopStatus : 2;
}

wxString LoopHoldText(const wxString& badInput, bool communicationLost, MoveHold moveHold, bool serverConfigured)
{
    if (!serverConfigured)
        return _("No server configured: the loop reads nothing");
    if (communicationLost)
        return _("Communication lost: output held");
    if (!badInput.empty())
        return wxString::Format(_("%s reads bad quality: output held"), badInput);
    switch (moveHold)
    {
    case MoveHold::notInitialised: return _("Initialization failed: no control moves (see the Action Log)");
    case MoveHold::suspended: return _("Calculation suspended (Hold): output held");
    case MoveHold::modelRefused: return _("Model too aggressive for control: output held (check Prediction Horizon)");
    case MoveHold::noOutputGroup: return _("No output group with a CV_Out tag: no move reaches the plant");
    case MoveHold::outputNotConnected: return _("Output group not connected: no move reaches the plant");
    case MoveHold::writeRefused: return _("The server refuses CV_Out: no move reaches the plant");
    case MoveHold::noCvIn: return _("CV_In has no good reading: no move until it has one");
    case MoveHold::none: break;
    }
    return wxString();
}

wxString LoopOscillationText(bool oscillating)
{
    return oscillating ? _("PV and CV oscillate: check the QVL tuning (Prediction Horizon) and the model") : wxString();
}

LoopItemChange UpdateLoopItem(LoopItemShown& shown, int controlMode, int loopStatus)
{
    LoopItemChange change;
    // Mode and status are compared separately, so one refresh may change either, both or neither.
    // The cache is updated here, so the caller must apply the returned change: it is not reported
    // again until the value moves once more.
    if (controlMode != shown.mode)
    {
        shown.mode = controlMode;
        change.image = true;
    }
    if (loopStatus != shown.status)
    {
        shown.status = loopStatus;
        change.colour = true;
    }
    return change;
}

void StatusTimerTicks::OnTick(bool timerRunning)
{
    if (!timerRunning)
        return;
    target_.UpdateStatus();
    // Counts before comparing, so ticks 1 to 3599 return here and tick 3600 goes on. Ticks of a
    // stopped timer never reach the count.
    if (++count_ < reportPeriod)
        return;
    // Reset before the report, so the next period starts from 0 whatever happens during that call.
    count_ = 0;
    target_.SendUsageReport();
}

bool StatusLampShown::Change(const wxString& lamp)
{
    if (lamp == shown_)
        return false;
    shown_ = lamp;
    return true;
}
