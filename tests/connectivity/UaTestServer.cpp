/*
 * Runs an open62541 server on a background thread and offers it to tests as a peer with known
 * nodes, credentials and certificate. A constructor calls Run, whose thread calls Start to
 * configure the stack, fill the address space and listen; the constructor returns or throws once
 * that outcome is known. From then on the thread alternates between a pause gate and one round of
 * network work until the destructor sets stop_. Test threads steer it through paused_, pauseHeld_
 * and stop_, with pauseChanged_ signalling in both directions.
 */
#include "UaTestServer.h"

#include <open62541/plugin/accesscontrol_default.h>
#include <open62541/plugin/log_stdout.h>
#include <open62541/plugin/pki_default.h>
#include <open62541/server_config_default.h>

#include <cstring>
#include <future>
#include <stdexcept>
#include <string>

namespace {

// Used both in the certificate and in the application description; OPC UA clients may compare the
// two, so they must stay equal.
const char* const ApplicationUri = "urn:quorvel:test:server";

// The identifier is a heap copy of the name: the caller owns it and must clear it.
UA_NodeId TestNode(UA_UInt16 ns, const std::string& name)
{
    return UA_NODEID_STRING_ALLOC(ns, name.c_str());
}

void AddFolder(UA_Server* server, UA_UInt16 ns, const std::string& name)
{
    UA_ObjectAttributes attributes = UA_ObjectAttributes_default;
    // These macros borrow the characters without copying, so the string must outlive the call that
    // adds the node.
    attributes.displayName = UA_LOCALIZEDTEXT(const_cast<char*>(""), const_cast<char*>(name.c_str()));
    UA_NodeId id = TestNode(ns, name);
    UA_QualifiedName browseName = UA_QUALIFIEDNAME(ns, const_cast<char*>(name.c_str()));
    const UA_StatusCode status = UA_Server_addObjectNode(
        server, id, UA_NODEID_NUMERIC(0, UA_NS0ID_OBJECTSFOLDER), UA_NODEID_NUMERIC(0, UA_NS0ID_ORGANIZES), browseName,
        UA_NODEID_NUMERIC(0, UA_NS0ID_FOLDERTYPE), attributes, nullptr, nullptr);
    // Cleared before the status is tested, so the throw below leaks nothing.
    UA_NodeId_clear(&id);
    if (status != UA_STATUSCODE_GOOD)
        throw std::runtime_error("cannot add folder " + name);
}

// Adds an object under an existing parent; the node id keeps the full dotted name, while the
// browse and display names take the last part.
void AddObject(UA_Server* server, UA_UInt16 ns, const std::string& parent, const std::string& name)
{
    // "Plant.Area" gives "Area". Without a dot, rfind returns npos, npos + 1 wraps to 0 and the
    // whole name is used.
    const std::string shortName = name.substr(name.rfind('.') + 1);
    UA_ObjectAttributes attributes = UA_ObjectAttributes_default;
    attributes.displayName = UA_LOCALIZEDTEXT(const_cast<char*>(""), const_cast<char*>(shortName.c_str()));
    UA_NodeId id = TestNode(ns, name);
    UA_NodeId parentId = TestNode(ns, parent);
    const UA_StatusCode status = UA_Server_addObjectNode(
        server, id, parentId, UA_NODEID_NUMERIC(0, UA_NS0ID_ORGANIZES),
        UA_QUALIFIEDNAME(ns, const_cast<char*>(shortName.c_str())), UA_NODEID_NUMERIC(0, UA_NS0ID_BASEOBJECTTYPE),
        attributes, nullptr, nullptr);
    UA_NodeId_clear(&id);
    UA_NodeId_clear(&parentId);
    if (status != UA_STATUSCODE_GOOD)
        throw std::runtime_error("cannot add object " + name);
}

// Adds a variable "<folder>.<short name>" holding `value` (a scalar, or an
// array of `arrayLength` elements) of the given type under its folder.
void AddVariable(UA_Server* server, UA_UInt16 ns, const std::string& name, const UA_DataType* type,
                 const void* value, size_t arrayLength = 0, UA_Byte access = UA_ACCESSLEVELMASK_READ |
                                                                                 UA_ACCESSLEVELMASK_WRITE)
{
    // "Types.Int16" gives parent "Types" and short name "Int16". The name needs a dot: without one
    // the parent would be the variable itself.
    const std::string parent = name.substr(0, name.find('.'));
    const std::string shortName = name.substr(name.rfind('.') + 1);
    UA_VariableAttributes attributes = UA_VariableAttributes_default;
    attributes.displayName = UA_LOCALIZEDTEXT(const_cast<char*>(""), const_cast<char*>(shortName.c_str()));
    attributes.dataType = type->typeId;
    attributes.accessLevel = access;
    attributes.userAccessLevel = access;
    // A dimension of 0 means a length that is not fixed, so the array variable is not tied to its
    // initial element count.
    UA_UInt32 anyLength = 0;
    if (arrayLength > 0) {
        attributes.valueRank = UA_VALUERANK_ONE_DIMENSION;
        attributes.arrayDimensions = &anyLength;
        attributes.arrayDimensionsSize = 1;
        // The variant points at the caller's data and is not cleared here; the server makes its
        // own copy when it adds the node.
        UA_Variant_setArray(&attributes.value, const_cast<void*>(value), arrayLength, type);
    } else {
        attributes.valueRank = UA_VALUERANK_SCALAR;
        UA_Variant_setScalar(&attributes.value, const_cast<void*>(value), type);
    }
    UA_NodeId id = TestNode(ns, name);
    UA_NodeId parentId = TestNode(ns, parent);
    const UA_StatusCode status = UA_Server_addVariableNode(
        server, id, parentId, UA_NODEID_NUMERIC(0, UA_NS0ID_ORGANIZES),
        UA_QUALIFIEDNAME(ns, const_cast<char*>(shortName.c_str())),
        UA_NODEID_NUMERIC(0, UA_NS0ID_BASEDATAVARIABLETYPE), attributes, nullptr, nullptr);
    UA_NodeId_clear(&id);
    UA_NodeId_clear(&parentId);
    if (status != UA_STATUSCODE_GOOD)
        throw std::runtime_error("cannot add variable " + name + ": " + UA_StatusCode_name(status));
}

// Gives an existing Double variable a status other than Good. The value goes along because the
// write replaces value and status together.
void SetStatus(UA_Server* server, UA_UInt16 ns, const std::string& name, double value, UA_StatusCode status)
{
    UA_DataValue data;
    UA_DataValue_init(&data);
    UA_Variant_setScalar(&data.value, &value, &UA_TYPES[UA_TYPES_DOUBLE]);
    // The has-flags decide which members count: without hasStatus the status set above would be
    // ignored.
    data.hasValue = true;
    data.status = status;
    data.hasStatus = true;
    UA_NodeId id = TestNode(ns, name);
    const UA_StatusCode written = UA_Server_writeDataValue(server, id, data);
    UA_NodeId_clear(&id);
    if (written != UA_STATUSCODE_GOOD)
        throw std::runtime_error("cannot set the status of " + name);
}

} // namespace

UaTestServer::UaTestServer(Security security)
    : certificate_(NewCertificate()), user_("operator"),
      password_(RandomSecret())
{
    Run(security, 0);
}

// Makes a new key pair on each call but keeps the application URI, so a renewed certificate still
// names the same application.
TestCertificate UaTestServer::NewCertificate()
{
    return MakeTestCertificate("Quorvel test server", ApplicationUri);
}

// Reuses the port and certificate, but draws a new password: a client that logs on by name must
// take it from Password() again.
UaTestServer::UaTestServer(Security security, unsigned short port, const TestCertificate& certificate)
    : certificate_(certificate), user_("operator"), password_(RandomSecret())
{
    Run(security, port);
}

// Port 0 takes a free one.
void UaTestServer::Run(Security security, unsigned short port)
{
    // The server lives wholly on its own thread, from construction to
    // shutdown, so that its internal locks are always taken by one thread.
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    // The thread reports its start through the promise: a value once it listens, or the exception
    // that stopped it.
    thread_ = std::thread([this, security, port, &started] {
        try {
            bool running = false;
            // A port found free can be taken by another process before the server binds it, so
            // with port 0 each attempt asks for a new one. A given port is tried again unchanged.
            // Exceptions from Start end the attempts at once.
            for (int attempt = 0; attempt < 5 && !running; ++attempt)
                running = Start(security, port != 0 ? port : FreeLoopbackPort());
            if (!running)
                throw std::runtime_error("the test server did not start");
            // Releases the constructor. server_, port_ and namespace_ are written before this
            // point, so the constructing thread sees their final values.
            started.set_value();
        } catch (...) {
            // Cleans up on this thread before the exception is handed over; Run then only has to
            // join.
            UA_Server_delete(server_);
            server_ = nullptr;
            started.set_exception(std::current_exception());
            return;
        }
        while (!stop_) {
            {
                // The lock covers just this block. Held during the iteration below, it would block
                // Pause, Resume and the destructor for as long as the network work takes.
                std::unique_lock lock(pauseMutex_);
                // Tells a waiting Pause that no iteration is running. When paused_ is false this
                // stays false and the wait below returns at once.
                pauseHeld_ = paused_;
                pauseChanged_.notify_all();
                // stop_ is part of the condition so that a paused server can be destroyed without
                // a Resume.
                pauseChanged_.wait(lock, [this] { return !paused_ || stop_; });
                pauseHeld_ = false;
            }
            // With true the stack may wait for network events or timers, so Pause and the
            // destructor can take as long as one such wait. After stop_ is set during a pause, one
            // more iteration runs before the loop ends.
            UA_Server_run_iterate(server_, true);
        }
        UA_Server_run_shutdown(server_);
        UA_Server_delete(server_);
    });
    try {
        // Blocks until the thread has reported, and rethrows its exception here, in the thread
        // that constructs the server.
        ready.get();
    } catch (...) {
        // An exception leaving the constructor means the destructor does not run, and destroying a
        // joinable std::thread would terminate the process.
        thread_.join();
        throw;
    }
}

UaTestServer::~UaTestServer()
{
    {
        // stop_ is atomic, yet it is set under the mutex: otherwise the change and its
        // notification could fall between the thread's check of the condition and its sleep, and
        // the join would hang.
        std::lock_guard lock(pauseMutex_);
        stop_ = true;
    }
    pauseChanged_.notify_all();
    thread_.join();
}

void UaTestServer::Pause()
{
    // Returns once the server's thread has stopped serving.
    std::unique_lock lock(pauseMutex_);
    paused_ = true;
    // Waits for the iteration in progress to end. If the server is already held, this returns at
    // once, even right after a Resume the thread has not yet noticed: it finds paused_ set again
    // and keeps waiting. It must not be called on the server's own thread, which would wait for
    // itself.
    pauseChanged_.wait(lock, [this] { return pauseHeld_; });
}

// Returns without waiting for the thread to serve again.
void UaTestServer::Resume()
{
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = false;
    }
    pauseChanged_.notify_all();
}

wxString UaTestServer::Url() const
{
    return wxString::Format("opc.tcp://127.0.0.1:%u", static_cast<unsigned>(port_));
}

// Makes one attempt on one port. False means the server was built but could not start, which Run
// answers with another attempt; a failed configuration or address space throws instead.
bool UaTestServer::Start(Security security, unsigned short port)
{
    // A failed attempt leaves its server behind, and it goes before a new one is built.
    if (server_) {
        UA_Server_delete(server_);
        server_ = nullptr;
    }
    UA_ServerConfig config;
    // Zeroed first, since the setup calls below read and replace members that would otherwise hold
    // stack garbage.
    std::memset(&config, 0, sizeof config);
    config.logging = UA_Log_Stdout_new(UA_LOGLEVEL_WARNING);
    // Status codes are OR-ed from here on. Good is 0, so one failure makes the sum non-zero; the
    // mixed value names no particular error and is compared with Good alone.
    UA_StatusCode status = UA_ServerConfig_setBasics_withPort(&config, port);

    // Both byte strings borrow the buffers of certificate_ and must not be cleared.
    UA_ByteString certificate{certificate_.der.size(), certificate_.der.data()};
    UA_ByteString key{certificate_.keyDer.size(), certificate_.keyDer.data()};
    const UA_String none = UA_STRING(const_cast<char*>("http://opcfoundation.org/UA/SecurityPolicy#None"));
    if (security != Security::NoneOnly) {
        status |= UA_ServerConfig_addSecurityPolicyNone(&config, &certificate);
        status |= UA_ServerConfig_addSecurityPolicyBasic256Sha256(&config, &certificate, &key);
        status |= UA_ServerConfig_addSecurityPolicyAes256Sha256RsaPss(&config, &certificate, &key);
        // The None policy stays loaded for discovery, but gets no endpoint that could carry a
        // session.
        if (security == Security::SecureOnly)
            config.securityPolicyNoneDiscoveryOnly = true;
        else
            status |= UA_ServerConfig_addEndpoint(&config, none, UA_MESSAGESECURITYMODE_NONE);
        if (security == Security::RefusesClients) {
            // Trusts its own certificate only: every client's is refused.
            if (config.secureChannelPKI.clear)
                config.secureChannelPKI.clear(&config.secureChannelPKI);
            status |= UA_CertificateVerification_Trustlist(&config.secureChannelPKI, &certificate, 1, nullptr, 0,
                                                           nullptr, 0);
        }
        status |= UA_ServerConfig_addEndpoint(
            &config, UA_STRING(const_cast<char*>("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256")),
            UA_MESSAGESECURITYMODE_SIGNANDENCRYPT);
        status |= UA_ServerConfig_addEndpoint(
            &config, UA_STRING(const_cast<char*>("http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss")),
            UA_MESSAGESECURITYMODE_SIGNANDENCRYPT);
    } else {
        status |= UA_ServerConfig_addSecurityPolicyNone(&config, nullptr);
        status |= UA_ServerConfig_addEndpoint(&config, none, UA_MESSAGESECURITYMODE_NONE);
        config.allowNonePolicyPassword = true; // a careless server, for the client to refuse
    }
    UA_UsernamePasswordLogin login{UA_STRING(const_cast<char*>(user_.c_str())),
                                   UA_STRING(const_cast<char*>(password_.c_str()))};
    // The true admits anonymous logons beside the one named user, in all security modes.
    status |= UA_AccessControl_default(&config, true, nullptr, 1, &login);

    // The basic setup has filled in defaults; they are freed before being replaced. The new texts
    // are allocated because the configuration frees them later.
    UA_String_clear(&config.applicationDescription.applicationUri);
    config.applicationDescription.applicationUri = UA_STRING_ALLOC(ApplicationUri);
    UA_LocalizedText_clear(&config.applicationDescription.applicationName);
    config.applicationDescription.applicationName = UA_LOCALIZEDTEXT_ALLOC("", "Quorvel test server (open62541)");
    // Listen on the loopback interface only.
    UA_Array_delete(config.serverUrls, config.serverUrlsSize, &UA_TYPES[UA_TYPES_STRING]);
    // The old list is gone, so the pointer, its size and its single element are set together.
    config.serverUrls = UA_String_new();
    config.serverUrlsSize = 1;
    config.serverUrls[0] = UA_STRING_ALLOC(wxString::Format("opc.tcp://127.0.0.1:%u", unsigned(port)).utf8_str());
    if (status != UA_STATUSCODE_GOOD) {
        // No server owns the configuration yet, so it has to be freed here.
        UA_ServerConfig_clean(&config);
        throw std::runtime_error("cannot configure the test server");
    }

    // The server takes over the configuration's contents, and from here UA_Server_delete frees
    // them.
    server_ = UA_Server_newWithConfig(&config);
    // Must come before BuildAddressSpace, which puts its nodes under this index.
    namespace_ = UA_Server_addNamespace(server_, "urn:quorvel:test");
    BuildAddressSpace();
    // Listening starts after the nodes exist, so the first client to connect already finds them.
    if (UA_Server_run_startup(server_) != UA_STATUSCODE_GOOD)
        return false;
    port_ = port;
    return true;
}

// Adds up the read counts of the sessions open now: two sessions with 3 and 4 reads give 7. A
// closed session takes its count with it, so the result can fall between two calls.
std::uint32_t UaTestServer::ReadRequests() const
{
    UA_Variant sessions;
    const UA_NodeId node =
        UA_NODEID_NUMERIC(0, UA_NS0ID_SERVER_SERVERDIAGNOSTICS_SESSIONSDIAGNOSTICSSUMMARY_SESSIONDIAGNOSTICSARRAY);
    if (UA_Server_readValue(server_, node, &sessions) != UA_STATUSCODE_GOOD)
        throw std::runtime_error("the test server keeps no session diagnostics");
    std::uint32_t count = 0;
    // With no array of this type in the value, such as when no session is open, the count stays 0.
    if (sessions.type == &UA_TYPES[UA_TYPES_SESSIONDIAGNOSTICSDATATYPE]) {
        const auto* diagnostics = static_cast<const UA_SessionDiagnosticsDataType*>(sessions.data);
        for (size_t i = 0; i < sessions.arrayLength; ++i)
            count += diagnostics[i].readCount.totalCount;
    }
    // The read filled the variant with a copy that belongs to this function.
    UA_Variant_clear(&sessions);
    return count;
}

std::size_t UaTestServer::SessionsOpened()
{
    // The stack keeps its statistics without a lock: they are read while the
    // server's thread waits.
    bool paused = false;
    {
        std::lock_guard lock(pauseMutex_);
        // Remembers whether a test had paused the server itself, so that the Resume below does not
        // end that pause.
        paused = paused_;
    }
    Pause();
    const std::size_t count = UA_Server_getStatistics(server_).ss.cumulatedSessionCount;
    if (!paused)
        Resume();
    return count;
}

// The leading :: reaches the helper above, which throws if the node cannot be added, for example
// because the name exists.
void UaTestServer::AddFolderNode(const std::string& name)
{
    ::AddFolder(server_, namespace_, name);
}

// The name needs the form "<folder>.<name>" with the folder already present, and `value` must
// point at an object of the given type.
void UaTestServer::AddVariableNode(const std::string& name, const UA_DataType* type, const void* value)
{
    ::AddVariable(server_, namespace_, name, type, value);
}

// Runs on the server's thread before the server listens. The folders come first because each later
// node names one of them as its parent.
void UaTestServer::BuildAddressSpace()
{
    UA_Server* s = server_;
    const UA_UInt16 ns = namespace_;
    for (const char* folder : {"Types", "Other", "Plant"})
        AddFolder(s, ns, folder);

    // Several values fit just their own type: 200 is too large for SByte, 60000 for Int16, and
    // -5000000000 needs more than 32 bits. A conversion to a wrong type therefore changes the
    // number.
    const UA_Boolean boolean = true;
    const UA_SByte sbyte = -5;
    const UA_Byte byte = 200;
    const UA_Int16 int16 = -300;
    const UA_UInt16 uint16 = 60000;
    const UA_Int32 int32 = -100000;
    const UA_UInt32 uint32 = 4294967295u;
    const UA_Int64 int64 = -5000000000LL;
    const UA_UInt64 uint64 = 10000000000ULL;
    // 1.5 and 3.25 are exact in binary, so tests can compare them without a tolerance.
    const UA_Float real32 = 1.5f;
    const UA_Double real64 = 3.25;
    UA_String text = UA_STRING(const_cast<char*>("Tank level"));
    // The braces zero the parts below the millisecond; the time is 2024-03-01 12:34:56.789 UTC.
    UA_DateTimeStruct fields{};
    fields.year = 2024;
    fields.month = 3;
    fields.day = 1;
    fields.hour = 12;
    fields.min = 34;
    fields.sec = 56;
    fields.milliSec = 789;
    const UA_DateTime time = UA_DateTime_fromStruct(fields);
    // The variables follow the order of the built-in type indexes, 0 for Boolean to 12 for
    // DateTime.
    AddVariable(s, ns, "Types.Boolean", &UA_TYPES[UA_TYPES_BOOLEAN], &boolean);
    AddVariable(s, ns, "Types.SByte", &UA_TYPES[UA_TYPES_SBYTE], &sbyte);
    AddVariable(s, ns, "Types.Byte", &UA_TYPES[UA_TYPES_BYTE], &byte);
    AddVariable(s, ns, "Types.Int16", &UA_TYPES[UA_TYPES_INT16], &int16);
    AddVariable(s, ns, "Types.UInt16", &UA_TYPES[UA_TYPES_UINT16], &uint16);
    AddVariable(s, ns, "Types.Int32", &UA_TYPES[UA_TYPES_INT32], &int32);
    AddVariable(s, ns, "Types.UInt32", &UA_TYPES[UA_TYPES_UINT32], &uint32);
    AddVariable(s, ns, "Types.Int64", &UA_TYPES[UA_TYPES_INT64], &int64);
    AddVariable(s, ns, "Types.UInt64", &UA_TYPES[UA_TYPES_UINT64], &uint64);
    AddVariable(s, ns, "Types.Float", &UA_TYPES[UA_TYPES_FLOAT], &real32);
    AddVariable(s, ns, "Types.Double", &UA_TYPES[UA_TYPES_DOUBLE], &real64);
    AddVariable(s, ns, "Types.String", &UA_TYPES[UA_TYPES_STRING], &text);
    AddVariable(s, ns, "Types.DateTime", &UA_TYPES[UA_TYPES_DATETIME], &time);

    const UA_Int16 seven = 7;
    const UA_Guid guid{0x72962B91, 0xFA75, 0x4AE6, {0x8D, 0x28, 0xB4, 0x04, 0xDC, 0x7D, 0xAF, 0x63}};
    const UA_Int32 array[] = {1, 2, 3};
    const UA_Double readOnly = 9.5;
    const UA_Double uncertain = 1.5;
    const UA_Double initial = 2.5;
    AddVariable(s, ns, "Other.Int16", &UA_TYPES[UA_TYPES_INT16], &seven);
    AddVariable(s, ns, "Other.Guid", &UA_TYPES[UA_TYPES_GUID], &guid);
    AddVariable(s, ns, "Other.Array", &UA_TYPES[UA_TYPES_INT32], array, 3);
    // The 0 keeps this a scalar; it is passed so that the access argument after it can drop the
    // write right.
    AddVariable(s, ns, "Other.ReadOnly", &UA_TYPES[UA_TYPES_DOUBLE], &readOnly, 0, UA_ACCESSLEVELMASK_READ);
    AddVariable(s, ns, "Other.Uncertain", &UA_TYPES[UA_TYPES_DOUBLE], &uncertain);
    AddVariable(s, ns, "Other.UncertainInitial", &UA_TYPES[UA_TYPES_DOUBLE], &initial);
    // The status is set after the variable exists and repeats its value, so only the status
    // changes.
    SetStatus(s, ns, "Other.Uncertain", uncertain, UA_STATUSCODE_UNCERTAIN);
    SetStatus(s, ns, "Other.UncertainInitial", initial, UA_STATUSCODE_UNCERTAININITIALVALUE);

    const UA_Double temperature1 = 20, temperature2 = 21, pressure = 1.2;
    AddVariable(s, ns, "Plant.Temperature1", &UA_TYPES[UA_TYPES_DOUBLE], &temperature1);
    AddVariable(s, ns, "Plant.Temperature2", &UA_TYPES[UA_TYPES_DOUBLE], &temperature2);
    AddVariable(s, ns, "Plant.Pressure", &UA_TYPES[UA_TYPES_DOUBLE], &pressure);
    AddObject(s, ns, "Plant", "Plant.Area");
}
