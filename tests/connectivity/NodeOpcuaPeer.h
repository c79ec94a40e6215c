#pragma once

#include "PeerProcess.h"
#include "TempDir.h"
#include "TestPeer.h"

#include <optional>
#include <string>
#include <vector>

// The node-opcua test peer (tests/peers/opcua/server.js) in a child process.
// Its start waits for the peer's "READY" line and its end for the process to
// exit, both bounded in time. Further read/write variables can be added to the
// test address space as "<folder>.<name>:<Double|Boolean|Int32>", starting at
// zero.
class NodeOpcuaPeer : public TestPeer
{
public:
    explicit NodeOpcuaPeer(std::vector<std::string> extraVariables = {}, PeerSecurity security = PeerSecurity::Full);
    ~NodeOpcuaPeer() override;

    wxString Url() const override;
    UA_UInt16 Namespace() const override { return namespace_; }
    const TestCertificate& Certificate() const override { return certificate_; }
    const std::string& User() const override { return user_; }
    const std::string& Password() const override { return password_; }

private:
    bool Start(unsigned short port);
    void Stop();
    std::string ErrorOutput() const;

    TempDir folder_;
    TestCertificate certificate_;
    std::string user_;
    std::string password_;
    std::vector<std::string> extraVariables_;
    PeerSecurity security_ = PeerSecurity::Full;
    std::optional<PeerProcess> process_;
    unsigned short port_ = 0;
    UA_UInt16 namespace_ = 0;
};
