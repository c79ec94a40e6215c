#pragma once

#include <wx/string.h>

#include <sys/types.h>

// An X server of a given screen size for the program alone (the test's own
// server, from scripts/with-xvfb, has another size). It is asked to end, and
// waited for, when the object goes, so it leaves no socket or lock behind.
class PrivateDisplay
{
public:
    // Starts the server; Name() is empty when it did not start.
    PrivateDisplay(int width, int height);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":<number>", for the DISPLAY variable.
    const wxString& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    wxString name_;
};
