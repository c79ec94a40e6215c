/*
 * Hosts a simulated plant loop on an in-process OPC UA server that can be stopped and restarted
 * while the process runs on. Steps come from the caller or from a thread that follows a clock, and
 * each takes the mutex that also guards the server pointer and the statuses. The plant reaches its
 * nodes through ServerVariables, which exists only while the server does; without it a step moves
 * just the process. Port and certificate are kept across a stop, so that clients find the same
 * server again.
 */
#include "UaPlant.h"

#include <open62541/server.h>

#include <cmath>
#include <stdexcept>

#include <wx/string.h>

// The plant's variables read and written inside the server, each written
// with the status the test gave its role.
class UaPlant::ServerVariables final : public PlantVariables
{
public:
    ServerVariables(const UaPlant& plant, UaTestServer& server) : plant_(plant), server_(server) {}

    Values Read(const std::vector<std::string>& roles) override
    {
        Values values;
        for (const std::string& role : roles)
        {
            // The node id borrows this string's characters, so the name needs a variable that
            // outlives the call.
            const std::string name = plant_.NodeName(role);
            UA_Variant read;
            UA_Variant_init(&read);
            if (UA_Server_readValue(server_.Server(), Node(name), &read) == UA_STATUSCODE_GOOD)
                if (const std::optional<Value> value = ValueOf(read))
                    values.emplace(role, *value);
            // The read hands over its own copy of the value. ValueOf() has already copied what is
            // needed, so this one is freed.
            UA_Variant_clear(&read);
        }
        return values;
    }

    void Write(const std::vector<std::pair<std::string, Value>>& values) override
    {
        for (const auto& [role, value] : values)
        {
            // No lock is taken here: the plant is called with mutex_ already held, and locking it
            // again from the same thread is not allowed.
            const auto status = plant_.statuses_.find(role);
            UA_DataValue data;
            UA_DataValue_init(&data);
            data.value = BorrowedVariant(value); // not cleared
            data.hasValue = true;
            // A role without an entry is written as Good, which is expressed by leaving the status
            // out.
            data.status = status == plant_.statuses_.end() ? UA_STATUSCODE_GOOD : status->second;
            data.hasStatus = data.status != UA_STATUSCODE_GOOD;
            const std::string name = plant_.NodeName(role);
            if (UA_Server_writeDataValue(server_.Server(), Node(name), data) != UA_STATUSCODE_GOOD)
                throw std::runtime_error("the plant cannot write " + name);
        }
    }

private:
    UA_NodeId Node(const std::string& name) const
    {
        return UA_NODEID_STRING(server_.Namespace(), const_cast<char*>(name.c_str()));
    }

    const UaPlant& plant_;
    UaTestServer& server_;
};

UaPlant::UaPlant(const FopdtSettings& settings, int loop, double cv, double ext1)
    : loop_(loop), plant_(settings, cv, ext1)
{
    std::lock_guard lock(mutex_);
    StartServerLocked(Start::First);
}

// The thread steps this object, so it has to be joined before any member is destroyed.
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

std::string UaPlant::User() const
{
    std::lock_guard lock(mutex_);
    return server_->User();
}

std::string UaPlant::Password() const
{
    std::lock_guard lock(mutex_);
    return server_->Password();
}

std::string UaPlant::NodeName(const std::string& role) const
{
    return PlantNodeName(loop_, role);
}

// The caller holds mutex_. The first server brings its own port and certificate, which are stored
// here; later ones are given the stored pair. A new certificate must therefore be made before the
// server.
void UaPlant::StartServerLocked(Start start)
{
    if (start == Start::NewCertificate)
        certificate_ = UaTestServer::NewCertificate();
    server_ = start == Start::First ? std::make_unique<UaTestServer>()
                                    : std::make_unique<UaTestServer>(UaTestServer::Security::Full, port_, certificate_);
    port_ = server_->Port();
    namespace_ = server_->Namespace();
    certificate_ = server_->Certificate();
    server_->AddFolderNode(PlantFolderName(loop_));
    for (const PlantVariable& variable : plantVariables)
    {
        const UA_DataType& type = UaTypeOf(variable.kind);
        // Zero of every kind: all three fit in eight zero bytes.
        const UA_UInt64 zero = 0;
        server_->AddVariableNode(NodeName(variable.role), &type, &zero);
    }
    // Made only once the nodes exist, since Initialise() writes to them at once. Mode requests
    // left on an earlier server are gone, because the new nodes start at zero and Initialise()
    // does not write them.
    variables_ = std::make_unique<ServerVariables>(*this, *server_);
    plant_.Initialise(*variables_);
}

void UaPlant::Step()
{
    std::lock_guard lock(mutex_);
    // The pointer is null while the server is away, and the plant then skips requests and
    // publishing.
    plant_.Step(variables_.get());
}

void UaPlant::StepFor(double seconds)
{
    // Rounded rather than truncated: 0.3 / 0.1 comes out just below 3 in doubles and would
    // otherwise give two steps.
    const long count = std::lround(seconds / plant_.Process().Settings().step);
    for (long i = 0; i < count; ++i)
        Step();
}

void UaPlant::StartStepping(const Clock& clock, std::chrono::milliseconds poll)
{
    // Assigning to a thread that is still joinable would end the program, so an earlier one is
    // stopped first. A promise can be fulfilled only once, hence a fresh one for each run.
    StopStepping();
    stopStepping_ = std::promise<void>();
    const auto step = std::chrono::duration_cast<Clock::TimePoint::duration>(
        std::chrono::duration<double>(plant_.Process().Settings().step));
    // The first instant is taken here, so that the clock may move as soon as
    // this returns.
    stepper_ = std::thread([this, &clock, poll, step, due = clock.Now() + step,
                            stop = stopStepping_.get_future()]() mutable {
        // The wait is both the polling pause and the stop signal, so StopStepping() wakes the
        // thread without waiting out the poll.
        while (stop.wait_for(poll) != std::future_status::ready)
        {
            // Catches up one step per instant when the clock jumps: with 0.1 s steps, a jump of
            // 0.35 s from the start gives three. Advancing due by the step, not from the current
            // time, keeps late polls from adding drift.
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
    // Makes repeated calls harmless, also from the destructor: after a join there is no thread,
    // and the promise is not set twice.
    if (!stepper_.joinable())
        return;
    stopStepping_.set_value();
    stepper_.join();
}

void UaPlant::StopServer()
{
    // Declared outside the inner block, so that the server is destroyed after the lock is
    // released.
    std::unique_ptr<UaTestServer> stopped;
    {
        std::lock_guard lock(mutex_);
        // Goes before the server it refers to, and under the same lock, so no step sees one
        // without the other.
        variables_.reset();
        stopped = std::move(server_);
    }
    // Shut down outside the plant's lock, so that steps go on meanwhile: the
    // process keeps running while its server is away.
}

void UaPlant::StartServer()
{
    std::lock_guard lock(mutex_);
    // Does nothing while a server is running.
    if (!server_)
        StartServerLocked(Start::Again);
}

void UaPlant::StartServerWithNewCertificate()
{
    std::lock_guard lock(mutex_);
    if (!server_)
        StartServerLocked(Start::NewCertificate);
}

std::vector<std::uint8_t> UaPlant::CertificateDer() const
{
    std::lock_guard lock(mutex_);
    return certificate_.der;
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
    // Publishing again shows the new status without a step. Roles that Publish() does not write,
    // such as "SP_Req", take it at their next write; with the server away it is applied on
    // restart.
    if (variables_)
        plant_.Publish(*variables_);
}

void UaPlant::SetExt1(double value)
{
    // Like the other setters below, this changes only the plant; the server's variables follow at
    // the next step.
    std::lock_guard lock(mutex_);
    plant_.SetExt1(value);
}

void UaPlant::SetCaseId(int caseId)
{
    std::lock_guard lock(mutex_);
    plant_.SetCaseId(caseId);
}

void UaPlant::SetSetpoint(double value)
{
    std::lock_guard lock(mutex_);
    plant_.SetSetpoint(value);
}

void UaPlant::SetMode(Mode mode)
{
    std::lock_guard lock(mutex_);
    plant_.SetMode(mode);
}

void UaPlant::SettleAt(double cv)
{
    std::lock_guard lock(mutex_);
    plant_.SettleAt(cv);
}

void UaPlant::SetManualCv(double cv)
{
    // In QVL mode this lasts only until the next step that reads a finite CV_Out.
    std::lock_guard lock(mutex_);
    plant_.SetManualCv(cv);
}
