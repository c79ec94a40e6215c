/*
 * Decides for each menu command whether it is enabled, from the features present and what the
 * project's state allows.
 */
#include "app/CommandRules.h"

#include "app/ProjectState.h"

bool IsCommandEnabled(ShellCommand command, const ProjectState& project, const ShellFeatures& features)
{
    switch (command)
    {
    case ShellCommand::NewProject:
    case ShellCommand::OpenProject:
    case ShellCommand::OpenRecentProject:
        return features.projectFiles;
    case ShellCommand::SaveProject:
        // Saving needs both: the feature present and a project state that permits it.
        return features.projectFiles && project.CanSave();
    case ShellCommand::SaveProjectAs:
        return features.projectFiles && project.CanSaveAs();
    case ShellCommand::CloseProject:
        // Closing depends on the project alone, even when the project-file feature is absent.
        return project.CanCloseProject();
    case ShellCommand::Quit:
    case ShellCommand::ToggleMessagePane:
        return true;
    case ShellCommand::Preferences:
        return features.preferences;
    case ShellCommand::UserManual:
        return features.userManual;
    case ShellCommand::SearchForUpdates:
        return features.updateCheck;
    case ShellCommand::About:
        return features.about;
    }
    // A command without a case above stays disabled.
    return false;
}
