/*
 * Holds a diagram block's identity (type text, loop number, description) and carries it to titles,
 * project XML and property edits. Saving and loading use the same attribute names, so a renamed
 * one must change in both.
 */
#include "controller/Controller.h"

#include "core/PropertyValue.h"
#include "core/XmlValues.h"

#include <wx/variant.h>
#include <wx/xml/xml.h>

Controller::Controller(int loop, const wxString& description) : m_index(loop), m_description(description)
{
}

Controller::~Controller() = default;

wxString Controller::GetTitle(bool withDescription) const
{
    wxString title = m_type + wxString::Format("%d", m_index);
    if (withDescription)
        title += ": " + m_description;
    return title;
}

void Controller::Start()
{
}

void Controller::SaveXml(wxXmlNode* element) const
{
    XmlAttr::Set(element, "index", m_index);
    XmlAttr::Set(element, "description", m_description);
}

void Controller::LoadXml(const wxXmlNode* element)
{
    XmlAttr::Get(element, "index", m_index);
    XmlAttr::Get(element, "description", m_description);
}

ControllerGeneric::ControllerGeneric(const wxString& type, int loop, const wxString& description)
    : Controller(loop, description)
{
    // Assigned in the body because an initialiser list cannot name a base class's member; it
    // replaces "Base".
    m_type = type;
}

void ControllerGeneric::SaveXml(wxXmlNode* element) const
{
    Controller::SaveXml(element);
    XmlAttr::Set(element, "type", m_type);
}

void ControllerGeneric::LoadXml(const wxXmlNode* element)
{
    Controller::LoadXml(element);
    // An element without "type" keeps the constructor's text.
    XmlAttr::Get(element, "type", m_type);
}

bool ControllerGeneric::OnPropertyChanged(const wxString& name, const wxVariant& value)
{
    // The || stops at the first name that matches, so one call changes at most one field.
    return ApplyPropertyValue(name, "controllerindex", value, m_index) ||
           ApplyPropertyValue(name, "controllerdescription", value, m_description);
}
