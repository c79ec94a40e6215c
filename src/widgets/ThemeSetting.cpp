// GTK's own switch between the light and dark variant of the theme
// ("gtk-application-prefer-dark-theme") is a property of its settings object.
// The toolkit already has GTK loaded; its settings object is looked up at run
// time so that building needs no GTK headers.
#include "widgets/ThemeSetting.h"

#include <dlfcn.h>
#include <glib-object.h>

namespace
{
constexpr const char* preferDarkProperty = "gtk-application-prefer-dark-theme";

GObject* ToolkitSettings()
{
    using GetDefault = GObject* (*)();
    static const auto getDefault = reinterpret_cast<GetDefault>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    return getDefault ? getDefault() : nullptr;
}
}

void ApplyThemeSetting(long theme)
{
    if (theme != 0 && theme != 1)
        return;
    if (GObject* settings = ToolkitSettings())
        g_object_set(settings, preferDarkProperty, theme == 1 ? TRUE : FALSE, nullptr);
}

bool ThemePrefersDark()
{
    gboolean dark = FALSE;
    if (GObject* settings = ToolkitSettings())
        g_object_get(settings, preferDarkProperty, &dark, nullptr);
    return dark;
}
