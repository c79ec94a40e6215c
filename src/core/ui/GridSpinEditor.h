#pragma once

class wxPGEditor;

// The property grid's spin editor (a number field with - and + buttons; the
// arrow and page keys step the value by the row's "Step", ten steps with the
// page keys), made to fit the grid's row: the toolkit's own lays out its
// buttons taller than a row, which the toolkit reports as a warning each time
// a row is edited. Registered with the grid on the first call.
const wxPGEditor* GridSpinEditor();
