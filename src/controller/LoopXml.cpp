// The loop in the project file and in the parameter export file. Both hold
// the edited tuning, so that edits not yet deployed are kept too.
#include "controller/ControllerMPC.h"

#include "controller/ScriptElement.h"

#include <wx/xml/xml.h>

void ControllerMPC::SaveXml(wxXmlNode* element) const
{
    ControllerGeneric::SaveXml(element);
    // A case change on the control thread writes the edited set too.
    MPCParameters edited(m_index);
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        edited = MPC_Temp;
    }
    edited.SaveToXml(element);
    WriteScriptElement(element, m_script);
}

bool ControllerMPC::ExportParameters(const wxString& path) const
{
    MPCParameters edited(m_index);
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        edited = MPC_Temp;
    }
    return edited.ExportToFile(path);
}
