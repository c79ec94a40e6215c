// The project file as the program opens it: the outer frame, then what each
// application's pages read from their elements without a window (the signal
// tree's "Opc" element, every loop button's tuning and script, the notes).
#include "FuzzInput.h"

#include "app/NotesElement.h"
#include "app/ProjectFile.h"
#include "connectivity/OpcElement.h"
#include "connectivity/SignalTree.h"
#include "controller/MPCParameters.h"
#include "controller/ScriptElement.h"
#include "core/XmlValues.h"

#include <wx/xml/xml.h>

namespace
{
// A fixed key, so that enciphered passwords in the input are deciphered too.
const TeaCipher cipher(0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u);
constexpr unsigned maxLoops = 64;

// Loop buttons may sit anywhere below the diagram's element.
void ReadLoops(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "Button")
        {
            int index = 0;
            XmlAttr::Get(child, "index", index, 0);
            MPCParameters tuning(index);
            tuning.SetFromXML(child);
            wxString script;
            ReadScriptElement(child, script);
        }
        ReadLoops(child);
    }
}

void ReadApplication(const wxXmlNode* application)
{
    for (const wxXmlNode* child = application->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetName() == "Opc")
        {
            SignalTree tree;
            LoadOpcElement(child, tree, maxLoops, cipher);
        }
        else if (child->GetName() == "Notes")
            (void)ReadNotesElement(child);
        else if (child->GetName() == "Plant")
            ReadLoops(child);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    const std::string path = WriteFuzzFile(data, size, "input.xml");
    ProjectXml project;
    wxString warning;
    if (!ReadProjectXml(wxString::FromUTF8(path), project, warning))
        return 0;
    for (const auto& group : project.applicationGroups)
        for (const ProjectApplication& application : group)
            ReadApplication(application.element);
    return 0;
}
