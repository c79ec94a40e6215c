#include "SecretServicePeer.h"

#include <gio/gio.h>

#include <algorithm>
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

// Whether `name` has an owner on the bus at `address` before the deadline.
// Woken by the bus's own name-owner signal, so no time is spent guessing.
bool WaitForBusName(const std::string& address, const char* name, PeerProcess::Clock::time_point deadline)
{
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!bus)
        return false;
    // The watch reports in the context that is the thread's default when it is made.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);

    bool owned = false;
    bool expired = false;
    // Without auto-start: asking for the name must not make the bus start anything.
    const guint watch = g_bus_watch_name_on_connection(
        bus, name, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer owned) { *static_cast<bool*>(owned) = true; },
        nullptr, &owned, nullptr);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PeerProcess::Clock::now());
    GSource* timer = g_timeout_source_new(static_cast<guint>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    g_source_set_callback(
        timer, [](gpointer expired) { *static_cast<bool*>(expired) = true; return G_SOURCE_REMOVE; }, &expired, nullptr);
    g_source_attach(timer, context);

    while (!owned && !expired)
        g_main_context_iteration(context, TRUE);

    g_source_destroy(timer);
    g_source_unref(timer);
    g_bus_unwatch_name(watch);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return owned;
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

    // The daemon creates the login keyring with the password on its input.
    // The password only guards this throw-away keyring.
    const std::string start = "printf test | gnome-keyring-daemon --unlock --components=secrets >'" +
                              (folder_ / "gnome-keyring.log").string() + "' 2>&1";
    if (std::system(start.c_str()) != 0)
        throw std::runtime_error("gnome-keyring-daemon did not start; see " + (folder_ / "gnome-keyring.log").string());

    // Its starting process returns before the daemon has taken the Secret
    // Service's name on the bus. A test calling in that gap would make the bus
    // start a second daemon of its own, without the password: that one takes
    // the name, has no login keyring, and outlives the bus.
    if (!WaitForBusName(address, "org.freedesktop.secrets", deadline))
        throw std::runtime_error("gnome-keyring-daemon did not offer its secrets on the bus; see " +
                                 (folder_ / "gnome-keyring.log").string());
}
