#pragma once

#include <wx/app.h>

#include <memory>

class wxLocale;
class wxSingleInstanceChecker;

// The program's application object: makes sure one instance runs per user,
// prepares appearance, language, icons, data folders and the log, then shows
// the main frame, which does the rest. Reads no command line.
class QuorvelApp : public wxApp
{
public:
    QuorvelApp();
    ~QuorvelApp() override;

    bool OnInit() override;

private:
    bool HandOverToRunningInstance();
    void SetUpLanguage();

    std::unique_ptr<wxSingleInstanceChecker> checker_;
    std::unique_ptr<wxLocale> locale_;
    wxString ipcSocket_;
};

wxDECLARE_APP(QuorvelApp);

// True when this start found a running instance and handed over to it: not
// an error, so the process ends with status 0. Valid after the toolkit's end.
bool StartHandedOver();
