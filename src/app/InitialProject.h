#pragma once

#include <wx/string.h>

// What the program opens at start-up, from the setting "InitialProject"
// (0 none, 1 the default project if it exists, 2 the default project or else
// a minimal one), whether "default.xml" exists in the "Config" folder, and
// the installation's mode.
enum class InitialProjectStep
{
    Nothing,       // the setting asks for no project
    LoadDefault,   // open the existing default project
    WriteDemo,     // write the demo project as the default one, then open it
    NotFound,      // say the default project is missing, open nothing
    NewMinimal,    // say it is missing, open one application with one loop
};

// On the simulator a first start shows the program at work: the demo
// project. Against a real plant nothing is ever made up.
InitialProjectStep ChooseInitialProject(long setting, bool defaultExists, bool simulationMode);

// The demo project's names.
wxString DemoApplicationName();
wxString DemoLoopDescription();
wxString DemoNotes();
