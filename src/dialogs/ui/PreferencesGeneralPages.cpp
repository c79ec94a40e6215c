// The pages "General", "OPC" and "QVL" of the Preferences dialog.
#include "dialogs/ui/PreferencesBuild.h"

#include <wx/bookctrl.h>
#include <wx/editlbox.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <map>
#include <string>

using namespace preferences_build;

// Gives a name the same id for as long as the program runs, so building and later lookups agree.
// Names are compared by content: asking twice for "ID_CHOICE1" yields one id. Two controls given
// the same name would share an id, so names must differ within the dialog. Ids come from wxNewId()
// and may differ between runs, so they are not fit for storing. The map has no lock and belongs to
// the GUI thread.
int PreferencesControlId(const char* name)
{
    static std::map<std::string, int> ids;
    // Inserts a placeholder 0 only for a new name, so a known name does not use up another id.
    auto [place, added] = ids.try_emplace(name, 0);
    if (added)
        place->second = wxNewId();
    return place->second;
}

wxWindow* AddPreferencesPage(wxBookCtrlBase* book, const char* name, const wxString& title)
{
    // The page must be a child of the book it is added to. wxTAB_TRAVERSAL lets the Tab key move
    // between its controls.
    auto* page = new wxPanel(book, PreferencesControlId(name), wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                             name);
    page->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Tabs appear in the order of these calls, so the order of the Build...Page calls is the order
    // the user sees.
    book->AddPage(page, title);
    return page;
}

namespace
{
constexpr int border = 5;

// A label, a control and an optional note in one row.
wxSizer* Row(wxWindow* label, wxWindow* control, wxWindow* note = nullptr)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    // Proportion 1 gives the control the spare width, while the label and the note keep their own.
    row->Add(control, 1, wxALL | wxALIGN_CENTER_VERTICAL, border);
    if (note)
        row->Add(note, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    return row;
}
}

void BuildGeneralPage(wxBookCtrlBase* book, PreferencesControls& controls)
{
    wxWindow* page = AddPreferencesPage(book, "ID_PANEL1", _("General"));
    auto* column = new wxBoxSizer(wxVERTICAL);

    // Left empty here; Preferences::Build appends the language names once the catalogs are known.
    controls.language = Choice(page, "ID_CHOICE3", {});
    column->Add(Row(Label(page, "ID_STATICTEXT13", _("Language")), controls.language,
                    Label(page, "ID_STATICTEXT14", _("(needs restart)"))),
                0, wxEXPAND);

    auto* scripting = new wxStaticBoxSizer(wxVERTICAL, page, _("Scripting settings (need restart)"));
    // Controls inside a group are created as children of its static box, not of the page. The
    // variable is reused for each group, so it has to be set again before that group's first
    // control is made.
    wxWindow* box = scripting->GetStaticBox();
    // The position is the value: 0 is Lua and 1 is Python, as in PreferencesValues::scripting. A
    // new language belongs at the end, or stored settings would change meaning.
    controls.scripting = Choice(box, "ID_CHOICE4", Items({_("Lua"), _("Python")}));
    controls.scripting->SetSelection(0);
    scripting->Add(Row(Label(box, "ID_STATICTEXT15", _("Scripting language")), controls.scripting), 0, wxEXPAND);
    controls.pythonPath =
        new wxDirPickerCtrl(box, PreferencesControlId("ID_DIRPICKERCTRL1"), wxEmptyString, _("Select Python directory"),
                            wxDefaultPosition, wxDefaultSize, wxDIRP_USE_TEXTCTRL | wxDIRP_DIR_MUST_EXIST,
                            wxDefaultValidator, "ID_DIRPICKERCTRL1");
    controls.pythonPath->SetToolTip(
        _("Select the folder containing Python's executable\nOnly needed if Python is not detected automatically"));
    scripting->Add(Row(Label(box, "ID_STATICTEXT16", _("Python location")), controls.pythonPath), 0, wxEXPAND);
    column->Add(scripting, 0, wxALL | wxEXPAND, border);

    auto* plant = new wxStaticBoxSizer(wxVERTICAL, page, _("Plant connection (needs restart)"));
    box = plant->GetStaticBox();
    controls.simulationMode =
        Check(box, "ID_CHECKBOX15", _("Simulation mode: the built-in simulator stands in for the plant"));
    controls.simulationMode->SetToolTip(_("Untick to run against a real plant's OPC UA or OPC DA servers"));
    plant->Add(controls.simulationMode, 0, wxALL, border);
    column->Add(plant, 0, wxALL | wxEXPAND, border);

    auto* csv = new wxStaticBoxSizer(wxVERTICAL, page, _("Export to CSV"));
    box = csv->GetStaticBox();
    controls.useBom = Check(box, "ID_CHECKBOX1", _("Use Byte Order Mark"));
    csv->Add(controls.useBom, 0, wxALL, border);
    // Index 0 is the comma, 1 the semicolon and 2 the tab. The selection below is a starting
    // state, since Preferences::Build calls SetValues() after the pages are made.
    controls.csvSeparator = Choice(box, "ID_CHOICE1", Items({_("Comma"), _("Semicolon"), _("Tab")}));
    controls.csvSeparator->SetSelection(0);
    csv->Add(Row(Label(box, "ID_STATICTEXT1", _("Separator")), controls.csvSeparator), 0, wxEXPAND);
    column->Add(csv, 0, wxALL | wxEXPAND, border);

    // The indexes run from 0 for none to 2 for creating a minimal project, which is the default in
    // PreferencesValues.
    controls.initialProject = Radio(page, "ID_RADIOBOX1", _("Initial project"),
                                    Items({_("None"), _("Load default project if exists, do nothing if not"),
                                           _("Load default project if exists, create minimal project if not")}));
    column->Add(controls.initialProject, 0, wxALL | wxEXPAND, border);
    // Four items, indexes 0 to 3, from normal sleeping to always active; reordering them would
    // change what a given index means.
    controls.sleepingMode = Radio(page, "ID_RADIOBOX2", _("Sleeping mode"),
                                  Items({_("Normal"), _("Active while connected to a realtime server"),
                                         _("Active while connected to any server"), _("Always active")}));
    column->Add(controls.sleepingMode, 0, wxALL | wxEXPAND, border);

    // The order matches ThemeChoice: 0 light, 1 dark, 2 the system's. A stored value such as 7 is
    // therefore shown as the third item.
    controls.theme = Choice(page, "ID_CHOICE6", Items({_("Light"), _("Dark"), _("System default")}));
    column->Add(Row(Label(page, "ID_STATICTEXT25", _("Theme")), controls.theme,
                    Label(page, "ID_STATICTEXT26", _("(needs restart)"))),
                0, wxEXPAND);
    // No fitting is done here: the dialog is fitted once all its pages exist, and LayOutEveryPage
    // then sizes each page.
    page->SetSizer(column);
}

void BuildOpcPage(wxBookCtrlBase* book, PreferencesControls& controls)
{
    wxWindow* page = AddPreferencesPage(book, "ID_PANEL2", _("OPC"));
    auto* column = new wxBoxSizer(wxVERTICAL);

    controls.autoConnect = Check(page, "ID_CHECKBOX5", _("Connect to server automatically"));
    column->Add(controls.autoConnect, 0, wxALL, border);

    auto* da = new wxStaticBoxSizer(wxVERTICAL, page, _("OPC-DA"));
    wxWindow* box = da->GetStaticBox();
    // The specification names are not translated. Index 1, "DA 2.0 - DA 2.05a", is also the
    // default in PreferencesValues.
    controls.daServerVersion = Choice(box, "ID_CHOICE2", Items({"DA 1.0a", "DA 2.0 - DA 2.05a", "DA 3.0"}));
    controls.daServerVersion->SetSelection(1);
    da->Add(Row(Label(box, "ID_STATICTEXT5", _("Server specification")), controls.daServerVersion), 0, wxEXPAND);
    column->Add(da, 0, wxALL | wxEXPAND, border);

    auto* lds = new wxStaticBoxSizer(wxVERTICAL, page, _("OPC-UA local discovery servers (optional)"));
    box = lds->GetStaticBox();
    // Three columns for label, address and tick. The grid fills row by row, so the loop must add
    // exactly these three in this order; an extra item would shift all later cells. Column 1, the
    // address, takes the spare width.
    auto* grid = new wxFlexGridSizer(3, 0, 0);
    grid->AddGrowableCol(1);
    // These four arrays run in parallel. For i = 1 they give "ID_STATICTEXT3", "ID_TEXTCTRL2",
    // "ID_CHECKBOX3" and the label WebSockets. OnDefaultLds relies on the same order.
    const char* labelNames[] = {"ID_STATICTEXT2", "ID_STATICTEXT3", "ID_STATICTEXT4"};
    const char* urlNames[] = {"ID_TEXTCTRL1", "ID_TEXTCTRL2", "ID_TEXTCTRL3"};
    const char* enableNames[] = {"ID_CHECKBOX2", "ID_CHECKBOX3", "ID_CHECKBOX4"};
    const wxString labels[] = {_("TCP"), _("WebSockets"), _("HTTPS")};
    for (int i = 0; i < 3; ++i)
    {
        grid->Add(Label(box, labelNames[i], labels[i]), 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
        controls.ldsUrls[i] = new wxTextCtrl(box, PreferencesControlId(urlNames[i]), wxEmptyString, wxDefaultPosition,
                                             wxDefaultSize, 0, wxDefaultValidator, urlNames[i]);
        // FromDIP scales the width with the display: 250 becomes 500 pixels on Windows at 200 %.
        // The -1 leaves the height to the control.
        controls.ldsUrls[i]->SetMinSize(wxSize(book->FromDIP(250), -1));
        grid->Add(controls.ldsUrls[i], 1, wxALL | wxEXPAND | wxALIGN_CENTER_VERTICAL, border);
        controls.ldsEnabled[i] = Check(box, enableNames[i], _("Enable"));
        controls.ldsEnabled[i]->SetToolTip(_("Enable only if the server exists to avoid delays"));
        grid->Add(controls.ldsEnabled[i], 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    }
    lds->Add(grid, 0, wxEXPAND);
    controls.defaultLds = Button(box, "ID_BUTTON1", _("Set default values"));
    lds->Add(controls.defaultLds, 0, wxALL | wxALIGN_RIGHT, border);
    column->Add(lds, 0, wxALL | wxEXPAND, border);

    // A notebook within a page, the case LayOutEveryPage recurses for.
    auto* tags = new wxNotebook(page, PreferencesControlId("ID_NOTEBOOK2"), wxDefaultPosition, wxDefaultSize, 0,
                                "ID_NOTEBOOK2");
    // Entries can be added, edited and deleted. Reordering stays possible too, because
    // wxEL_NO_REORDER is not set.
    const long listStyle = wxEL_ALLOW_NEW | wxEL_ALLOW_EDIT | wxEL_ALLOW_DELETE;
    // Makes one tab holding one list and returns the list for controls. It captures by reference,
    // which is fine because it is called only within this function.
    auto addList = [&](const char* panelName, const wxString& title, const char* listName, const wxString& label) {
        auto* panel = new wxPanel(tags, PreferencesControlId(panelName), wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL, panelName);
        auto* list = new wxEditableListBox(panel, PreferencesControlId(listName), label, wxDefaultPosition,
                                           wxSize(-1, book->FromDIP(170)), listStyle, listName);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxALL | wxEXPAND, border);
        panel->SetSizer(sizer);
        tags->AddPage(panel, title);
        return list;
    };
    controls.inputTags = addList("ID_PANEL4", _("Input"), "ID_EDITABLELISTBOX1", _("Default input tags"));
    controls.outputTags = addList("ID_PANEL5", _("Output"), "ID_EDITABLELISTBOX2", _("Default output tags"));
    // The sole item in this column with a proportion above 0, so the tag lists take any spare
    // height.
    column->Add(tags, 1, wxALL | wxEXPAND, border);
    // Placed below the nested notebook rather than on one of its tabs, because it acts on the
    // input and output lists together.
    controls.restoreTags = Button(page, "ID_BUTTON3", _("Restore default tags"));
    column->Add(controls.restoreTags, 0, wxALL | wxALIGN_RIGHT, border);
    page->SetSizer(column);
}

void BuildQvlPage(wxBookCtrlBase* book, PreferencesControls& controls)
{
    wxWindow* page = AddPreferencesPage(book, "ID_PANEL6", _("QVL"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    controls.autoSave = Check(page, "ID_CHECKBOX7", _("Save project automatically on deploy"));
    column->Add(controls.autoSave, 0, wxALL, border);

    auto* rates = new wxStaticBoxSizer(wxVERTICAL, page, _("Scan Rates"));
    wxWindow* box = rates->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 0, 0);
    // One line of the grid: three control names, the translated caption, and the limits, step and
    // starting value in milliseconds.
    struct RateRow
    {
        const char* label;
        const char* spin;
        const char* unit;
        wxString text;
        int minimum, maximum, step, initial;
    };
    // The order decides which rate each spin control stands for, so it must match the order in
    // which controls.rates is read. The loop below counts by controls.rates, so a rate added there
    // needs a row here as well.
    const RateRow rows[] = {
        {"ID_STATICTEXT17", "ID_SPINCTRL2", "ID_STATICTEXT18", _("Main"), 50, 500, 10, 50},
        {"ID_STATICTEXT19", "ID_SPINCTRL3", "ID_STATICTEXT20", _("WatchDog"), 500, 5000, 100, 3000},
        {"ID_STATICTEXT21", "ID_SPINCTRL4", "ID_STATICTEXT22", _("Command"), 500, 5000, 100, 2000},
        {"ID_STATICTEXT23", "ID_SPINCTRL5", "ID_STATICTEXT24", _("Script"), 500, 5000, 100, 1000},
    };
    for (std::size_t i = 0; i < controls.rates.size(); ++i)
    {
        const RateRow& row = rows[i];
        grid->Add(Label(box, row.label, row.text), 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
        controls.rates[i] = Spin(box, row.spin, row.minimum, row.maximum, row.initial);
        // The step applies to the arrows: from 50 the main rate goes to 60, then 70. A typed 55
        // lies within 50 to 500 and is kept.
        controls.rates[i]->SetIncrement(row.step);
        grid->Add(controls.rates[i], 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
        grid->Add(Label(box, row.unit, _("ms")), 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    }
    rates->Add(grid, 0, wxEXPAND);
    // Resets all the rates at once through OnDefaultRates, which takes its numbers from
    // SetDefaultRates and not from the starting values in the table above.
    controls.defaultRates = Button(box, "ID_BUTTON4", _("Set default values"));
    rates->Add(controls.defaultRates, 0, wxALL | wxALIGN_RIGHT, border);
    column->Add(rates, 0, wxALL | wxEXPAND, border);
    page->SetSizer(column);
}
