#pragma once

#include "dialogs/LanguageChoice.h"
#include "dialogs/PreferencesValues.h"
#include "dialogs/ui/PreferencesLayout.h"

#include "core/SendMail.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

// The modal dialog in which the user edits the application-wide settings.
// It reads every value when it is built and writes them all together on OK
// (Cancel writes nothing); its position is kept however it is closed.
class Preferences : public wxDialog
{
public:
    // Over the program's settings, credential store, rates and keep-awake request.
    Preferences(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    // Over the given services (tests, tools).
    Preferences(wxWindow* parent, const PreferencesServices& services);
    ~Preferences() override;

    // What the controls hold now, and putting values into them.
    PreferencesValues GetValues() const;
    void SetValues(const PreferencesValues& values);
    const PreferencesControls& Controls() const { return controls_; }

private:
    void Build();
    void Place();

    void SaveSettings(wxCommandEvent& event);
    void OnDefaultLds(wxCommandEvent& event);
    void OnRestoreDefaultTags(wxCommandEvent& event);
    void OnDefaultRates(wxCommandEvent& event);
    void OnDefaultColours(wxCommandEvent& event);
    void OnEnableEmailing(wxCommandEvent& event);
    void OnSendTestEmail(wxCommandEvent& event);
    void ShowTestResult(const MailOutcome& outcome, const MailSettings& account);
    void ApplyEmailRule();

    std::unique_ptr<CredentialStore> ownCredentials_;
    PreferencesServices services_;
    PreferencesControls controls_;
    std::vector<LanguageItem> languages_;
    // Tells a test mail's late answer whether the dialog is still there.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The menu command "&Preferences...": shows the dialog modally over `parent`.
void ShowPreferences(wxWindow* parent);
