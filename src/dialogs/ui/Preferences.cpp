// The Preferences dialog: building, placing and its handlers.
#include "dialogs/ui/Preferences.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/MailWorker.h"
#include "core/SettingsKeys.h"
#include "platform/CredentialStore.h"
#include "widgets/WindowGeometry.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

namespace
{
// Place reads these two keys and the destructor writes them, so both must go on using the same
// names. The stored numbers are the dialog's top left corner in screen coordinates.
const wxString leftKey = wxString(SettingsKey::preferencesPrefix) + "Left";
const wxString topKey = wxString(SettingsKey::preferencesPrefix) + "Top";

// Lays out every page of every notebook below `window` at its own best
// size. The toolkit allocates the pages not shown too, at the sizes their
// controls were created with (a nested notebook two pixels wide), and
// complains of each control it has to squeeze below its minimum.
void LayOutEveryPage(wxWindow* window)
{
    // A page gets its size before the recursion enters it, because its layout is what gives a
    // notebook nested inside it a real size to start from.
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window))
        for (size_t i = 0; i < book->GetPageCount(); ++i)
        {
            wxWindow* page = book->GetPage(i);
            page->SetSize(page->GetBestSize());
            page->Layout();
        }
    // A book's pages are among its children, so this walk also reaches the pages not shown and, on
    // the page "OPC", the notebook with the two tag lists.
    for (wxWindow* child : window->GetChildren())
        LayOutEveryPage(child);
}

wxArrayString CatalogCodes()
{
    // Get() returns null when no translations object is installed. The list of codes is then
    // empty, and the dialog is still built.
    wxTranslations* translations = wxTranslations::Get();
    return translations ? translations->GetAvailableTranslations("quorvel") : wxArrayString();
}
}

// Gathers the program's services and then builds. services_ has to be filled before Build(), which
// reads the values and the remembered position through it.
Preferences::Preferences(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxDialog(parent, id, _("Edit preferences"), position, size)
{
    AppContext* context = AppContext::Get();
    // The dialog owns this store, while services_ holds a plain pointer to it. The member keeps it
    // alive until the dialog is destroyed.
    ownCredentials_ = MakeUserCredentialStore("Dravik-Works", "Quorvel");
    services_.config = context->GetConfig();
    services_.credentials = ownCredentials_.get();
    services_.rates = context->GetMpcRates();
    services_.power = context->GetPowerRequest();
    services_.mailer = &ProgramMailWorker();
    services_.simulationMode = context->IsSimulationMode();
    Build();
}

// Copies the pointers without taking ownership. The config must outlive the dialog, since the
// destructor still writes the position to it, and it may not be null.
Preferences::Preferences(wxWindow* parent, const PreferencesServices& services)
    : wxDialog(parent, wxID_ANY, _("Edit preferences")), services_(services)
{
    Build();
}

// The order matters: the page builders fill controls_, the fit needs finished pages, the language
// names must be in place before the values arrive, and Place() needs the final size.
void Preferences::Build()
{
    auto* book = new wxNotebook(this, PreferencesControlId("ID_NOTEBOOK1"), wxDefaultPosition, wxDefaultSize, 0,
                                "ID_NOTEBOOK1");
    BuildGeneralPage(book, controls_);
    BuildOpcPage(book, controls_);
    BuildQvlPage(book, controls_);
    BuildTrendingPage(book, controls_);
    BuildEmailsPage(book, controls_);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(book, 1, wxALL | wxEXPAND, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    main->Add(buttons, 0, wxALL | wxEXPAND, 5);
    // Fits the dialog to its contents and makes that its minimum size, so a size passed to the
    // constructor does not last.
    SetSizerAndFit(main);
    LayOutEveryPage(book);

    // The choice is unsorted and filled in the order of languages_, so entry i of one is entry i
    // of the other. Sorting or filtering just one of them would pair a name with the wrong code.
    languages_ = LanguageItems(CatalogCodes());
    for (const LanguageItem& item : languages_)
        controls_.language->Append(item.nativeName);
    SetValues(ReadPreferences(services_));

    // The handlers are bound after SetValues(), so the first filling of the controls cannot set
    // them off.
    Bind(wxEVT_BUTTON, &Preferences::SaveSettings, this, wxID_OK);
    controls_.defaultLds->Bind(wxEVT_BUTTON, &Preferences::OnDefaultLds, this);
    controls_.restoreTags->Bind(wxEVT_BUTTON, &Preferences::OnRestoreDefaultTags, this);
    controls_.defaultRates->Bind(wxEVT_BUTTON, &Preferences::OnDefaultRates, this);
    controls_.defaultColours->Bind(wxEVT_BUTTON, &Preferences::OnDefaultColours, this);
    controls_.enableEmailing->Bind(wxEVT_CHECKBOX, &Preferences::OnEnableEmailing, this);
    controls_.sendTestMail->Bind(wxEVT_BUTTON, &Preferences::OnSendTestEmail, this);
    Place();
}

// Both coordinates must be stored. With Left present but Top missing, as on a first run with
// neither, the dialog is centred instead.
void Preferences::Place()
{
    long left = 0, top = 0;
    // A place remembered on a larger screen is kept only as far as the
    // dialog, with its OK and Cancel, still fits this one.
    if (services_.config->Read(leftKey, &left) && services_.config->Read(topKey, &top))
        PlaceOnScreen(*this, wxRect(wxPoint(static_cast<int>(left), static_cast<int>(top)), GetSize()));
    else
        CentreInsideScreen(*this);
}

Preferences::~Preferences()
{
    // Kept however the dialog was closed; Top only when Left was written.
    const wxPoint position = GetPosition();
    if (services_.config->Write(leftKey, static_cast<long>(position.x)))
        services_.config->Write(topKey, static_cast<long>(position.y));
}

void Preferences::SaveSettings(wxCommandEvent& event)
{
    // The values are stored while the dialog is still open. Skip() then passes the click to
    // wxDialog's own OK handling; without it the dialog would not close.
    WritePreferences(GetValues(), services_);
    event.Skip(); // the dialog ends with wxID_OK
}

void Preferences::OnDefaultLds(wxCommandEvent&)
{
    // Only the three addresses go back to the controls, so the "Enable" ticks stay as the user
    // left them. Index 0 is TCP, 1 WebSockets and 2 HTTPS, the order in which BuildOpcPage creates
    // the fields. ChangeValue() sends no text event.
    PreferencesValues values = GetValues();
    SetDefaultDiscoveryUrls(values);
    for (std::size_t i = 0; i < controls_.ldsUrls.size(); ++i)
        controls_.ldsUrls[i]->ChangeValue(i == 0 ? values.ldsTcp : i == 1 ? values.ldsWeb : values.ldsHttps);
}

void Preferences::OnRestoreDefaultTags(wxCommandEvent&)
{
    // Starting from GetValues() carries the user's unsaved edits on the other pages through the
    // round trip. Nothing is stored until OK.
    PreferencesValues values = GetValues();
    SetBuiltInTagRoles(values, services_);
    SetValues(values);
}

void Preferences::OnDefaultRates(wxCommandEvent&)
{
    // Changes the controls alone; the running rates get these numbers when OK calls
    // WritePreferences.
    PreferencesValues values = GetValues();
    SetDefaultRates(values);
    SetValues(values);
}

void Preferences::OnDefaultColours(wxCommandEvent&)
{
    PreferencesValues values = GetValues();
    SetDefaultTrending(values);
    SetValues(values);
}

void Preferences::OnEnableEmailing(wxCommandEvent&)
{
    ApplyEmailRule();
}

void Preferences::ApplyEmailRule()
{
    // Disabling a control keeps its contents, so turning emailing off and on again loses no
    // recipients or ticks.
    const bool enabled = ReportFieldsEnabled(GetValues());
    controls_.recipients->Enable(enabled);
    for (wxCheckBox* box : controls_.content)
        box->Enable(enabled);
    controls_.frequency->Enable(enabled);
}

void Preferences::OnSendTestEmail(wxCommandEvent&)
{
    // The mail goes out on the mail worker's thread; the dialog stays usable
    // and the answer comes back as a queued call, dropped if the dialog went.
    const PreferencesValues values = GetValues();
    // A weak pointer does not prolong anything: it expires when the dialog, and alive_ with it, is
    // destroyed.
    std::weak_ptr<int> alive = alive_;
    // A copy of the account travels with the mail, so a failure is explained with the settings
    // used for sending even if the fields have been edited since.
    const MailSettings account = MailSettingsOf(values);
    const bool started = services_.mailer->Send(
        values.recipients, _("Test email"), _("Test email body"), account,
        [this, alive, account](const MailOutcome& outcome) {
            // The outer callback touches no window, as it runs on the worker's thread. The queued
            // part runs on the main thread, where the dialog is also destroyed, so the dialog
            // cannot vanish between the check and the call.
            wxTheApp->CallAfter([this, alive, outcome, account] {
                if (alive.lock())
                    ShowTestResult(outcome, account);
            });
        });
    if (!started)
    {
        wxMessageBox(_("Another email is being sent. Try again when it has gone."), _("Test result"),
                     wxOK | wxICON_INFORMATION, this);
        return;
    }
    // The answer waits in the event queue until this handler returns, so even an immediate result
    // re-enables the button after this line and not before it.
    controls_.sendTestMail->Disable();
}

void Preferences::ShowTestResult(const MailOutcome& outcome, const MailSettings& account)
{
    // Done for success and failure alike, and before the message box, so another test can follow
    // either result.
    controls_.sendTestMail->Enable();
    if (outcome.result == MailSuccess)
        wxMessageBox(_("Email sending was successful"), _("Test result"), wxOK | wxICON_INFORMATION, this);
    else
        wxMessageBox(_("Email sending failed") + "\n\n" + MailFailureText(outcome, account), _("Test result"),
                     wxOK | wxICON_WARNING, this);
}

void ShowPreferences(wxWindow* parent)
{
    // The dialog lives on the stack, so its destructor saves the position on return. The result of
    // ShowModal() is not needed, because the OK handler has already written the values.
    Preferences dialog(parent);
    dialog.ShowModal();
}
