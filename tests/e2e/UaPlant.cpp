#include "UaPlant.h"

#include <open62541/server.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <wx/string.h>

namespace
{
enum class Kind
{
    Double,
    Bool,
    Int32
};

struct PlantVariable
{
    const char* role;
    Kind kind;
};

constexpr PlantVariable plantVariables[] = {
    {"PV_In", Kind::Double},      {"SP_In", Kind::Double},      {"CV_In", Kind::Double},
    {"Ext1_In", Kind::Double},    {"Ext2_In", Kind::Double},    {"Ext3_In", Kind::Double},
    {"Ext4_In", Kind::Double},    {"Ext5_In", Kind::Double},    {"Case_ID", Kind::Int32},
    {"QVL_CV_Max", Kind::Double}, {"QVL_CV_Min", Kind::Double}, {"MAN_Ctrl", Kind::Bool},
    {"PID_Ctrl", Kind::Bool},     {"QVL_Ctrl", Kind::Bool},     {"WD_In", Kind::Int32},
    {"CV_Out", Kind::Double},     {"WD_Out", Kind::Int32},      {"SP_Req", Kind::Double},
    {"MAN_Req", Kind::Bool},      {"PID_Req", Kind::Bool},      {"QVL_Req", Kind::Bool},
};

constexpr double cvMinimum = 0.0;
constexpr double cvMaximum = 100.0;
constexpr int watchdogWrap = 1000;
} // namespace

UaPlant::UaPlant(const FopdtSettings& settings, int loop, double cv, double ext1)
    : loop_(loop), process_(settings, cv, ext1), cv_(cv), ext1_(ext1), setpoint_(process_.Pv()),
      lastSetpointRequest_(process_.Pv())
{
    std::lock_guard lock(mutex_);
    StartServerLocked(false);
}

UaPlant::~UaPlant()
{
    StopStepping();
}

wxString UaPlant::Url() const
{
    std::lock_guard lock(mutex_);
    return wxString::Format("opc.tcp://127.0.0.1:%u", static_cast<unsigned>(port_));
}

UA_UInt16 UaPlant::Namespace() const
{
    std::lock_guard lock(mutex_);
    return namespace_;
}

ServerData UaPlant::Record() const
{
    std::lock_guard lock(mutex_);
    ServerData record(SERVER_UA, "Plant", wxString::Format("opc.tcp://127.0.0.1:%u", static_cast<unsigned>(port_)));
    record.servercertificate = ToBase64(certificate_.der);
    return record;
}

std::string UaPlant::NodeName(const std::string& role) const
{
    return "LP" + std::to_string(loop_) + "." + role;
}

void UaPlant::StartServerLocked(bool again)
{
    server_ = again ? std::make_unique<UaTestServer>(UaTestServer::Security::Full, port_, certificate_)
                    : std::make_unique<UaTestServer>();
    port_ = server_->Port();
    namespace_ = server_->Namespace();
    certificate_ = server_->Certificate();
    server_->AddFolderNode("LP" + std::to_string(loop_));
    const UA_Double zero = 0.0;
    const UA_Boolean no = false;
    const UA_Int32 none = 0;
    for (const PlantVariable& variable : plantVariables)
    {
        const std::string name = NodeName(variable.role);
        switch (variable.kind)
        {
        case Kind::Double: server_->AddVariableNode(name, &UA_TYPES[UA_TYPES_DOUBLE], &zero); break;
        case Kind::Bool: server_->AddVariableNode(name, &UA_TYPES[UA_TYPES_BOOLEAN], &no); break;
        case Kind::Int32: server_->AddVariableNode(name, &UA_TYPES[UA_TYPES_INT32], &none); break;
        }
    }
    WriteDouble("QVL_CV_Max", cvMaximum);
    WriteDouble("QVL_CV_Min", cvMinimum);
    // The outputs start where the plant is, as the control system would
    // show them; a loop that writes nothing leaves the plant alone.
    WriteDouble("CV_Out", cv_);
    WriteDouble("SP_Req", setpoint_);
    WriteInt32("WD_Out", lastWatchdogOut_);
    lastSetpointRequest_ = setpoint_;
    PublishLocked();
}

void UaPlant::Step()
{
    std::lock_guard lock(mutex_);
    if (server_)
        TakeRequestsLocked();
    process_.Step(cv_, ext1_);
    watchdog_ = watchdog_ + 1 > watchdogWrap ? 0 : watchdog_ + 1;
    ++steps_;
    if (server_)
        PublishLocked();
}

void UaPlant::StepFor(double seconds)
{
    const long count = std::lround(seconds / process_.Settings().step);
    for (long i = 0; i < count; ++i)
        Step();
}

void UaPlant::TakeRequestsLocked()
{
    const std::pair<const char*, Mode> requests[] = {
        {"MAN_Req", Mode::Man}, {"PID_Req", Mode::Pid}, {"QVL_Req", Mode::Qvl}};
    for (const auto& [role, mode] : requests)
    {
        bool requested = false;
        if (ReadBool(role, requested) && requested)
        {
            mode_ = mode;
            WriteBool(role, false);
        }
    }
    double setpointRequest = 0.0;
    if (ReadNumber("SP_Req", setpointRequest) && setpointRequest != lastSetpointRequest_)
    {
        lastSetpointRequest_ = setpointRequest;
        setpoint_ = setpointRequest;
    }
    double watchdogOut = 0.0;
    if (ReadNumber("WD_Out", watchdogOut))
        lastWatchdogOut_ = static_cast<int>(watchdogOut);
    double cvOut = 0.0;
    if (mode_ == Mode::Qvl && ReadNumber("CV_Out", cvOut) && std::isfinite(cvOut))
        cv_ = std::clamp(cvOut, cvMinimum, cvMaximum);
}

void UaPlant::PublishLocked()
{
    WriteDouble("PV_In", process_.Pv());
    WriteDouble("CV_In", cv_);
    WriteDouble("SP_In", setpoint_);
    WriteDouble("Ext1_In", ext1_);
    WriteBool("MAN_Ctrl", mode_ == Mode::Man);
    WriteBool("PID_Ctrl", mode_ == Mode::Pid);
    WriteBool("QVL_Ctrl", mode_ == Mode::Qvl);
    WriteInt32("WD_In", watchdog_);
}

void UaPlant::StartStepping(const Clock& clock, std::chrono::milliseconds poll)
{
    StopStepping();
    stopStepping_ = std::promise<void>();
    const auto step = std::chrono::duration_cast<Clock::TimePoint::duration>(
        std::chrono::duration<double>(process_.Settings().step));
    // The first instant is taken here, so that the clock may move as soon as
    // this returns.
    stepper_ = std::thread([this, &clock, poll, step, due = clock.Now() + step,
                            stop = stopStepping_.get_future()]() mutable {
        while (stop.wait_for(poll) != std::future_status::ready)
        {
            while (clock.Now() >= due)
            {
                Step();
                due += step;
            }
        }
    });
}

void UaPlant::StopStepping()
{
    if (!stepper_.joinable())
        return;
    stopStepping_.set_value();
    stepper_.join();
}

void UaPlant::StopServer()
{
    std::unique_ptr<UaTestServer> stopped;
    {
        std::lock_guard lock(mutex_);
        stopped = std::move(server_);
    }
    // Shut down outside the plant's lock, so that steps go on meanwhile: the
    // process keeps running while its server is away.
}

void UaPlant::StartServer()
{
    std::lock_guard lock(mutex_);
    if (!server_)
        StartServerLocked(true);
}

bool UaPlant::ServerRunning() const
{
    std::lock_guard lock(mutex_);
    return server_ != nullptr;
}

void UaPlant::SetStatus(const std::string& role, UA_StatusCode status)
{
    std::lock_guard lock(mutex_);
    statuses_[role] = status;
    if (server_)
        PublishLocked();
}

void UaPlant::SetExt1(double value)
{
    std::lock_guard lock(mutex_);
    ext1_ = value;
}

void UaPlant::SetSetpoint(double value)
{
    std::lock_guard lock(mutex_);
    setpoint_ = value;
}

void UaPlant::SetMode(Mode mode)
{
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

void UaPlant::SetManualCv(double cv)
{
    std::lock_guard lock(mutex_);
    cv_ = std::clamp(cv, cvMinimum, cvMaximum);
}

double UaPlant::Pv() const
{
    std::lock_guard lock(mutex_);
    return process_.Pv();
}

// Reads a scalar value of the role's variable; `read` is cleared by the caller.
bool UaPlant::ReadScalar(const std::string& role, UA_Variant& read) const
{
    UA_Variant_init(&read);
    const std::string name = NodeName(role);
    const UA_NodeId id = UA_NODEID_STRING(server_->Namespace(), const_cast<char*>(name.c_str()));
    return UA_Server_readValue(server_->Server(), id, &read) == UA_STATUSCODE_GOOD && UA_Variant_isScalar(&read);
}

bool UaPlant::ReadNumber(const std::string& role, double& value) const
{
    UA_Variant read;
    bool ok = ReadScalar(role, read);
    if (ok && read.type == &UA_TYPES[UA_TYPES_DOUBLE])
        value = *static_cast<UA_Double*>(read.data);
    else if (ok && read.type == &UA_TYPES[UA_TYPES_FLOAT])
        value = *static_cast<UA_Float*>(read.data);
    else if (ok && read.type == &UA_TYPES[UA_TYPES_INT32])
        value = *static_cast<UA_Int32*>(read.data);
    else
        ok = false;
    UA_Variant_clear(&read);
    return ok;
}

bool UaPlant::ReadBool(const std::string& role, bool& value) const
{
    UA_Variant read;
    const bool ok = ReadScalar(role, read) && read.type == &UA_TYPES[UA_TYPES_BOOLEAN];
    if (ok)
        value = *static_cast<UA_Boolean*>(read.data);
    UA_Variant_clear(&read);
    return ok;
}

void UaPlant::WriteDouble(const std::string& role, double value)
{
    UA_Variant variant;
    UA_Variant_setScalar(&variant, &value, &UA_TYPES[UA_TYPES_DOUBLE]);
    WriteVariant(role, variant);
}

void UaPlant::WriteBool(const std::string& role, bool value)
{
    UA_Boolean flag = value;
    UA_Variant variant;
    UA_Variant_setScalar(&variant, &flag, &UA_TYPES[UA_TYPES_BOOLEAN]);
    WriteVariant(role, variant);
}

void UaPlant::WriteInt32(const std::string& role, UA_Int32 value)
{
    UA_Variant variant;
    UA_Variant_setScalar(&variant, &value, &UA_TYPES[UA_TYPES_INT32]);
    WriteVariant(role, variant);
}

void UaPlant::WriteVariant(const std::string& role, const UA_Variant& value)
{
    const auto status = statuses_.find(role);
    UA_DataValue data;
    UA_DataValue_init(&data);
    data.value = value; // borrowed, not cleared
    data.hasValue = true;
    data.status = status == statuses_.end() ? UA_STATUSCODE_GOOD : status->second;
    data.hasStatus = data.status != UA_STATUSCODE_GOOD;
    const std::string name = NodeName(role);
    const UA_NodeId id = UA_NODEID_STRING(server_->Namespace(), const_cast<char*>(name.c_str()));
    if (UA_Server_writeDataValue(server_->Server(), id, data) != UA_STATUSCODE_GOOD)
        throw std::runtime_error("the plant cannot write " + name);
}
