#include "UserFolders.h"

#include "TempDir.h"

#include <cstdlib>

void IsolateUserFolders()
{
    // Constructed on the first call and destroyed at exit after every object
    // made later (the application context writes its settings at its end),
    // so that those last writes land here too, before the folder goes.
    static const TempDir home;
    static const bool done = [] {
        const auto set = [](const char* variable, const char* name) {
            const auto folder = home / name;
            std::filesystem::create_directories(folder);
            setenv(variable, folder.c_str(), 1);
        };
        set("XDG_CONFIG_HOME", "config");
        set("XDG_DATA_HOME", "data");
        set("XDG_CONFIG_DIRS", "machine-config");
        set("XDG_STATE_HOME", "state");
        set("XDG_CACHE_HOME", "cache");
        // Temporary folders too: a death test's child, the test program
        // started afresh, ends without removing its own folders; made inside
        // this one, they go when the parent's do.
        set("TMPDIR", "tmp");
        return true;
    }();
    (void)done;
}
