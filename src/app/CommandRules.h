#pragma once

class ProjectState;

// The main menu's commands whose enablement changes while the program runs.
enum class ShellCommand
{
    NewProject,
    OpenProject,
    OpenRecentProject,
    SaveProject,
    SaveProjectAs,
    CloseProject,
    Quit,
    Preferences,
    ToggleMessagePane,
    UserManual,
    SearchForUpdates,
    About,
};

// Which of the features behind the menu are present in this build. A command
// whose feature is absent stays disabled rather than pretending to work; the
// parts that bring a feature switch it on.
struct ShellFeatures
{
    bool projectFiles = false; // new, open, recent and save of project files
    bool preferences = false;
    bool userManual = false;
    bool updateCheck = false;
    bool about = false;
};

// One predicate for every command, applied by the main frame in one place
// after each change of the project's state.
bool IsCommandEnabled(ShellCommand command, const ProjectState& project, const ShellFeatures& features);
