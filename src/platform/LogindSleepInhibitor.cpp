// The logind inhibitor lock is a file descriptor handed back by
// org.freedesktop.login1.Manager.Inhibit: the lock lasts while it stays open.
#include "platform/SleepInhibitor.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <unistd.h>

namespace
{
// A bus that answers at all answers within this time; an absent logind must
// not hold up the GUI thread that connects a server.
constexpr int callTimeoutMs = 2000;

class LogindSleepInhibitor final : public SleepInhibitor
{
public:
    ~LogindSleepInhibitor() override { Drop(); }

    bool Take() override
    {
        if (lockFd_ >= 0)
            return true;
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return false;
        }
        // The shared system-bus connection would otherwise end the whole
        // program when the bus goes away (a restarted dbus daemon).
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        GUnixFDList* fds = nullptr;
        GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
            bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
            "Inhibit", g_variant_new("(ssss)", "sleep:idle", "Quorvel", "Plant connection active", "block"),
            G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, &fds, nullptr, &error);
        g_object_unref(bus);
        if (!reply) {
            g_clear_error(&error);
            return false;
        }
        gint32 index = -1;
        g_variant_get(reply, "(h)", &index);
        g_variant_unref(reply);
        if (fds) {
            lockFd_ = g_unix_fd_list_get(fds, index, nullptr);
            g_object_unref(fds);
        }
        return lockFd_ >= 0;
    }

    void Drop() override
    {
        if (lockFd_ >= 0)
            close(lockFd_);
        lockFd_ = -1;
    }

private:
    int lockFd_ = -1;
};
}

std::unique_ptr<SleepInhibitor> MakeSystemSleepInhibitor()
{
    return std::make_unique<LogindSleepInhibitor>();
}
