#pragma once

#include "ShellFrameFixture.h"

#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "app/ui/NotesTextCtrl.h"
#include "controller/ControllerMPC.h"
#include "core/SettingsKeys.h"
#include "plant/ui/PlantPanel.h"

#include <wx/treectrl.h>

#include <string>
#include <vector>

// A main frame started without an initial project, with what the project
// tests read of it: the tree as text, the menu commands, the file chooser.
struct ProjectFrameFixture : ShellFrameFixture
{
    std::vector<wxString> chosenFiles; // answers of the file chooser, in order
    std::vector<wxString> chooserTitles;

    QuorvelFrame* OpenWithoutProject()
    {
        Config().Write(SettingsKey::InitialProject.name, 0L);
        Open();
        frame->SetFileChooser([this](const QuorvelFrame::FileRequest& request) {
            chooserTitles.push_back(request.title);
            if (chosenFiles.empty())
                return wxString();
            const wxString chosen = chosenFiles.front();
            chosenFiles.erase(chosenFiles.begin());
            return chosen;
        });
        return frame;
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        Settle();
    }

    // The tree as lines: an application's label, its loops' labels indented;
    // bold items marked with a star.
    std::vector<std::string> TreeLines() const
    {
        std::vector<std::string> lines;
        wxTreeCtrl* tree = frame->GetProjectTree();
        wxTreeItemIdValue outer;
        for (wxTreeItemId app = tree->GetFirstChild(tree->GetRootItem(), outer); app.IsOk();
             app = tree->GetNextChild(tree->GetRootItem(), outer))
        {
            lines.push_back(Line(app, ""));
            wxTreeItemIdValue inner;
            for (wxTreeItemId loop = tree->GetFirstChild(app, inner); loop.IsOk(); loop = tree->GetNextChild(app, inner))
                lines.push_back(Line(loop, "  "));
        }
        return lines;
    }

    Application* ApplicationAt(size_t index) const
    {
        const std::vector<wxTreeItemId> items = frame->GetApplicationItems();
        return index < items.size() ? QuorvelFrame::ApplicationOf(*frame->GetProjectTree(), items[index]) : nullptr;
    }

    static wxString PathOf(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

private:
    std::string Line(const wxTreeItemId& item, const char* indent) const
    {
        wxTreeCtrl* tree = frame->GetProjectTree();
        return indent + tree->GetItemText(item).utf8_string() + (tree->IsBold(item) ? " *" : "");
    }
};
