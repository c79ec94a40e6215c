#include "SecretServicePeer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace
{

std::string MakePrivateFolder(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    return path.string();
}
}

SecretServicePeer::SecretServicePeer()
{
    const auto deadline = PeerProcess::Clock::now() + std::chrono::seconds(20);
    bus_ = std::make_unique<PeerProcess>(std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"},
                                         std::vector<std::string>{}, folder_ / "dbus-daemon.log");
    const std::string address = bus_->WaitForLine("unix:", deadline);
    if (address.empty())
        throw std::runtime_error("the private session bus did not start; see " + (folder_ / "dbus-daemon.log").string());

    busAddress_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    dataHome_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", MakePrivateFolder(folder_ / "data").c_str());
    runtimeDir_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", MakePrivateFolder(folder_ / "run").c_str());

    // The daemon creates the login keyring with the password on its input and
    // registers the Secret Service on the bus before its starting process
    // returns. The password only guards this throw-away keyring.
    const std::string start = "printf test | gnome-keyring-daemon --unlock --components=secrets >'" +
                              (folder_ / "gnome-keyring.log").string() + "' 2>&1";
    if (std::system(start.c_str()) != 0)
        throw std::runtime_error("gnome-keyring-daemon did not start; see " + (folder_ / "gnome-keyring.log").string());
}
