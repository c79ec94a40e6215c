#pragma once

class ControllerGeneric;
class ControllerMPC;
class wxPropertyGrid;

// The property pages of the diagram's loops on the property panel's
// controller page. Each loop remembers the grid it was last filled into;
// changes come back through Controller::OnPropertyChanged.

// The page of the loop's kind into a grid the caller has cleared: the QVL
// page for a "QVL" loop, the basic page otherwise.
void FillPropertyGrid(ControllerGeneric& loop, wxPropertyGrid* grid);

// The basic page of a diagram block: a category named by the block's type,
// the loop number (shown, not edited here) and the description of at most 30
// characters. The QVL page begins with it.
void FillBasicPropertyGrid(ControllerGeneric& loop, wxPropertyGrid* grid);

// The QVL page: the loop's edited tuning, grouped in categories. The rows of
// the model estimates of disabled channels are there but hidden.
void FillPropertyGrid(ControllerMPC& loop, wxPropertyGrid* grid);
// After a case change, the case number and the channel enables it brought,
// set as the program's values (not marked modified); otherwise nothing.
// Called once a second for the selected loop.
void RefreshPropertyGrid(ControllerMPC& loop, wxPropertyGrid* grid);
