// The pages "Trending" and "Emails" of the Preferences dialog.
#include "dialogs/PreferencesValues.h"
#include "dialogs/ui/PreferencesBuild.h"

#include <wx/bookctrl.h>
#include <wx/clrpicker.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using namespace preferences_build;

namespace
{
// Shared by both pages. AddCell puts it on all four sides and the grids have no gaps of their own,
// so neighbouring cells stand 5 + 5 = 10 apart.
constexpr int border = 5;

// Black is only a starting colour, which SetValues replaces. The same name yields the identifier
// and the window name, so the two cannot drift apart.
wxColourPickerCtrl* Picker(wxWindow* parent, const char* name)
{
    return new wxColourPickerCtrl(parent, PreferencesControlId(name), *wxBLACK, wxDefaultPosition, wxDefaultSize,
                                  wxCLRP_DEFAULT_STYLE, wxDefaultValidator, name);
}

// `minimumWidth` is in device-independent pixels and 0 keeps the control's own minimum. On Windows
// at 150 % scaling 200 becomes 300 pixels; the height of -1 leaves that dimension to the control.
wxTextCtrl* Text(wxWindow* parent, const char* name, int minimumWidth, long style = 0)
{
    auto* text = new wxTextCtrl(parent, PreferencesControlId(name), wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                style, wxDefaultValidator, name);
    if (minimumWidth > 0)
        text->SetMinSize(wxSize(parent->FromDIP(minimumWidth), -1));
    return text;
}

// A grid sizer fills row by row, so the order of the calls decides where a cell lands: a forgotten
// label shifts all cells after it. `flags` comes on top of the centring, as wxEXPAND does for text
// fields that should fill their column.
void AddCell(wxSizer* grid, wxWindow* window, int flags = 0)
{
    grid->Add(window, 0, wxALL | wxALIGN_CENTER_VERTICAL | flags, border);
}
}

// Controls are stored in `controls` as they are created, since SetValues and GetValues reach them
// through that structure alone. The windows belong to their parents, so the pointers stay valid
// only while the page exists.
void BuildTrendingPage(wxBookCtrlBase* book, PreferencesControls& controls)
{
    wxWindow* page = AddPreferencesPage(book, "ID_PANEL3", _("Trending"));
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* pageColours = new wxStaticBoxSizer(wxVERTICAL, page, _("Default colours for new trendings"));
    // The group's controls are children of the static box, not of the page, which is the parent
    // wxWidgets recommends for what stands inside a box.
    wxWindow* box = pageColours->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    AddCell(grid, Label(box, "ID_STATICTEXT8", _("Title")));
    AddCell(grid, controls.title = Picker(box, "ID_COLOURPICKERCTRL3"));
    AddCell(grid, Label(box, "ID_STATICTEXT7", _("Foreground")));
    AddCell(grid, controls.foreground = Picker(box, "ID_COLOURPICKERCTRL2"));
    AddCell(grid, Label(box, "ID_STATICTEXT6", _("Background")));
    AddCell(grid, controls.background = Picker(box, "ID_COLOURPICKERCTRL1"));
    pageColours->Add(grid, 0, wxEXPAND);
    column->Add(pageColours, 0, wxALL | wxEXPAND, border);

    auto* traceColours = new wxStaticBoxSizer(wxVERTICAL, page, _("Default colours for new trender tags"));
    box = traceColours->GetStaticBox();
    // Six columns hold three pairs of label and picker, so the nine traces take three rows.
    grid = new wxFlexGridSizer(6, 0, 0);
    for (std::size_t i = 0; i < controls.traces.size(); ++i)
    {
        // The names follow the index: trace 0 gets ID_STATICTEXT27 and ID_COLOURPICKERCTRL4, trace
        // 8 gets 35 and 12. Pickers 1 to 3 are taken by the group above, so a lower start would
        // give two controls one identifier.
        const std::string label = "ID_STATICTEXT" + std::to_string(27 + i);
        const std::string picker = "ID_COLOURPICKERCTRL" + std::to_string(4 + i);
        AddCell(grid, Label(box, label.c_str(), wxString::Format("%zu", i + 1)));
        AddCell(grid, controls.traces[i] = Picker(box, picker.c_str()));
    }
    traceColours->Add(grid, 0, wxEXPAND);
    column->Add(traceColours, 0, wxALL | wxEXPAND, border);

    // Three columns: what is set, its control and its unit.
    grid = new wxFlexGridSizer(3, 0, 0);
    AddCell(grid, Label(page, "ID_STATICTEXT9", _("Refresh period")));
    AddCell(grid, controls.period = Spin(page, "ID_SPINCTRL1", 500, 60000, 1000));
    AddCell(grid, Label(page, "ID_STATICTEXT10", _("ms")));
    // The entries keep the order of TrendingCapacityChoices(), because GetValues uses the selected
    // position as an index into that list, while SetValues looks an entry up by its "%ld" text.
    // Sorting the entries or formatting them differently here would break one of the two.
    wxArrayString capacities;
    for (long capacity : TrendingCapacityChoices())
        capacities.Add(wxString::Format("%ld", capacity));
    AddCell(grid, Label(page, "ID_STATICTEXT11", _("Plot capacity")));
    AddCell(grid, controls.capacity = Choice(page, "ID_CHOICE5", capacities));
    // Starts on the last entry; an empty list would give -1, which is wxNOT_FOUND.
    controls.capacity->SetSelection(static_cast<int>(capacities.size()) - 1);
    AddCell(grid, Label(page, "ID_STATICTEXT12", _("points")));
    column->Add(grid, 0, wxALL, border);

    controls.saveOnExit = Check(page, "ID_CHECKBOX6", _("Save plot data on exit"));
    column->Add(controls.saveOnExit, 0, wxALL, border);
    controls.loadOnStartup = Check(page, "ID_CHECKBOX8", _("Load saved plot data on startup"));
    column->Add(controls.loadOnStartup, 0, wxALL, border);
    // Takes the spare height, which keeps the button at the bottom of the page.
    column->AddStretchSpacer();
    controls.defaultColours = Button(page, "ID_BUTTON2", _("Set default values"));
    column->Add(controls.defaultColours, 0, wxALL | wxALIGN_RIGHT, border);
    // From here the page owns the column and, through it, the nested sizers.
    page->SetSizer(column);
}

// Two columns side by side: the report settings take the spare width, the SMTP box keeps the width
// its fields ask for.
void BuildEmailsPage(wxBookCtrlBase* book, PreferencesControls& controls)
{
    wxWindow* page = AddPreferencesPage(book, "ID_PANEL7", _("Emails"));
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* report = new wxBoxSizer(wxVERTICAL);

    controls.enableEmailing = Check(page, "ID_CHECKBOX9", _("Enable automatic emailing"));
    report->Add(controls.enableEmailing, 0, wxALL, border);

    auto* recipients = new wxStaticBoxSizer(wxVERTICAL, page, _("Email recipients"));
    // The width of 0 skips the minimum in Text, since this field needs a minimum height too and
    // gets both on the next line.
    controls.recipients = Text(recipients->GetStaticBox(), "ID_TEXTCTRL4", 0, wxTE_MULTILINE);
    controls.recipients->SetMinSize(page->FromDIP(wxSize(260, 80)));
    recipients->Add(controls.recipients, 1, wxALL | wxEXPAND, border);
    // The only part of the left column with a proportion, so extra height goes to the list of
    // recipients.
    report->Add(recipients, 1, wxALL | wxEXPAND, border);

    auto* content = new wxStaticBoxSizer(wxVERTICAL, page, _("Content included in emails"));
    wxWindow* box = content->GetStaticBox();
    // Names and labels run in the order of `controls.content`, by which SetValues and GetValues
    // match each box to its setting. A new entry must go into the same place in all of them.
    const char* contentNames[] = {"ID_CHECKBOX11", "ID_CHECKBOX12", "ID_CHECKBOX13", "ID_CHECKBOX14"};
    const wxString contentLabels[] = {_("QVL usage since Quorvel startup"), _("Latest continues QVL usage"),
                                      _("QVL StDev since Quorvel startup"), _("Latest continues StDev")};
    for (std::size_t i = 0; i < controls.content.size(); ++i)
    {
        controls.content[i] = Check(box, contentNames[i], contentLabels[i]);
        content->Add(controls.content[i], 0, wxALL, border);
    }
    report->Add(content, 0, wxALL | wxEXPAND, border);
    // The position is what gets stored as the frequency: Daily 0, Weekly 1, Monthly 2. Reordering
    // the items would change the meaning of settings already saved.
    controls.frequency =
        Radio(page, "ID_RADIOBOX3", _("Email frequency"), Items({_("Daily"), _("Weekly"), _("Monthly")}));
    report->Add(controls.frequency, 0, wxALL | wxEXPAND, border);
    columns->Add(report, 1, wxEXPAND);

    auto* smtp = new wxStaticBoxSizer(wxVERTICAL, page, _("SMTP connection information"));
    box = smtp->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    // Columns count from 0, so the fields widen and the labels do not.
    grid->AddGrowableCol(1);
    AddCell(grid, Label(box, "ID_STATICTEXT42", _("Sender email")));
    AddCell(grid, controls.sender = Text(box, "ID_TEXTCTRL8", 200), wxEXPAND);
    AddCell(grid, Label(box, "ID_STATICTEXT36", _("Server address")));
    AddCell(grid, controls.server = Text(box, "ID_TEXTCTRL5", 280), wxEXPAND);
    AddCell(grid, Label(box, "ID_STATICTEXT37", _("Server port")));
    AddCell(grid, controls.port = Spin(box, "ID_SPINCTRL6", 1, 65535, 25));
    AddCell(grid, Label(box, "ID_STATICTEXT41", _("User name")));
    AddCell(grid, controls.user = Text(box, "ID_TEXTCTRL7", 200), wxEXPAND);
    AddCell(grid, Label(box, "ID_STATICTEXT38", _("Password")));
    // The style only masks the display; GetValue still returns the typed text.
    AddCell(grid, controls.password = Text(box, "ID_TEXTCTRL6", 200, wxTE_PASSWORD), wxEXPAND);
    AddCell(grid, Label(box, "ID_STATICTEXT39", _("Security")));
    // Stored by position as well: None 0, STARTTLS 1, SSL/TLS 2. The protocol names are not
    // translated.
    AddCell(grid, controls.security = Choice(box, "ID_CHOICE7", Items({_("None"), "STARTTLS", "SSL/TLS"})));
    controls.security->SetSelection(0);
    AddCell(grid, Label(box, "ID_STATICTEXT40", _("Identification")));
    // Positions 0 to 4 are the stored values, so a new method belongs at the end.
    AddCell(grid, controls.identification = Choice(box, "ID_CHOICE8",
                                                   Items({_("None"), _("Plain password"), _("Encrypted password"),
                                                          "Kerberos/GSSAPI", "NTLM"})));
    controls.identification->SetSelection(0);
    smtp->Add(grid, 0, wxEXPAND);
    // Pushes the test button to the bottom of the box.
    smtp->AddStretchSpacer();
    controls.sendTestMail = Button(box, "ID_BUTTON5", _("Send test email"));
    smtp->Add(controls.sendTestMail, 0, wxALL | wxALIGN_RIGHT, border);
    columns->Add(smtp, 0, wxALL | wxEXPAND, border);
    page->SetSizer(columns);
}
