#pragma once

class ControllerGeneric;
class wxPropertyGrid;

// The basic property page of a diagram block: a category named by the
// block's type, the loop number (shown, not edited here) and the description
// of at most 30 characters. The loop remembers the grid. Changes come back
// through Controller::OnPropertyChanged.
void FillPropertyGrid(ControllerGeneric& loop, wxPropertyGrid* grid);
