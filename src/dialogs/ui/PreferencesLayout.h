#pragma once

#include <wx/string.h>

#include <array>

class wxBookCtrlBase;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxDirPickerCtrl;
class wxEditableListBox;
class wxNotebook;
class wxRadioBox;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// The Preferences dialog's controls, built by the page functions below. Every
// control carries its own identifier and the window name of that identifier
// ("ID_CHOICE3"), so that tests and tools find it by name.
struct PreferencesControls
{
    // "General"
    wxChoice* language = nullptr;
    wxChoice* scripting = nullptr;
    wxDirPickerCtrl* pythonPath = nullptr;
    wxCheckBox* useBom = nullptr;
    wxChoice* csvSeparator = nullptr;
    wxRadioBox* initialProject = nullptr;
    wxRadioBox* sleepingMode = nullptr;
    wxChoice* theme = nullptr;
    wxCheckBox* simulationMode = nullptr;

    // "OPC"
    wxCheckBox* autoConnect = nullptr;
    wxChoice* daServerVersion = nullptr;
    std::array<wxTextCtrl*, 3> ldsUrls{};      // TCP, WebSockets, HTTPS
    std::array<wxCheckBox*, 3> ldsEnabled{};
    wxButton* defaultLds = nullptr;
    wxEditableListBox* inputTags = nullptr;
    wxEditableListBox* outputTags = nullptr;
    wxButton* restoreTags = nullptr;

    // "QVL"
    wxCheckBox* autoSave = nullptr;
    std::array<wxSpinCtrl*, 4> rates{};        // main, watchdog, command, script
    wxButton* defaultRates = nullptr;

    // "Trending"
    wxColourPickerCtrl* title = nullptr;
    wxColourPickerCtrl* foreground = nullptr;
    wxColourPickerCtrl* background = nullptr;
    std::array<wxColourPickerCtrl*, 9> traces{};
    wxSpinCtrl* period = nullptr;
    wxChoice* capacity = nullptr;
    wxCheckBox* saveOnExit = nullptr;
    wxCheckBox* loadOnStartup = nullptr;
    wxButton* defaultColours = nullptr;

    // "Emails"
    wxCheckBox* enableEmailing = nullptr;
    wxTextCtrl* recipients = nullptr;
    std::array<wxCheckBox*, 4> content{};      // usage startup, usage continues, StDev, StDev continues
    wxRadioBox* frequency = nullptr;
    wxTextCtrl* sender = nullptr;
    wxTextCtrl* server = nullptr;
    wxSpinCtrl* port = nullptr;
    wxTextCtrl* user = nullptr;
    wxTextCtrl* password = nullptr;
    wxChoice* security = nullptr;
    wxChoice* identification = nullptr;
    wxButton* sendTestMail = nullptr;
};

// The identifier behind a control's window name, allocated once per process.
int PreferencesControlId(const char* name);

// Each adds its page to `book`.
void BuildGeneralPage(wxBookCtrlBase* book, PreferencesControls& controls);
void BuildOpcPage(wxBookCtrlBase* book, PreferencesControls& controls);
void BuildQvlPage(wxBookCtrlBase* book, PreferencesControls& controls);
void BuildTrendingPage(wxBookCtrlBase* book, PreferencesControls& controls);
void BuildEmailsPage(wxBookCtrlBase* book, PreferencesControls& controls);

// A page of the notebook: the system's button-face colour behind its controls.
wxWindow* AddPreferencesPage(wxBookCtrlBase* book, const char* name, const wxString& title);
