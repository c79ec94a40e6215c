#pragma once

#include <wx/colour.h>

// Colours of the chart layers.

// The index-th of the sixteen chart colours ("BLUE", "GREEN", "RED", ...), the
// null colour outside 0..15.
wxColour plotDefaultColour(int index);
// Light grey on a dark background, near-black otherwise.
wxColour plotContrastColour(const wxColour& background);
// A fully saturated colour of a hue in degrees at a brightness 0..1.
wxColour plotHueColour(int hue, double brightness);
