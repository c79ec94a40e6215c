/*
 * Chooses a loop's property page by its runtime type and builds the rows that all loops share. The
 * QVL page calls the basic one first, so its own rows follow the loop number and description.
 */
#include "controller/ui/LoopPropertyPage.h"

#include "controller/ControllerMPC.h"
#include "core/ui/PropertyGridUtils.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/translation.h>

void FillPropertyGrid(ControllerGeneric& loop, wxPropertyGrid* grid)
{
    // The cast pointer's type selects the ControllerMPC overload; passing the base reference would
    // call this function again without end.
    if (auto* qvl = dynamic_cast<ControllerMPC*>(&loop))
        FillPropertyGrid(*qvl, grid);
    else
        FillBasicPropertyGrid(loop, grid);
}

void FillBasicPropertyGrid(ControllerGeneric& loop, wxPropertyGrid* grid)
{
    loop.SetPropertyGrid(grid);
    grid->Append(new wxPropertyCategory(loop.GetType()));

    wxPGProperty* index = grid->Append(new wxIntProperty(_("Loop Number"), "controllerindex", loop.GetIndex()));
    SetPropertyRange(index, 1, ControllerGeneric::maxLoopNumber, 0);
    index->Enable(false);

    wxPGProperty* description =
        grid->Append(new wxStringProperty(_("Description"), "controllerdescription", loop.GetDescription()));
    SetPropertyMaxLength(description, ControllerGeneric::maxDescriptionLength);

    grid->FitColumns();
    grid->SetPropertyHelpString("controllerindex", _("Current Loop number."));
    grid->SetPropertyHelpString("controllerdescription", _("Short Loop Description, up to 30 characters."));
}
