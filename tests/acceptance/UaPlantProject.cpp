/*
 * Turns an installed project into one whose loops talk to the test's OPC UA plant.
 * InstallOnThePlant runs the program once and closes it, then has PointProjectAtPlant edit the
 * project file and WritePlantSettings the settings, ready for the next start. In the XML each
 * application's signal tree is loaded, changed and saved back as a whole, while update interval
 * and model are set directly as attributes.
 */
#include "UaPlantProject.h"

#include "RunningProgram.h"
#include "UaPlant.h"

#include "connectivity/OpcElement.h"
#include "connectivity/SignalTree.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "core/TagData.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <optional>

namespace
{
constexpr unsigned maxLoops = 64;

// The "Opc" element of an application; null when it has none.
wxXmlNode* OpcOf(wxXmlNode* application)
{
    for (wxXmlNode* child = application->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "Opc")
            return child;
    return nullptr;
}

// The element written anew for the plant, in the old one's place. No cipher:
// an anonymous record has no secret to store.
void PointOpcAtPlant(wxXmlNode* application, wxXmlNode* opc, const UaPlant& plant, const PlantLoopSetup& setup)
{
    // Starts from the old element, so the project's groups and tags are kept; only the server and
    // the tag fields set below change.
    SignalTree tree;
    LoadOpcElement(opc, tree, maxLoops, std::nullopt);
    ServerData server = plant.Record();
    if (setup.secureEndpoint)
    {
        server.securitymode = UA_MESSAGESECURITYMODE_SIGNANDENCRYPT;
        server.securitypolicy = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
    }
    tree.SetServer(server);
    for (const SignalGroupRef& group : tree.ListGroups())
        for (const SignalTagRef& tag : group.tags)
        {
            // A tag's configuration string is its role, and it picks both the node and the data
            // type. With namespace 2 and a node named PV the address becomes ns=2;s=PV.
            const std::string role = tag.tag->GetConfiguration().utf8_string();
            tag.tag->address = wxString::Format("ns=%u;s=%s", unsigned(plant.Namespace()), plant.NodeName(role));
            tag.tag->datatype = UaTypeIndexOf(role);
            if (std::find(setup.filteredRoles.begin(), setup.filteredRoles.end(), role) != setup.filteredRoles.end())
            {
                tag.tag->filteractive = true;
                tag.tag->filter = TagData::MovingAverageFilter;
            }
        }

    // A throwaway parent on the stack to save into. The new element has to be detached before this
    // parent goes, or its destructor would delete the element too.
    wxXmlNode written(wxXML_ELEMENT_NODE, "Written");
    SaveOpcElement(&written, tree, std::nullopt);
    wxXmlNode* fresh = written.GetChildren();
    written.RemoveChild(fresh);
    // The old element marks the place, so it goes only after the insertion; RemoveChild merely
    // unlinks it, which leaves the delete to this code.
    application->InsertChildAfter(fresh, opc);
    application->RemoveChild(opc);
    delete opc;
}
// Every loop element below `node` (the one element that carries the
// attribute) takes the update interval.
void SetUpdateInterval(wxXmlNode* node, double seconds)
{
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->HasAttribute("updateinterval"))
        {
            // AddAttribute does not replace an existing value, so the old one goes first.
            // FromCDouble writes a decimal point in any locale.
            child->DeleteAttribute("updateinterval");
            child->AddAttribute("updateinterval", wxString::FromCDouble(seconds));
        }
        SetUpdateInterval(child, seconds);
    }
}

// Every loop element below `node` (the element with the update interval)
// takes the model in its CV model element.
void SetMainModel(wxXmlNode* node, const PlantLoopModel& model)
{
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->HasAttribute("updateinterval"))
        {
            for (wxXmlNode* cv = child->GetChildren(); cv; cv = cv->GetNext())
            {
                if (cv->GetType() != wxXML_ELEMENT_NODE || cv->GetName() != "CV")
                    continue;
                constexpr double step = 10.0; // a CV step of 10 and the PV change it brings
                // A gain of 1.5 is stored as delta 10 and deltapv 15; the two times go in as they
                // are.
                const std::pair<const char*, double> figures[] = {{"delta", step},
                                                                  {"deltapv", model.gain * step},
                                                                  {"deadtime", model.deadTime},
                                                                  {"timeconstant", model.timeConstant}};
                for (const auto& [name, value] : figures)
                {
                    cv->DeleteAttribute(name);
                    cv->AddAttribute(name, wxString::FromCDouble(value));
                }
            }
        }
        SetMainModel(child, model);
    }
}
} // namespace

bool PointProjectAtPlant(const std::filesystem::path& project, const UaPlant& plant, const PlantLoopSetup& setup)
{
    wxXmlDocument document;
    if (!document.Load(project.string()))
    {
        ADD_FAILURE() << project << " is no XML file";
        return false;
    }
    int pointed = 0;
    for (wxXmlNode* group = document.GetRoot()->GetChildren(); group; group = group->GetNext())
    {
        if (group->GetName() != "Applications")
            continue;
        for (wxXmlNode* application = group->GetChildren(); application; application = application->GetNext())
        {
            wxXmlNode* opc = application->GetName() == "Application" ? OpcOf(application) : nullptr;
            if (!opc)
                continue;
            // Deletes `opc`, which must not be used after this call; the application itself stays,
            // so the walk can go on to its sibling.
            PointOpcAtPlant(application, opc, plant, setup);
            if (setup.updateInterval)
                SetUpdateInterval(application, *setup.updateInterval);
            if (setup.model)
                SetMainModel(application, *setup.model);
            ++pointed;
        }
    }
    // With nothing pointed the save is skipped and the file stays as it was.
    if (pointed == 0 || !document.Save(project.string()))
    {
        ADD_FAILURE() << project << ": no signal tree pointed at the plant";
        return false;
    }
    return true;
}

// The two names are the folder and file stem that RunningProgram::SettingsFile() ends in. The rate
// is stored as a count of milliseconds.
void WritePlantSettings(std::chrono::milliseconds watchdogRate)
{
    ConfigManager settings("Dravik-Works", "Quorvel");
    settings.Write(SettingsKey::SimulationMode.name, false);
    settings.Write(SettingsKey::MPCWatchDogRate.name, static_cast<long>(watchdogRate.count()));
    settings.Flush();
}

// A failed ASSERT leaves only this function, so a caller that must not go on has to check for a
// fatal failure itself.
void InstallOnThePlant(RunningProgram& program, const UaPlant& plant, std::chrono::milliseconds watchdogRate,
                       const PlantLoopSetup& setup)
{
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitFor("tree\tpane:Tree", [](const wxString& items) { return !items.empty(); }));
    // The program has to be gone before the edits: it writes its settings while closing and could
    // overwrite those set below.
    ASSERT_EQ(program.Close(), 0);
    ASSERT_TRUE(PointProjectAtPlant(program.Install() / "Config" / "default.xml", plant, setup));
    WritePlantSettings(watchdogRate);
}
