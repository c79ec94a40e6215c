/*
 * Ties an application's value store to its book of pages and passes loading, saving and clearing
 * on to those pages. The book is a window and may go first, in which case it resets the pointer
 * kept here; otherwise the destructor destroys it before the store. Loading ends with a binding
 * step once the pages are filled.
 */
#include "app/ui/Application.h"

#include "app/ui/ApplicationBook.h"
#include "app/ui/NotesTextCtrl.h"
#include "connectivity/ui/OPCPanel.h"
#include "core/Filter.h"
#include "plant/ui/PlantPanel.h"
#include "trending/ui/TrendingBook.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

// The store is made before the book, whose pages can ask for it through GetFilter while they are
// built. book_ itself stays null until the book's constructor returns.
Application::Application(wxWindow* parent, const ServerData& server)
    : filter_(std::make_unique<Filter>())
{
    book_ = new ApplicationBook(parent, wxID_ANY, this, server);
}

Application::~Application()
{
    // A book still alive (its pane was never docked) must not reach back here.
    if (book_)
        book_->Destroy();
    // Comes after the book, whose pages reach the store through this object.
    filter_.reset();
    wxLogDebug("Destructor Application");
}

wxString Application::GetName() const
{
    std::lock_guard<std::mutex> lock(nameMutex_);
    // A copy of its own: the caller's thread shares no buffer with ours.
    return wxString(name_.wc_str());
}

void Application::SetName(const wxString& name)
{
    std::lock_guard<std::mutex> lock(nameMutex_);
    name_ = wxString(name.wc_str());
}

void Application::Clear()
{
    // A book closed with its pane has taken its loops and connection along.
    if (!book_)
        return;
    book_->GetOpcPage()->Disconnect();
    book_->GetPlantPanel()->Clear();
}

void Application::SaveToXml(wxXmlNode* parent, const wxString& name) const
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "Application");
    element->AddAttribute("name", name);
    // The parent node owns the element from here on; the pages then add their own elements to it.
    parent->AddChild(element);
    book_->GetPlantPanel()->SaveXml(element);
    book_->GetTrendingPage()->SaveXml(element);
    book_->GetOpcPage()->SaveXml(element);
    book_->GetNotes()->SaveToXml(element);
}

void Application::LoadFromXml(const wxXmlNode* application)
{
    for (const wxXmlNode* child = application->GetChildren(); child; child = child->GetNext())
    {
        // Skips text nodes, such as the white space between elements. Elements may come in any
        // order, and one with an unknown name is ignored.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& name = child->GetName();
        if (name == "Plant")
            book_->GetPlantPanel()->LoadXml(child);
        else if (name == "TrendingBook")
            book_->GetTrendingPage()->LoadXml(child);
        else if (name == "Opc")
            book_->GetOpcPage()->LoadXml(child);
        else if (name == "Notes")
            book_->GetNotes()->LoadFromXml(child);
    }
    // Only now are all loops there to take their tags' ranges.
    book_->GetOpcPage()->BindLoops();
    book_->BindTrendingPages();
    book_->SelectPage(book_->GetPlantPanel());
}

bool Application::ValidateProperty(const wxString& name, const wxVariant& value) const
{
    // A refusal by the trending page settles it: the loop is then not asked.
    return book_->GetTrendingPage()->ValidatePageProperty(name, value)
           && book_->GetPlantPanel()->ValidateLoopProperty(name, value);
}
