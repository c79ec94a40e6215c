// The status refresh's lamp, clock, tree images and colours, and report tick.
#include "views/StatusRules.h"

#include "controller/LoopTypes.h"
#include "core/MessageList.h"

#include <wx/intl.h>

wxString StatusLamp(bool loopSelected, int watchdogOut)
{
    if (!loopSelected)
        return "ART_LED_OFF";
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

int ShownLoopStatus(int loopStatus, const wxString& badInput, bool communicationLost)
{
    return badInput.empty() && !communicationLost ? loopStatus : 2;
}

wxString LoopHoldText(const wxString& badInput, bool communicationLost)
{
    if (communicationLost)
        return _("Communication lost: output held");
    if (badInput.empty())
        return wxString();
    return wxString::Format(_("%s reads bad quality: output held"), badInput);
}

LoopItemChange UpdateLoopItem(LoopItemShown& shown, int controlMode, int loopStatus)
{
    LoopItemChange change;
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
    if (++count_ < reportPeriod)
        return;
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
