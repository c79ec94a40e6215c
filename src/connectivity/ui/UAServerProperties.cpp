// The OPC UA server dialog's behaviour: discovery, the certificate question,
// the logon inputs and the connection test.
#include "connectivity/ui/UAServerProperties.h"

#include "connectivity/opcua/CertificateSummary.h"
#include "connectivity/opcua/UaText.h"
#include "connectivity/ui/ServerCertificateDialog.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <ctime>

// Takes the dialog along a fixed path: the URL is discovered in a job, the most secure endpoint
// goes through the certificate question, and only then do the logon inputs, the test and OK open
// up. These steps share form_: discovery writes its endpoint and discovered flag, while
// ReadControls copies the rest from the controls just before use. A record passed in still has to
// be discovered again, because construction calls ClearEndpoint. BuildControls must run first,
// since the other steps rely on the control pointers it sets.
UAServerProperties::UAServerProperties(wxWindow* parent, wxWindowID, const ServerData* record)
    : wxDialog(parent, wxID_ANY, _("UA server properties"))
{
    BuildControls();
    if (record) {
        url_->ChangeValue(record->url);
        name_->ChangeValue(record->name);
        trustedCertificate_ = record->servercertificate;
    }
    ClearEndpoint();
    BindHandlers();
    Centre(wxBOTH);
}

// Runs after Cancel as well as OK, and can still ask the picker because child windows are
// destroyed later, in the base class destructor. Only the folder is written, drive included:
// C:\keys\me.der is kept as C:\keys. An empty path leaves the stored folder as it was.
UAServerProperties::~UAServerProperties()
{
    const wxString path = certificate_->GetPath();
    if (!path.empty())
        AppContext::Get()->GetConfig()->Write(SettingsKey::AuthPath.name, wxFileName(path).GetPath(wxPATH_GET_VOLUME));
}

// ChangeValue, which the code uses to fill text fields, sends no wxEVT_TEXT, so filling them does
// not come back through these handlers. SetValue on url_ would discard the endpoint through
// OnUrlEdited.
void UAServerProperties::BindHandlers()
{
    discover_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDiscover(); });
    test_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTestConnection(); });
    url_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnUrlEdited(); });
    logon_->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent&) { UpdateAuthControls(); });
    for (wxTextCtrl* text : {user_, password_})
        text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); });
    for (wxFilePickerCtrl* picker : {certificate_, key_, token_})
        picker->Bind(wxEVT_FILEPICKER_CHANGED, [this](wxFileDirPickerEvent&) { UpdateButtons(); });
}

void UAServerProperties::ReadControls()
{
    form_.url = url_->GetValue();
    form_.name = name_->GetValue();
    form_.logon = logon_->GetSelection();
    form_.user = user_->GetValue();
    form_.password = password_->GetValue();
    form_.certificatePath = certificate_->GetPath();
    form_.keyPath = key_->GetPath();
    form_.tokenPath = token_->GetPath();
}

const UaServerForm& UAServerProperties::GetForm()
{
    ReadControls();
    return form_;
}

// Returns to the state before a discovery. URL, server name and chosen file paths stay, but user
// and password are wiped; the old endpoint remains in form_, and only the discovered flag marks it
// as void.
void UAServerProperties::ClearEndpoint()
{
    form_.discovered = false;
    logon_->SetSelection(LOGON_ANONYMOUS);
    logon_->Disable();
    for (wxTextCtrl* text : {mode_, policy_, user_, password_})
        text->ChangeValue(wxString());
    userBox_->Disable();
    for (wxWindow* window : std::initializer_list<wxWindow*>{certificateLabel_, certificate_, keyLabel_, key_,
                                                             tokenLabel_, token_, test_, ok_})
        window->Disable();
}

void UAServerProperties::OnUrlEdited()
{
    // What is tested and kept must be what was discovered: another URL
    // starts over, and an answer still on its way for the old one is dropped.
    ++generation_;
    ClearEndpoint();
    discover_->Enable();
}

void UAServerProperties::OnDiscover()
{
    // Cleared before the outcome is known, so a failed discovery or a refused certificate leaves
    // no earlier endpoint to test or keep.
    ClearEndpoint();
    const std::uint64_t generation = ++generation_;
    // Read here because the work runs on another thread, where controls must not be touched; its
    // lambda takes copies and no pointer to the dialog.
    const wxString url = url_->GetValue();
    const bool started = job_.Start(
        [generation, url] {
            Discovery discovery{generation, UA_STATUSCODE_GOOD, {}};
            discovery.status = OpcUaClient::GetEndpoints(url, discovery.endpoints);
            return discovery;
        },
        [this](const Discovery& discovery) { OnDiscovered(discovery); });
    if (started) {
        discover_->Disable();
        SetCursor(*wxHOURGLASS_CURSOR);
    }
}

void UAServerProperties::OnDiscovered(const Discovery& discovery)
{
    // Undone before the generation check, so that an outdated answer still gives the cursor and
    // the button back.
    SetCursor(wxNullCursor);
    discover_->Enable();
    if (discovery.generation != generation_)
        return; // the URL changed meanwhile
    if (discovery.status != UA_STATUSCODE_GOOD) {
        wxMessageBox(UaStatusText(discovery.status), _("Connection error"), wxOK | wxICON_ERROR, this);
        return;
    }
    if (discovery.endpoints.empty()) {
        wxMessageBox(_("No endpoints were found"), _("Server empty"), wxOK | wxICON_WARNING, this);
        return;
    }
    name_->ChangeValue(discovery.endpoints.front().serverName);
    // Sorted by ascending security level: the last is the most secure.
    const EndpointInfo& kept = discovery.endpoints.back();
    if (!AcceptCertificate(kept))
        return;
    form_.endpoint = kept;
    form_.discovered = true;

    // Bit n of the mask stands for radio choice n: a mask of 5, binary 101, enables choices 0 and
    // 2 and greys out 1 and 3. The box as a whole is enabled first because ClearEndpoint disabled
    // it.
    const unsigned offered = OfferedLogons(kept);
    logon_->Enable();
    for (unsigned choice = 0; choice < logon_->GetCount(); ++choice)
        logon_->Enable(choice, (offered & (1u << choice)) != 0);
    logon_->SetSelection(FirstOfferedLogon(offered));
    mode_->ChangeValue(SecurityModeText(kept.securityMode));
    policy_->ChangeValue(SecurityPolicyName(kept.securityPolicyUri));
    // SetSelection sends no wxEVT_RADIOBOX, so the inputs for the preselected logon have to be
    // brought in line by hand.
    UpdateAuthControls();
}

// True lets the endpoint be used. One without a certificate passes unasked, as does one whose
// certificate text equals the trusted one exactly; a renewed certificate differs and is asked
// about again. A Yes is remembered, so a second discovery in the same dialog does not repeat the
// question.
bool UAServerProperties::AcceptCertificate(const EndpointInfo& endpoint)
{
    // A reply to GetEndpoints travels unsecured and proves nothing: the
    // certificate is trusted only once a person has looked at it.
    if (endpoint.serverCertificate.empty() || endpoint.serverCertificate == trustedCertificate_)
        return true;
    const std::optional<CertificateSummary> summary = SummarizeCertificate(endpoint.serverCertificate, std::time(nullptr));
    if (!summary) {
        wxMessageBox(_("The server's certificate cannot be read"), _("Connection error"), wxOK | wxICON_ERROR, this);
        return false;
    }
    ServerCertificateDialog question(this, endpoint.serverName, *summary);
    if (question.ShowModal() != wxID_YES)
        return false;
    trustedCertificate_ = endpoint.serverCertificate;
    return true;
}

// Leaving the username logon wipes name and password, while chosen file paths survive a switch and
// are still read into form_.
void UAServerProperties::UpdateAuthControls()
{
    const int choice = logon_->GetSelection();
    userBox_->Enable(choice == LOGON_USERNAME);
    if (choice != LOGON_USERNAME) {
        user_->ChangeValue(wxString());
        password_->ChangeValue(wxString());
    }
    for (wxWindow* window : std::initializer_list<wxWindow*>{certificateLabel_, certificate_, keyLabel_, key_})
        window->Enable(choice == LOGON_CERTIFICATE);
    tokenLabel_->Enable(choice == LOGON_ISSUED_TOKEN);
    token_->Enable(choice == LOGON_ISSUED_TOKEN);
    UpdateButtons();
}

void UAServerProperties::UpdateButtons()
{
    ReadControls();
    // The job check matters while a test runs: typing in the user field calls this method and
    // could otherwise enable both buttons again.
    const bool ready = IsLogonComplete(form_) && !job_.IsRunning();
    test_->Enable(ready);
    ok_->Enable(ready);
}

void UAServerProperties::OnTestConnection()
{
    ReadControls();
    if (!IsLogonComplete(form_))
        return;
    ServerData record(SERVER_UA, form_.name, form_.url);
    StoreForm(form_, record);
    const bool started = job_.Start(
        [record] {
            OpcUaClient client(record);
            client.Connect();
            return client.GetStatus(); // the client disconnects as it goes
        },
        [this](UA_StatusCode status) {
            SetCursor(wxNullCursor);
            discover_->Enable();
            UpdateButtons();
            if (status == UA_STATUSCODE_GOOD)
                wxMessageBox(_("Connection succeeded"), _("Test connection"), wxOK | wxICON_INFORMATION, this);
            else
                wxMessageBox(_("Connection failed") + "\n\n" + UaStatusText(status), _("Test connection"),
                             wxOK | wxICON_ERROR, this);
        });
    if (started) {
        discover_->Disable();
        test_->Disable();
        ok_->Disable();
        SetCursor(*wxHOURGLASS_CURSOR);
    }
}

void UAServerProperties::GetData(ServerData& record)
{
    ReadControls();
    StoreForm(form_, record);
}
