/*
 * Rasterises two embedded SVG images into bitmaps of the size the caller asks for.
 */
#include "plot/plotPlayPauseArt.h"

#include <wx/bmpbndl.h>

namespace {

const char pauseSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect x="3" y="2" width="3.5" height="12" rx="0.8" fill="#3d5a80"/>
<rect x="9.5" y="2" width="3.5" height="12" rx="0.8" fill="#3d5a80"/>
</svg>)";

const char playSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path d="M4 2.2 L13.5 8 L4 13.8 Z" fill="#2e7d32" stroke="#1b5e20" stroke-width="0.8" stroke-linejoin="round"/>
</svg>)";

} // namespace

wxBitmap plotPauseBitmap(const wxSize& size)
{
    // The size is given twice, as the bundle's default size and as the size to render, so the
    // bitmap comes out at the requested pixels.
    return wxBitmapBundle::FromSVG(pauseSvg, size).GetBitmap(size);
}

wxBitmap plotPlayBitmap(const wxSize& size)
{
    return wxBitmapBundle::FromSVG(playSvg, size).GetBitmap(size);
}
