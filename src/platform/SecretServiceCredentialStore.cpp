// The freedesktop.org Secret Service (GNOME Keyring, KWallet and others)
// through libsecret. Entries carry the application's name and the entry's
// name as attributes, so they are found again under the same two.
#include "platform/CredentialStore.h"
#include "platform/XdgFolders.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace
{
constexpr const char* secretServiceName = "org.freedesktop.secrets";
// A bus that answers at all answers within this time; an absent service must
// not hold up the GUI thread.
constexpr int callTimeoutMs = 2000;

// Stored entries are matched by the schema's name and the two attributes, so changing any of these
// strings would leave existing entries unfindable. The entry with a null name ends the attribute
// list.
const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "com.dravik-works.Quorvel.Credential",
        SECRET_SCHEMA_NONE,
        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// GIO would otherwise try to launch a bus of its own when none is announced.
bool SessionBusAnnounced()
{
    // Either sign is enough: an address in the environment or a socket named "bus" in the runtime
    // folder. Nothing is connected yet.
    wxString address;
    if (wxGetEnv("DBUS_SESSION_BUS_ADDRESS", &address) && !address.empty())
        return true;
    wxString runtime;
    return wxGetEnv("XDG_RUNTIME_DIR", &runtime) && !runtime.empty() && wxFileName::Exists(runtime + "/bus");
}

// Asks the bus daemon itself a question that takes one string and returns one boolean. A failed or
// timed-out call counts as false.
bool BusCallAnswersTrue(GDBusConnection* bus, const char* method, const char* argument)
{
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, g_variant_new("(s)", argument),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, callTimeoutMs,
                                                  nullptr, nullptr);
    if (!reply)
        return false;
    // g_variant_get() writes a gboolean, which is an int, so a C++ bool would be too small here.
    gboolean answer = FALSE;
    g_variant_get(reply, "(b)", &answer);
    g_variant_unref(reply);
    return answer;
}

// Looks for the service among the names the bus can start on demand, which need not be running
// now.
bool ServiceIsActivatable(GDBusConnection* bus)
{
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                  G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, callTimeoutMs,
                                                  nullptr, nullptr);
    if (!reply)
        return false;
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    bool found = false;
    const gchar* name = nullptr;
    // "&s" lends pointers into the reply instead of copying. So leaving the loop early at a match
    // leaks nothing, but the reply must outlive the loop.
    while (!found && g_variant_iter_loop(names, "&s", &name))
        found = g_strcmp0(name, secretServiceName) == 0;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return found;
}

class SecretServiceCredentialStore final : public CredentialStore
{
public:
    // Kept as UTF-8 because the libsecret calls take plain C strings.
    explicit SecretServiceCredentialStore(const wxString& application) : application_(application.utf8_str()) {}

    std::optional<wxString> Find(const wxString& name) override
    {
        GError* error = nullptr;
        // The attributes are name and value pairs ended by a null pointer. The cast is needed
        // because variable arguments do not convert the buffer object to a pointer; the temporary
        // lives until this synchronous call has returned.
        gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "application", application_.data(),
                                                    "name", static_cast<const char*>(name.utf8_str()), nullptr);
        g_clear_error(&error);
        // Null stands both for no entry and for an error, so the caller cannot tell them apart.
        if (!secret)
            return std::nullopt;
        // Copied before the release, since secret_password_free() wipes the memory.
        wxString text = wxString::FromUTF8(secret);
        secret_password_free(secret);
        return text;
    }

    bool Save(const wxString& name, const wxString& secret) override
    {
        // The label is only for display in keyring tools: "App" and "mail" give "App mail".
        // Lookups use the attributes.
        const wxString label = wxString::FromUTF8(application_.data()) + " " + name;
        GError* error = nullptr;
        // An entry with the same attributes is replaced rather than doubled.
        const gboolean stored = secret_password_store_sync(
            Schema(), SECRET_COLLECTION_DEFAULT, label.utf8_str(), secret.utf8_str(), nullptr, &error,
            "application", application_.data(), "name", static_cast<const char*>(name.utf8_str()), nullptr);
        g_clear_error(&error);
        return stored;
    }

    bool Remove(const wxString& name) override
    {
        GError* error = nullptr;
        secret_password_clear_sync(Schema(), nullptr, &error, "application", application_.data(), "name",
                                   static_cast<const char*>(name.utf8_str()), nullptr);
        // Clearing reports false also when nothing matched; only an error is a failure.
        const bool failed = error != nullptr;
        // Clearing resets the pointer to null, so the outcome has to be read first.
        g_clear_error(&error);
        return !failed;
    }

private:
    wxCharBuffer application_;
};
}

bool SecretServiceAvailable()
{
    // Comes before g_bus_get_sync(), which could otherwise launch a bus.
    if (!SessionBusAnnounced())
        return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    // The shared connection would otherwise end the program when the bus goes away.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    // A running service settles the question; the list of startable names is fetched only if no
    // one owns the name.
    const bool available = BusCallAnswersTrue(bus, "NameHasOwner", secretServiceName) || ServiceIsActivatable(bus);
    // Gives up only this function's reference to the shared connection.
    g_object_unref(bus);
    return available;
}

std::unique_ptr<CredentialStore> MakeSecretServiceCredentialStore(const wxString& application)
{
    // Checked once, at creation. If the service goes away later, Find() returns nothing and Save()
    // returns false.
    if (!SecretServiceAvailable())
        return nullptr;
    return std::make_unique<SecretServiceCredentialStore>(application);
}

std::unique_ptr<CredentialStore> MakeUserCredentialStore(const wxString& vendor, const wxString& application)
{
    // The choice is made anew on each call, and entries are not carried over from one store to the
    // other.
    if (auto store = MakeSecretServiceCredentialStore(application))
        return store;
    // The vendor becomes a subfolder: "V" and "A" give V/A.credentials under the configuration
    // folder.
    wxFileName file(XdgConfigHome(), application + ".credentials");
    file.AppendDir(vendor);
    return MakeFileCredentialStore(file.GetFullPath());
}
