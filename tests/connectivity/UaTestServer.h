#pragma once

#include "TestPeer.h"

#include <open62541/server.h>

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>

// The open62541 test peer, running in this process on a thread of its own.
class UaTestServer : public TestPeer
{
public:
    enum class Security
    {
        Full,       // None and SignAndEncrypt endpoints, with a server certificate
        NoneOnly,   // only the None policy: a password would travel in clear
        SecureOnly, // only SignAndEncrypt endpoints; None serves discovery only, as in production
        RefusesClients, // as Full, but no client certificate is trusted
    };

    explicit UaTestServer(Security security = Security::Full);
    // A stopped server brought back: the same address and certificate.
    UaTestServer(Security security, unsigned short port, const TestCertificate& certificate);
    ~UaTestServer() override;

    // A certificate such as the server makes for itself: a server given a
    // new one is one whose administrator renewed it.
    static TestCertificate NewCertificate();

    wxString Url() const override;
    UA_UInt16 Namespace() const override { return namespace_; }
    const TestCertificate& Certificate() const override { return certificate_; }
    const std::string& User() const override { return user_; }
    const std::string& Password() const override { return password_; }

    // The server stops answering (its thread no longer serves the network,
    // connections stay open) until Resume: a server that hangs.
    void Pause();
    void Resume();

    // Read requests the server has had from its open sessions (its session
    // diagnostics), and the sessions it has opened since it started.
    std::uint32_t ReadRequests() const;
    std::size_t SessionsOpened();

    // For changes a test makes on the server side (the stack locks the server).
    UA_Server* Server() const { return server_; }
    unsigned short Port() const { return port_; }

    // Nodes a test adds to the address space: a folder under Objects, and a
    // read/write variable "<folder>.<name>" holding a scalar of the type.
    void AddFolderNode(const std::string& name);
    void AddVariableNode(const std::string& name, const UA_DataType* type, const void* value);

private:
    void Run(Security security, unsigned short port);
    bool Start(Security security, unsigned short port);
    void BuildAddressSpace();

    TestCertificate certificate_;
    std::string user_;
    std::string password_;
    UA_Server* server_ = nullptr;
    unsigned short port_ = 0;
    UA_UInt16 namespace_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    bool paused_ = false;
    bool pauseHeld_ = false; // the server's thread waits in its pause
    std::thread thread_;
};
