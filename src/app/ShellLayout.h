#pragma once

#include <wx/string.h>

// Names of the main frame's docked panes. Saved layouts store them: renaming
// one loses every user's arrangement of that pane.
namespace PaneName
{
inline constexpr const char* Tree = "Tree";
inline constexpr const char* Properties = "Properties";
inline constexpr const char* Messages = "Messages";
inline constexpr const char* Main = "Main";
}

// The main window's title: "Quorvel - Demo" with the simulator standing in
// for the plant, "Quorvel - Real Application" otherwise.
wxString FrameTitle(bool simulationMode);

// Status-bar fields: help text, modified mark, project path, lamp, clock.
enum StatusField : int
{
    STATUS_HELP = 0,
    STATUS_MODIFIED = 1,
    STATUS_PATH = 2,
    STATUS_LAMP = 3,
    STATUS_CLOCK = 4,
    STATUS_FIELD_COUNT = 5,
};
// Their widths in pixels; the path takes what is left.
inline constexpr int StatusFieldWidths[STATUS_FIELD_COUNT] = {200, 60, -20, 20, 120};
