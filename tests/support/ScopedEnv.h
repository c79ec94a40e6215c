#pragma once

#include <wx/string.h>
#include <wx/utils.h>

// Sets (or, with null, removes) an environment variable for one scope and
// puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : name_(name), had_(wxGetEnv(name, &old_))
    {
        value ? wxSetEnv(name, value) : wxUnsetEnv(name);
    }
    ~ScopedEnv() { had_ ? wxSetEnv(name_, old_) : wxUnsetEnv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    wxString old_;
    bool had_;
};
