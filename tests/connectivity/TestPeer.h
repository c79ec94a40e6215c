#pragma once

#include "FreePort.h"
#include "RandomSecret.h"
#include "TestCertificates.h"

#include <open62541/types.h>
#include <wx/string.h>

#include <memory>
#include <string>

// A running OPC UA server for the tests, on 127.0.0.1 and a free port, with
// the test address space in the namespace "urn:quorvel:test":
//   Types.<name>       one variable per built-in type index 0..12, read/write
//   Other.Int16, Other.Guid, Other.Array (Int32[3]), Other.ReadOnly (Double),
//   Other.Uncertain (1.5, status Uncertain), Other.UncertainInitial (2.5,
//   status UncertainInitialValue)
//   Plant.Temperature1, Plant.Temperature2, Plant.Pressure (variables) and
//   Plant.Area (an object) organised by the folder Plant.
// Endpoints: None, and SignAndEncrypt with Basic256Sha256 and
// Aes256Sha256RsaPss; anonymous logon and one user with a password.
// Stopped when the object goes.
class TestPeer
{
public:
    virtual ~TestPeer() = default;
    virtual wxString Url() const = 0;
    virtual UA_UInt16 Namespace() const = 0;
    virtual const TestCertificate& Certificate() const = 0;
    virtual const std::string& User() const = 0;
    virtual const std::string& Password() const = 0;
};

enum class PeerKind
{
    InProcess, // open62541, in this process
    Node,      // node-opcua, a separate process
};

enum class PeerSecurity
{
    Full,           // None and SignAndEncrypt endpoints
    SecureOnly,     // SignAndEncrypt endpoints only; None serves discovery, no session
    RefusesClients, // as Full, but no client certificate is trusted
};

// Starts a peer of that kind with a fresh certificate and credentials.
std::unique_ptr<TestPeer> StartPeer(PeerKind kind, PeerSecurity security = PeerSecurity::Full);
std::string PeerName(PeerKind kind);
