#pragma once

// What a person would call a broken layout, found from the windows' own
// rectangles: shown controls drawn over one another, and controls that reach
// outside the area their parent gives them (cut off, or out of reach).

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/window.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace layout_faults_detail
{
inline std::string Describe(const wxWindow* window)
{
    const wxRect rect = window->GetRect();
    const wxString label = window->GetLabel();
    return (window->GetName() + (label.empty() ? wxString() : " \"" + label + "\"")).utf8_string() + " at " +
           std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// A scrolled window's children lie on its virtual area, shown from its origin.
inline wxRect AreaOf(wxWindow* parent)
{
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(parent))
    {
        scrolled->Scroll(0, 0);
        return wxRect(wxPoint(0, 0), scrolled->GetVirtualSize());
    }
    return wxRect(wxPoint(0, 0), parent->GetClientSize());
}

// A plain panel that only holds other controls (a line shown now and then,
// say): it is a container like a group box, and while none of its controls
// is shown it takes no room and has nothing to cut.
inline bool IsHolder(const wxWindow* window)
{
    return typeid(*window) == typeid(wxPanel);
}

inline bool HoldsNothingShown(const wxWindow* window)
{
    for (const wxWindow* child : window->GetChildren())
        if (child->IsShown())
            return false;
    return true;
}

inline void Collect(wxWindow* parent, std::vector<std::string>& faults)
{
    const wxRect area = AreaOf(parent);
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent->GetChildren())
        if (child->IsShown() && !child->IsTopLevel() && !(IsHolder(child) && HoldsNothingShown(child)))
            shown.push_back(child);
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        const wxRect rect = shown[i]->GetRect();
        if (rect.width <= 0 || rect.height <= 0)
            faults.push_back(Describe(shown[i]) + " has no room");
        else if (!area.Contains(rect))
            faults.push_back(Describe(shown[i]) + " reaches outside " + parent->GetName().utf8_string());
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (rect.Intersects(shown[j]->GetRect()))
                faults.push_back(Describe(shown[i]) + " overlaps " + Describe(shown[j]));
        // Boxes and holders hold their controls as children; other controls are leaves.
        if (dynamic_cast<wxStaticBox*>(shown[i]) != nullptr || IsHolder(shown[i]))
            Collect(shown[i], faults);
    }
}
} // namespace layout_faults_detail

// Every fault under `top` (its shown children, and the controls inside
// their group boxes), empty when the layout is sound.
inline std::vector<std::string> LayoutFaults(wxWindow* top)
{
    std::vector<std::string> faults;
    layout_faults_detail::Collect(top, faults);
    return faults;
}
