// The controls of the OPC UA server dialog, top to bottom.
#include "connectivity/ui/UAServerProperties.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"

#include <wx/button.h>
#include <wx/filepicker.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Creates the dialog's controls once, during construction, and leaves pointers in the members
// through which the handlers read, fill and enable them. Nested sizers stack the server rows, the
// logon choice, the user box, the file rows and the buttons. Creation order is also the Tab order,
// so moving a block changes keyboard navigation too. Windows belong to their parent window and
// sizers to the dialog once set, so nothing here is deleted by hand. The controls start enabled;
// the constructor's ClearEndpoint then greys out what needs a discovery.
void UAServerProperties::BuildControls()
{
    const wxString folder = ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::AuthPath);
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Three columns: label, field, button. Column 1, the field, takes the extra width when the
    // dialog grows.
    auto* server = new wxFlexGridSizer(3, wxSize(5, 5));
    server->AddGrowableCol(1);
    auto label = [this](const wxString& text) { return new wxStaticText(this, wxID_ANY, text); };

    server->Add(label(_("Server URL")), 0, wxALIGN_CENTER_VERTICAL);
    url_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                          "ID_TEXTCTRL1");
    server->Add(url_, 1, wxEXPAND);
    discover_ = new wxButton(this, wxID_ANY, _("Discover..."), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "ID_BUTTON1");
    server->Add(discover_, 0, wxEXPAND);
    server->Add(label(_("Server Name")), 0, wxALIGN_CENTER_VERTICAL);
    name_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           "ID_TEXTCTRL2");
    name_->SetMinSize(wxSize(FromDIP(300), -1));
    server->Add(name_, 1, wxEXPAND);
    // An empty cell for the button column; without it the next label would land there and shift
    // the rows that follow.
    server->AddSpacer(0);
    server->Add(label(_("Security Mode")), 0, wxALIGN_CENTER_VERTICAL);
    mode_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                           wxDefaultValidator, "ID_TEXTCTRL3");
    server->Add(mode_, 1, wxEXPAND);
    server->AddSpacer(0);
    server->Add(label(_("Security Policy")), 0, wxALIGN_CENTER_VERTICAL);
    policy_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                             wxDefaultValidator, "ID_TEXTCTRL4");
    server->Add(policy_, 1, wxEXPAND);
    server->AddSpacer(0);
    top->Add(server, 0, wxALL | wxEXPAND, 10);

    // The position of a choice carries its meaning: it is stored as form_.logon, compared with the
    // LOGON_ constants and used as the bit number in the mask of offered logons. A new order here
    // has to be matched there.
    const wxString choices[] = {_("Anonymous"), _("Username/password"), _("X509 certificates"), _("Issued Token")};
    logon_ = new wxRadioBox(this, wxID_ANY, _("Authentication"), wxDefaultPosition, wxDefaultSize, 4, choices, 2,
                            wxRA_SPECIFY_COLS, wxDefaultValidator, "ID_RADIOBOX1");
    top->Add(logon_, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);

    auto* userSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("User information"));
    // The fields below are children of this box rather than of the dialog, so disabling userBox_
    // disables both of them with it.
    userBox_ = userSizer->GetStaticBox();
    auto* userRows = new wxFlexGridSizer(2, wxSize(5, 5));
    userRows->AddGrowableCol(1);
    userRows->Add(new wxStaticText(userBox_, wxID_ANY, _("Name")), 0, wxALIGN_CENTER_VERTICAL);
    user_ = new wxTextCtrl(userBox_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "ID_TEXTCTRL5");
    userRows->Add(user_, 1, wxEXPAND);
    userRows->Add(new wxStaticText(userBox_, wxID_ANY, _("Password")), 0, wxALIGN_CENTER_VERTICAL);
    password_ = new wxTextCtrl(userBox_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD,
                               wxDefaultValidator, "ID_TEXTCTRL6");
    userRows->Add(password_, 1, wxEXPAND);
    userSizer->Add(userRows, 0, wxALL | wxEXPAND, 5);
    top->Add(userSizer, 0, wxALL | wxEXPAND, 10);

    auto* files = new wxFlexGridSizer(2, wxSize(5, 5));
    files->AddGrowableCol(1);
    const wxString certificateFilter = _("Certificate/key (*.der)|*.der|All files (*.*)|*.*");
    // Adds one row, label then picker, and hands back both: the label through the reference, the
    // picker as the result. The label is kept so that it can be greyed out together with its
    // picker.
    auto picker = [&](const wxString& text, wxStaticText*& fileLabel, const wxString& title, const wxString& filter,
                      const char* name) {
        fileLabel = label(text);
        files->Add(fileLabel, 0, wxALIGN_CENTER_VERTICAL);
        auto* control = new wxFilePickerCtrl(this, wxID_ANY, wxEmptyString, title, filter, wxDefaultPosition,
                                             wxDefaultSize,
                                             wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL | wxFLP_SMALL,
                                             wxDefaultValidator, name);
        // Only sets where browsing starts. The path itself stays empty, which the destructor
        // relies on to leave the stored folder alone when no certificate was chosen.
        control->SetInitialDirectory(folder);
        files->Add(control, 1, wxEXPAND);
        return control;
    };
    certificate_ = picker(_("Auth Certificate"), certificateLabel_, _("Select authorization certificate"),
                          certificateFilter, "ID_FILEPICKERCTRL1");
    key_ = picker(_("Auth Key"), keyLabel_, _("Select authorization key"), certificateFilter, "ID_FILEPICKERCTRL2");
    token_ = picker(_("Issued Token"), tokenLabel_, _("Select an issued token"),
                    _("JSON Web Token (*.jwt)|*.jwt|Kerberos Ticket (*.tgt)|*.tgt|All files (*.*)|*.*"),
                    "ID_FILEPICKERCTRL3");
    top->Add(files, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);

    test_ = new wxButton(this, wxID_ANY, _("Test connection"), wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, "ID_BUTTON2");
    top->Add(test_, 0, wxALL | wxALIGN_RIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(top);
    // The button sizer created the OK button itself, so it is looked up by id. This works only
    // after that sizer exists, and must happen before ClearEndpoint, which disables ok_.
    ok_ = static_cast<wxButton*>(FindWindow(wxID_OK));
    ok_->SetDefault();
}
