#include "widgets/WindowGeometry.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/window.h>

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<const char*, 4> parts = {"Left", "Top", "Width", "Height"};
}

bool ReadWindowRect(const wxConfigBase& store, const wxString& prefix, wxRect& rect)
{
    std::array<long, 4> values{};
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!store.Read(prefix + parts[i], &values[i]))
            return false;
    rect = wxRect(static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                  static_cast<int>(values[3]));
    return true;
}

bool WriteWindowRect(wxConfigBase& store, const wxString& prefix, const wxRect& rect)
{
    const std::array<long, 4> values = {rect.x, rect.y, rect.width, rect.height};
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!store.Write(prefix + parts[i], values[i]))
            return false;
    return true;
}

bool ReadWindowRect(const wxString& prefix, wxRect& rect)
{
    return ReadWindowRect(*AppContext::Get()->GetConfig(), prefix, rect);
}

bool WriteWindowRect(const wxString& prefix, const wxRect& rect)
{
    return WriteWindowRect(*AppContext::Get()->GetConfig(), prefix, rect);
}

wxRect FitIntoArea(const wxRect& rect, const wxRect& area)
{
    wxRect fitted(rect.GetPosition(), wxSize(std::min(rect.width, area.width), std::min(rect.height, area.height)));
    fitted.x = std::clamp(fitted.x, area.x, area.GetRight() + 1 - fitted.width);
    fitted.y = std::clamp(fitted.y, area.y, area.GetBottom() + 1 - fitted.height);
    return fitted;
}

bool LiesOnPresentDisplay(const wxRect& rect)
{
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        if (wxDisplay(i).GetGeometry().Intersects(rect))
            return true;
    return false;
}

wxRect WorkAreaAround(const wxRect& rect)
{
    unsigned best = 0;
    long bestShare = 0;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect shared = wxDisplay(i).GetGeometry().Intersect(rect);
        const long share = shared.IsEmpty() ? 0 : long(shared.width) * shared.height;
        if (share > bestShare) {
            best = i;
            bestShare = share;
        }
    }
    return wxDisplay(best).GetClientArea();
}

void PlaceOnScreen(wxWindow& window, const wxRect& wanted)
{
    // The toolkit never makes a window smaller than its minimum: fit the
    // size the window will really take.
    wxSize size = wanted.GetSize();
    size.IncTo(window.GetMinSize());
    const wxRect taken(wanted.GetPosition(), size);
    window.SetSize(FitIntoArea(taken, WorkAreaAround(wanted)));
}

void CentreInsideScreen(wxWindow& window)
{
    window.Centre(wxBOTH);
    PlaceOnScreen(window, window.GetRect());
}

void KeepWithinWorkArea(wxFileDialog& dialog)
{
    const wxWindow* parent = dialog.GetParent();
    const wxRect around = parent != nullptr ? parent->GetScreenRect() : dialog.GetScreenRect();
    // The toolkit hands size limits on only for a window it knows to be
    // resizable, and the chooser, which is, does not say so in its style.
    dialog.SetWindowStyleFlag(dialog.GetWindowStyleFlag() | wxRESIZE_BORDER);
    // A largest size only: the toolkit then cuts the remembered size down to
    // it, and centres a window that fits inside the display.
    dialog.SetMaxSize(WorkAreaAround(around).GetSize());
}

bool RestoreWindowRect(wxWindow& window, const wxString& prefix)
{
    wxRect rect;
    // A rectangle from a display that is gone (an unplugged monitor, a
    // smaller remote session) would open the window where nobody sees it.
    if (ReadWindowRect(prefix, rect) && LiesOnPresentDisplay(rect)) {
        PlaceOnScreen(window, rect);
        return true;
    }
    CentreInsideScreen(window);
    return false;
}

bool StoreWindowRect(const wxWindow& window, const wxString& prefix)
{
    return WriteWindowRect(prefix, wxRect(window.GetPosition(), window.GetSize()));
}
