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

void ControllerMPC::LoadXml(const wxXmlNode* element)
{
    ControllerGeneric::LoadXml(element);
    MPCParameters read(m_index);
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        read = MPC_Temp;
    }
    read.SetFromXML(element);
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        MPC_Temp = read;
        Set_Changes_and_Copy_MPC_Temp_to_MPC();
        PublishPolledState();
    }
    m_script.clear();
    wxString script;
    if (ReadScriptElement(element, script))
    {
        m_script = script;
        m_scriptChanged = true;
    }
}

bool ControllerMPC::ExportParameters(const wxString& path, std::error_code* error) const
{
    MPCParameters edited(m_index);
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        edited = MPC_Temp;
    }
    return edited.ExportToFile(path, error);
}

MPCParameters::ImportResult ControllerMPC::ImportParameters(const wxString& path)
{
    MPCParameters read(m_index);
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        read = MPC_Temp;
    }
    const MPCParameters::ImportResult result = read.ReadExportFile(path);
    if (result == MPCParameters::ImportResult::Refused)
        return result;
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        MPC_Temp = read;
        Set_Changes_and_Copy_MPC_Temp_to_MPC();
        PublishPolledState();
    }
    return result;
}
