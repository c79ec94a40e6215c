#include "core/DefaultHandler.h"

#include <array>
#include <memory>

#include <gio/gio.h>

namespace
{

// The scheme of a link, as the desktop's MIME database names it; empty for a
// link that is not a mail or web link.
const char* LinkScheme(const wxString& link)
{
    static constexpr std::array<const char*, 3> kSchemes{"mailto", "http", "https"};
    for (const char* scheme : kSchemes)
        if (link.StartsWith(wxString(scheme) + ":"))
            return scheme;
    return nullptr;
}

struct GObjectDeleter
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

struct GFreeDeleter
{
    void operator()(gchar* text) const { g_free(text); }
};

} // namespace

bool HasDefaultHandler(const wxString& link)
{
    const char* scheme = LinkScheme(link);
    if (!scheme)
        return false;
    const std::unique_ptr<GAppInfo, GObjectDeleter> handler(g_app_info_get_default_for_uri_scheme(scheme));
    if (!handler)
        return false;
    const char* executable = g_app_info_get_executable(handler.get());
    if (!executable || !*executable)
        return false;
    // Looks the program up on PATH, or checks an absolute path, for a file we
    // may execute.
    const std::unique_ptr<gchar, GFreeDeleter> program(g_find_program_in_path(executable));
    return program != nullptr;
}
