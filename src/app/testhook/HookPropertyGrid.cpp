#include "app/testhook/HookPropertyGrid.h"

#include "app/testhook/HookProtocol.h"
#include "app/testhook/HookWindows.h"

#include <wx/app.h>
#include <wx/propgrid/propgrid.h>
#include <wx/weakref.h>

namespace
{
wxPropertyGrid* FindGrid(wxWindow* window)
{
    if (auto* grid = dynamic_cast<wxPropertyGrid*>(window))
        return grid;
    for (wxWindow* child : window->GetChildren())
        if (wxPropertyGrid* grid = FindGrid(child))
            return grid;
    return nullptr;
}

wxString AttributeText(const wxPGProperty* row, const char* name)
{
    const wxVariant value = row->GetAttribute(name);
    return value.IsNull() ? wxString() : value.GetString();
}

// The grid and the row the arguments name; the answer's error when there is none.
struct NamedRow
{
    wxPropertyGrid* grid = nullptr;
    wxPGProperty* row = nullptr;
    wxString error;
};

NamedRow FindRow(const std::vector<wxString>& args, size_t needed)
{
    if (args.size() < needed)
        return {nullptr, nullptr, HookError("missing arguments")};
    wxWindow* window = FindHookWindow(args[0]);
    wxPropertyGrid* grid = window ? FindGrid(window) : nullptr;
    if (!grid)
        return {nullptr, nullptr, HookError("no property grid in " + args[0])};
    wxPGProperty* row = grid->GetPropertyByName(args[1]);
    if (!row)
        return {grid, nullptr, HookError("no row " + args[1])};
    return {grid, row, wxString()};
}
} // namespace

wxString PropertyRowTexts(const std::vector<wxString>& args)
{
    const NamedRow found = FindRow(args, 2);
    if (!found.row)
        return found.error;
    const wxPGProperty* row = found.row;
    return HookOk(JoinHookFields({row->GetValueAsString(), row->HasFlag(wxPG_PROP_MODIFIED) ? "1" : "0",
                                  AttributeText(row, "Min"), AttributeText(row, "Max")}));
}

wxString SetPropertyRow(const std::vector<wxString>& args)
{
    const NamedRow found = FindRow(args, 3);
    if (!found.row)
        return found.error;
    wxPGProperty* row = found.row;
    if (!row->IsEnabled())
        return HookError("disabled");
    wxVariant value = row->GetValue();
    if (!row->StringToValue(value, args[2], wxPG_FULL_VALUE))
        return HookError("not a value of the row: " + args[2]);
    const wxWeakRef<wxPropertyGrid> target(found.grid);
    const wxString name = args[1];
    // Queued: a refused value opens the grid's message box.
    wxTheApp->CallAfter([target, name, value] {
        if (!target)
            return;
        // The row a user types into is on screen.
        target->EnsureVisible(name);
        // A value taken clears the mark of one refused before, as the
        // grid's own editor does.
        if (target->ChangePropertyValue(name, value))
            target->OnValidationFailureReset(target->GetPropertyByName(name));
    });
    return HookOk();
}
