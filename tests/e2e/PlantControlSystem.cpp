/*
 * Plays the plant's side of the loop, one scan at a time, over whatever PlantVariables it is
 * given. A scan takes requests, advances the process and the heartbeat, then publishes the result.
 * Initialise() should come before the first scan with variables, so that the request and output
 * variables agree with the plant's own state.
 */
#include "PlantControlSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double cvMinimum = 0.0;
constexpr double cvMaximum = 100.0;
constexpr int watchdogWrap = 1000;

constexpr std::pair<const char*, PlantMode> modeRequests[] = {
    {"MAN_Req", PlantMode::Man}, {"PID_Req", PlantMode::Pid}, {"QVL_Req", PlantMode::Qvl}};
} // namespace

// process_ is declared first and so is ready when the setpoint is taken from its PV. With the
// default settings, cv 40 and ext1 0, the setpoint starts at 10 + 0.8 * 40 = 42.
PlantControlSystem::PlantControlSystem(const FopdtSettings& settings, double cv, double ext1)
    : process_(settings, cv, ext1), cv_(cv), ext1_(ext1), setpoint_(process_.Pv()), lastSetpointRequest_(setpoint_)
{
}

void PlantControlSystem::Initialise(PlantVariables& variables)
{
    variables.Write({{"QVL_CV_Max", cvMaximum},
                     {"QVL_CV_Min", cvMinimum},
                     {"CV_Out", cv_},
                     {"SP_Req", setpoint_},
                     {"WD_Out", UA_Int32{lastWatchdogOut_}}});
    // SP_Req now holds the plant's own setpoint; remembering it keeps the next scan from taking it
    // as a request.
    lastSetpointRequest_ = setpoint_;
    Publish(variables);
}

void PlantControlSystem::Step(PlantVariables* variables)
{
    if (variables)
        TakeRequests(*variables);
    process_.Step(cv_, ext1_);
    // 999 becomes 1000, and 1000 becomes 0.
    watchdog_ = watchdog_ + 1 > watchdogWrap ? 0 : watchdog_ + 1;
    ++steps_;
    if (variables)
        Publish(*variables);
}

void PlantControlSystem::SetManualCv(double cv)
{
    cv_ = std::clamp(cv, cvMinimum, cvMaximum);
}

void PlantControlSystem::SettleAt(double cv)
{
    SetManualCv(cv);
    // Rebuilding the process also refills the dead-time queue, so no earlier output arrives later.
    process_ = FopdtProcess(process_.Settings(), cv_, ext1_);
}

void PlantControlSystem::TakeRequests(PlantVariables& variables)
{
    const PlantVariables::Values read =
        variables.Read({"MAN_Req", "PID_Req", "QVL_Req", "SP_Req", "WD_Out", "CV_Out"});
    std::vector<std::pair<std::string, PlantVariables::Value>> cleared;
    // With several requests true, the last one in the table wins (QVL over PID over MAN), and all
    // of them are cleared.
    for (const auto& [role, mode] : modeRequests)
        if (FlagOf(read, role).value_or(false))
        {
            mode_ = mode;
            cleared.emplace_back(role, false);
        }
    if (!cleared.empty())
        variables.Write(cleared);

    const std::optional<double> setpointRequest = NumberOf(read, "SP_Req");
    // Only a changed SP_Req counts. If it stays at 42 while SetSetpoint() sets 50, the setpoint
    // remains 50.
    if (setpointRequest && *setpointRequest != lastSetpointRequest_)
    {
        lastSetpointRequest_ = *setpointRequest;
        setpoint_ = *setpointRequest;
    }
    if (const std::optional<double> watchdogOut = NumberOf(read, "WD_Out"))
        lastWatchdogOut_ = static_cast<int>(*watchdogOut);
    const std::optional<double> cvOut = NumberOf(read, "CV_Out");
    if (cvOut)
        lastCvOut_ = *cvOut;
    // Checked after the mode requests, so a switch to QVL applies CV_Out in the same scan. A
    // missing or non-finite CV_Out holds the last output; a NaN would pass through the clamp.
    if (mode_ == PlantMode::Qvl && cvOut && std::isfinite(*cvOut))
        cv_ = std::clamp(*cvOut, cvMinimum, cvMaximum);
}

void PlantControlSystem::Publish(PlantVariables& variables) const
{
    variables.Write({{"PV_In", process_.Pv()},
                     {"CV_In", cv_},
                     {"SP_In", setpoint_},
                     {"Ext1_In", ext1_},
                     {"Case_ID", UA_Int32{caseId_}},
                     {"MAN_Ctrl", mode_ == PlantMode::Man},
                     {"PID_Ctrl", mode_ == PlantMode::Pid},
                     {"QVL_Ctrl", mode_ == PlantMode::Qvl},
                     {"WD_In", UA_Int32{watchdog_}}});
}
