#pragma once

#include "ScriptedDialogs.h"
#include "WindowShots.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/artprov.h>
#include <wx/event.h>
#include <wx/imaglist.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/stopwatch.h>
#include <wx/window.h>

#include <string>
#include <vector>

// A control of the window under test by its window name; fails the test
// when there is none of that kind.
template <class T = wxWindow>
T* Named(wxWindow* parent, const char* name)
{
    T* found = dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A button press as the toolkit delivers it: a button event from the button.
inline void Click(wxWindow* button)
{
    ASSERT_TRUE(button->IsEnabled()) << button->GetName() << " is disabled";
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// The operator types a value into a spin control: the value, then the
// control's change event.
inline void Type(wxSpinCtrlDouble* entry, double value)
{
    ASSERT_TRUE(entry->IsEnabled()) << entry->GetName() << " is disabled";
    entry->SetValue(value);
    wxSpinDoubleEvent event(wxEVT_SPINCTRLDOUBLE, entry->GetId(), value);
    event.SetEventObject(entry);
    entry->GetEventHandler()->ProcessEvent(event);
}

// The project tree's image list as the main frame fills it: the LEDs at the
// indexes the status refresh picks (StatusRules.h), for the program's icons.
inline wxImageList* LoopLedImages()
{
    auto* images = new wxImageList(16, 16);
    for (const char* art : {"ART_LED_OFF", "ART_LED_OFF", "ART_LED_OFF", "ART_LED_RED", "ART_LED_GREEN",
                            "ART_LED_BLUE", "ART_LED_YELLOW"})
        images->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(16, 16)));
    return images;
}
