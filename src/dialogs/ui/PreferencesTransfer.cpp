// Moving PreferencesValues into the dialog's controls and back.
#include "dialogs/ui/Preferences.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/editlbox.h>
#include <wx/filepicker.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
// The lowest byte is red, then green, then blue: 0xFF0000 is pure blue, not red. Bits above the
// 24th are ignored.
wxColour Colour(unsigned long stored)
{
    return wxColour(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

// The inverse of Colour: red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023. Transparency is
// not kept.
unsigned long Stored(const wxColour& colour)
{
    return colour.Red() + 256UL * colour.Green() + 65536UL * colour.Blue();
}

// A stored index beyond the choices shows no selection rather than failing.
void Select(wxItemContainer* control, int index)
{
    // With three choices 2 is selected, while 3 or -1 clears the control. A cleared control reads
    // back as 0 through Index, so saving then stores the first choice.
    control->SetSelection(index >= 0 && index < static_cast<int>(control->GetCount()) ? index : wxNOT_FOUND);
}

// Unlike Select, an index out of range leaves the present button chosen instead of clearing it.
void SelectRadio(wxRadioBox* control, int index)
{
    if (index >= 0 && index < static_cast<int>(control->GetCount()))
        control->SetSelection(index);
}

// No selection is wxNOT_FOUND, that is -1, which becomes 0, so callers can store or index with the
// result. The parameter type covers both choices and radio boxes.
int Index(const wxItemContainerImmutable* control)
{
    return std::max(control->GetSelection(), 0);
}

wxArrayString Items(const wxEditableListBox* list)
{
    wxArrayString items;
    list->GetStrings(items);
    return items;
}
}

// Overwrites what the controls show. GetValues must mirror each line here, with the same array
// positions, or a setting is lost or swapped on the way back.
void Preferences::SetValues(const PreferencesValues& values)
{
    PreferencesControls& c = controls_;
    // The position in the control is also the position in `languages_`, and GetValues relies on
    // that to find the code again.
    c.language->SetSelection(static_cast<int>(SelectLanguage(languages_, values.language)));
    Select(c.scripting, values.scripting);
    c.pythonPath->SetPath(values.pythonPath);
    c.useBom->SetValue(values.useBom);
    Select(c.csvSeparator, values.csvSeparator);
    SelectRadio(c.initialProject, values.initialProject);
    SelectRadio(c.sleepingMode, values.powerMode);
    Select(c.theme, values.theme);
    c.simulationMode->SetValue(values.simulationMode);

    c.autoConnect->SetValue(values.autoConnect);
    Select(c.daServerVersion, values.daServerVersion);
    // In the order of the URL fields: TCP, WebSockets, HTTPS. Pointers spare copying the strings.
    const wxString* urls[] = {&values.ldsTcp, &values.ldsWeb, &values.ldsHttps};
    const bool enabled[] = {values.useTcp, values.useWeb, values.useHttps};
    for (std::size_t i = 0; i < c.ldsUrls.size(); ++i)
    {
        // ChangeValue, unlike SetValue of a text control, sends no text event, so filling the
        // dialog does not look like typing.
        c.ldsUrls[i]->ChangeValue(*urls[i]);
        c.ldsEnabled[i]->SetValue(enabled[i]);
    }
    c.inputTags->SetStrings(values.inputTags);
    c.outputTags->SetStrings(values.outputTags);

    c.autoSave->SetValue(values.autoSave);
    // The order of the spin controls: main, watchdog, command, script.
    const std::int32_t rates[] = {values.rates.main, values.rates.watchDog, values.rates.command, values.rates.script};
    for (std::size_t i = 0; i < c.rates.size(); ++i)
        c.rates[i]->SetValue(rates[i]);

    c.background->SetColour(Colour(values.trendingBackground));
    c.foreground->SetColour(Colour(values.trendingForeground));
    c.title->SetColour(Colour(values.trendingTitle));
    for (std::size_t i = 0; i < c.traces.size(); ++i)
        c.traces[i]->SetColour(Colour(values.trendingData[i]));
    c.period->SetValue(static_cast<int>(values.trendingPeriod));
    // Selected by text, so the format must match the one the page used for its entries; without a
    // match the selection stays as it was.
    c.capacity->SetStringSelection(wxString::Format("%ld", ShownTrendingCapacity(values.trendingCapacity)));
    c.saveOnExit->SetValue(values.saveOnExit);
    c.loadOnStartup->SetValue(values.loadOnStartup);

    c.enableEmailing->SetValue(values.enableEmailing);
    c.recipients->ChangeValue(values.recipients);
    // The order of the check boxes on the page, which GetValues reads back by number.
    const bool content[] = {values.usageStartup, values.usageContinues, values.stDev, values.stDevContinues};
    for (std::size_t i = 0; i < c.content.size(); ++i)
        c.content[i]->SetValue(content[i]);
    SelectRadio(c.frequency, values.emailFrequency);
    c.sender->ChangeValue(values.sender);
    c.server->ChangeValue(values.server);
    c.port->SetValue(values.port);
    c.user->ChangeValue(values.user);
    c.password->ChangeValue(values.password);
    Select(c.security, values.security);
    Select(c.identification, values.identification);
    // Last, once the email controls hold their new values.
    ApplyEmailRule();
}

// Builds a new set of values and leaves the controls unchanged. A field that is not assigned here
// keeps the default of PreferencesValues.
PreferencesValues Preferences::GetValues() const
{
    const PreferencesControls& c = controls_;
    PreferencesValues values;
    const int language = c.language->GetSelection();
    // The check comes before the lookup because -1 would index outside `languages_`. An empty code
    // stands for no selection.
    values.language = language == wxNOT_FOUND ? wxString() : languages_[language].code;
    values.scripting = Index(c.scripting);
    values.pythonPath = c.pythonPath->GetPath();
    values.useBom = c.useBom->GetValue();
    values.csvSeparator = Index(c.csvSeparator);
    values.initialProject = Index(c.initialProject);
    values.powerMode = Index(c.sleepingMode);
    values.theme = Index(c.theme);
    values.simulationMode = c.simulationMode->GetValue();

    values.autoConnect = c.autoConnect->GetValue();
    values.daServerVersion = Index(c.daServerVersion);
    values.ldsTcp = c.ldsUrls[0]->GetValue();
    values.ldsWeb = c.ldsUrls[1]->GetValue();
    values.ldsHttps = c.ldsUrls[2]->GetValue();
    values.useTcp = c.ldsEnabled[0]->GetValue();
    values.useWeb = c.ldsEnabled[1]->GetValue();
    values.useHttps = c.ldsEnabled[2]->GetValue();
    values.inputTags = Items(c.inputTags);
    values.outputTags = Items(c.outputTags);

    values.autoSave = c.autoSave->GetValue();
    // By position, in the order SetValues filled them.
    values.rates = {c.rates[0]->GetValue(), c.rates[1]->GetValue(), c.rates[2]->GetValue(), c.rates[3]->GetValue()};

    values.trendingBackground = Stored(c.background->GetColour());
    values.trendingForeground = Stored(c.foreground->GetColour());
    values.trendingTitle = Stored(c.title->GetColour());
    for (std::size_t i = 0; i < c.traces.size(); ++i)
        values.trendingData[i] = Stored(c.traces[i]->GetColour());
    values.trendingPeriod = c.period->GetValue();
    // Without a selection Index gives 0 and so the first capacity; the list must therefore hold at
    // least one entry.
    values.trendingCapacity = TrendingCapacityChoices()[Index(c.capacity)];
    values.saveOnExit = c.saveOnExit->GetValue();
    values.loadOnStartup = c.loadOnStartup->GetValue();

    values.enableEmailing = c.enableEmailing->GetValue();
    values.recipients = c.recipients->GetValue();
    values.usageStartup = c.content[0]->GetValue();
    values.usageContinues = c.content[1]->GetValue();
    values.stDev = c.content[2]->GetValue();
    values.stDevContinues = c.content[3]->GetValue();
    values.emailFrequency = Index(c.frequency);
    values.sender = c.sender->GetValue();
    values.server = c.server->GetValue();
    values.port = c.port->GetValue();
    values.user = c.user->GetValue();
    values.password = c.password->GetValue();
    values.security = Index(c.security);
    values.identification = Index(c.identification);
    return values;
}
