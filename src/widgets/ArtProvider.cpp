/*
 * Turns icon identifiers into bitmaps drawn from SVG text embedded in the program. The constructor
 * pairs a fixed table with the embedded files and keeps what it finds in a map, which later
 * requests only read. Both toolkit entry points go through CreateBitmapBundle, so the lookup and
 * the choice of size happen in one place. The map holds views of the SVG text, not copies, so the
 * embedded data must outlive the provider.
 */
#include "widgets/ArtProvider.h"

#include "widgets/EmbeddedFile.h"

#include <wx/bmpbndl.h>
#include <wx/log.h>

#include <algorithm>

namespace
{
struct Icon
{
    const char* id;
    const char* file;
    wxSize defaultSize;
};

const Icon icons[] = {
    {"ART_BUILD", "build.svg", wxDefaultSize},
    {"ART_CHECKMARK", "checkmark.svg", wxDefaultSize},
    {"ART_CONNECTION", "connection.svg", wxDefaultSize},
    {"ART_FILTER", "filter.svg", wxDefaultSize},
    {"ART_FOLDER", "folder.svg", wxDefaultSize},
    {"ART_GEAR", "gear.svg", wxDefaultSize},
    {"ART_LED_BLUE", "led_blue.svg", wxDefaultSize},
    {"ART_LED_GREEN", "led_green.svg", wxDefaultSize},
    {"ART_LED_OFF", "led_off.svg", wxDefaultSize},
    {"ART_LED_RED", "led_red.svg", wxDefaultSize},
    {"ART_LED_YELLOW", "led_yellow.svg", wxDefaultSize},
    {"ART_LOCAL", "local.svg", wxDefaultSize},
    {"ART_NETWORK", "network.svg", wxDefaultSize},
    {"ART_NEW_ALL", "new_all.svg", wxDefaultSize},
    {"ART_PAUSE", "pause.svg", wxDefaultSize},
    {"ART_PLAY", "play.svg", wxDefaultSize},
    {"ART_PLOT", "plot.svg", wxDefaultSize},
    {"ART_REMOTE", "remote.svg", wxDefaultSize},
    {"ART_SERVER", "server.svg", wxDefaultSize},
    {"ART_SIMULATOR", "simulator.svg", wxDefaultSize},
    {"ART_SLIDER_OFF", "slider_off.svg", wxSize(32, 16)},
    {"ART_SLIDER_ON", "slider_on.svg", wxSize(32, 16)},
    {"ART_STOP", "stop.svg", wxDefaultSize},
    {"ART_TAG", "tag.svg", wxDefaultSize},
    {"ART_WRENCH", "wrench.svg", wxDefaultSize},
};

// An unknown name gives an empty view, so a file with no content counts as missing too.
std::string_view FindIconFile(std::string_view name)
{
    const auto files = EmbeddedIconFiles();
    const auto found = std::find_if(files.begin(), files.end(), [name](const EmbeddedFile& f) { return f.name == name; });
    return found == files.end() ? std::string_view() : found->text;
}

// One open dimension is enough: 24 x -1 counts as undetermined, and the 24 is then dropped.
bool IsUndetermined(const wxSize& size)
{
    return size.x == -1 || size.y == -1;
}
}

ArtProvider::ArtProvider()
{
    for (const Icon& icon : icons) {
        const std::string_view svg = FindIconFile(icon.file);
        // A table row without its file stops a debug build here; otherwise the row is left out and
        // requests for it find nothing.
        wxASSERT_MSG(!svg.empty(), icon.file);
        if (!svg.empty())
            entries_.emplace(icon.id, Entry{svg, icon.defaultSize});
    }
}

wxBitmapBundle ArtProvider::CreateBitmapBundle(const wxArtID& id, const wxArtClient& client, const wxSize& size)
{
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return wxBitmapBundle();

    // The first complete size wins: the caller's, the client's hint, the icon's own, then the menu
    // size. With no size asked for and no hint for the client, "ART_SLIDER_ON" becomes 32 x 16,
    // while "ART_GEAR" goes on to the menu size.
    wxSize chosen = size;
    if (IsUndetermined(chosen))
        chosen = GetNativeDIPSizeHint(client);
    if (IsUndetermined(chosen))
        chosen = found->second.defaultSize;
    if (IsUndetermined(chosen))
        chosen = GetNativeDIPSizeHint(wxART_MENU);

    const std::string_view svg = found->second.svg;
    // The overload with a length is used because a string view need not end in a null character.
    return wxBitmapBundle::FromSVG(reinterpret_cast<const wxByte*>(svg.data()), svg.size(), chosen);
}

wxBitmap ArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size)
{
    const wxBitmapBundle bundle = CreateBitmapBundle(id, client, size);
    // An unknown identifier arrives as an empty bundle; returning an invalid bitmap lets the
    // toolkit ask its next provider.
    return bundle.IsOk() ? bundle.GetBitmap(wxDefaultSize) : wxBitmap();
}
