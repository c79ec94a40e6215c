#pragma once

#include "connectivity/ServerData.h"
#include "connectivity/UaServerForm.h"
#include "widgets/WindowJob.h"

#include <wx/dialog.h>

#include <cstdint>

class wxButton;
class wxFilePickerCtrl;
class wxRadioBox;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

// "UA server properties": an OPC UA server by its URL, the endpoint the
// program will use and how it logs on. "Discover..." asks the server for its
// endpoints and keeps the most secure one once the user has accepted its
// certificate; only then can a logon be chosen, tested and kept. Discovery
// and the connection test run on a thread of their own.
class UAServerProperties : public wxDialog
{
public:
    // The given id is not used. `record`, when given, fills URL and name and
    // names the server certificate already trusted.
    UAServerProperties(wxWindow* parent, wxWindowID id = wxID_ANY, const ServerData* record = nullptr);
    // Keeps the folder of the authentication certificate ("AuthPath").
    ~UAServerProperties() override;

    // After OK: the dialog's result into the record (see StoreForm).
    void GetData(ServerData& record);

    // For the tests: what the window shows and whether a job runs.
    const UaServerForm& GetForm();
    bool IsBusy() const { return job_.IsRunning(); }

    // Handlers, bound at construction.
    void OnDiscover();
    void OnTestConnection();

private:
    struct Discovery
    {
        std::uint64_t generation;
        UA_StatusCode status;
        std::vector<EndpointInfo> endpoints;
    };

    void BuildControls();
    void BindHandlers();
    void ClearEndpoint();
    void OnDiscovered(const Discovery& discovery);
    bool AcceptCertificate(const EndpointInfo& endpoint);
    void OnUrlEdited();
    void UpdateAuthControls();
    void UpdateButtons();
    void ReadControls();

    UaServerForm form_;
    wxString trustedCertificate_; // Base64; the one the record or the user trusted
    std::uint64_t generation_ = 0; // a discovery's answer counts only for the URL it asked
    WindowJob job_;

    wxTextCtrl* url_ = nullptr;
    wxButton* discover_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* mode_ = nullptr;
    wxTextCtrl* policy_ = nullptr;
    wxRadioBox* logon_ = nullptr;
    wxStaticBox* userBox_ = nullptr;
    wxTextCtrl* user_ = nullptr;
    wxTextCtrl* password_ = nullptr;
    wxStaticText* certificateLabel_ = nullptr;
    wxFilePickerCtrl* certificate_ = nullptr;
    wxStaticText* keyLabel_ = nullptr;
    wxFilePickerCtrl* key_ = nullptr;
    wxStaticText* tokenLabel_ = nullptr;
    wxFilePickerCtrl* token_ = nullptr;
    wxButton* test_ = nullptr;
    wxButton* ok_ = nullptr;
};
