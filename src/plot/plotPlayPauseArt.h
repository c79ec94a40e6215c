#pragma once

#include <wx/bitmap.h>

// The pause and play symbols of the trend window's menu (and of the trending
// page's tools), rendered from SVG images kept in the program.
wxBitmap plotPauseBitmap(const wxSize& size);
wxBitmap plotPlayBitmap(const wxSize& size);
