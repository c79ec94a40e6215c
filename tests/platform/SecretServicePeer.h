#pragma once

#include "PeerProcess.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <memory>
#include <string>

// A private desktop session for the credential store's tests: its own
// session bus and a keyring daemon on it whose login keyring is unlocked, with
// every keyring file in a temporary folder. The test process talks to it
// through the usual session variables, set for the fixture's lifetime; the
// bus is killed when the fixture goes, and the keyring daemon ends with it.
class SecretServicePeer
{
public:
    // Throws when dbus-daemon or gnome-keyring-daemon is missing or fails.
    SecretServicePeer();
    SecretServicePeer(const SecretServicePeer&) = delete;
    SecretServicePeer& operator=(const SecretServicePeer&) = delete;

private:
    // Destroyed in reverse: the variables go back, then the bus is killed,
    // then the folder goes.
    TempDir folder_;
    std::unique_ptr<PeerProcess> bus_;
    std::unique_ptr<ScopedEnv> busAddress_;
    std::unique_ptr<ScopedEnv> dataHome_;
    std::unique_ptr<ScopedEnv> runtimeDir_;
};
