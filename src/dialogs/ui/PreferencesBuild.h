/*
 * Turns a name into a wxWidgets control: the builders pass it to PreferencesControlId for the
 * numeric id and give the same string to the control as its window name, so code can find a
 * control by either. The parent window owns and deletes the control; the returned pointer is just
 * for placing and reading it. Labels and items are shown as given, so callers translate them
 * first.
 */
#pragma once

// Small builders shared by the Preferences page files: each makes one control
// with its identifier and window name.

#include "dialogs/ui/PreferencesLayout.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <initializer_list>

namespace preferences_build
{
// Keeps the order given, which matters because an item's position is the index its control
// reports.
inline wxArrayString Items(std::initializer_list<wxString> texts)
{
    wxArrayString items;
    for (const wxString& text : texts)
        items.Add(text);
    return items;
}

inline wxStaticText* Label(wxWindow* parent, const char* name, const wxString& text)
{
    return new wxStaticText(parent, PreferencesControlId(name), text, wxDefaultPosition, wxDefaultSize, 0, name);
}

// Unsorted and with no item selected at first; the caller or a later filling picks one.
inline wxChoice* Choice(wxWindow* parent, const char* name, const wxArrayString& items)
{
    return new wxChoice(parent, PreferencesControlId(name), wxDefaultPosition, wxDefaultSize, items, 0,
                        wxDefaultValidator, name);
}

inline wxCheckBox* Check(wxWindow* parent, const char* name, const wxString& label)
{
    return new wxCheckBox(parent, PreferencesControlId(name), label, wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, name);
}

inline wxButton* Button(wxWindow* parent, const char* name, const wxString& label)
{
    return new wxButton(parent, PreferencesControlId(name), label, wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, name);
}

// One column with wxRA_SPECIFY_COLS stacks the items, so index 0 is at the top.
inline wxRadioBox* Radio(wxWindow* parent, const char* name, const wxString& title, const wxArrayString& items)
{
    return new wxRadioBox(parent, PreferencesControlId(name), title, wxDefaultPosition, wxDefaultSize, items, 1,
                          wxRA_SPECIFY_COLS, wxDefaultValidator, name);
}

// The arrows move by 1 until the caller sets another increment.
inline wxSpinCtrl* Spin(wxWindow* parent, const char* name, int minimum, int maximum, int initial)
{
    return new wxSpinCtrl(parent, PreferencesControlId(name), wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, minimum, maximum, initial, name);
}
}
