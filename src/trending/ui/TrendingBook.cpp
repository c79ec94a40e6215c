// The trending book: its pages, their properties and the "TrendingBook" element.
#include "trending/ui/TrendingBook.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "core/XmlValues.h"
#include "trending/TrendingHost.h"
#include "trending/ui/TrendingPanel.h"

#include <wx/log.h>
#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

TrendingBook::TrendingBook(wxWindow* parent, TrendingHost& host, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxSimplebook(parent, id, pos, size, style), host_(host)
{
    // Page changes reach the property grid through this handler, so code that selects a page need
    // not refresh the grid itself.
    Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &TrendingBook::OnPageChanged, this);
}

TrendingBook::~TrendingBook()
{
    // Must come before the pages are deleted, because the logs are made from their traces. After
    // DiscardAutoLogs it is skipped, or the logs just deleted would be written again.
    if (!logsDiscarded_ && ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::SaveOnExit))
        WriteAutoLogs();
    // The pages go now, while the host they reach is certainly alive.
    DeleteAllPages();
    wxLogDebug("Destructor TrendingBook");
}

TrendingPanel* TrendingBook::AddLoopPage(const wxString& label, ControllerMPC* loop)
{
    auto* page = new TrendingPanel(this, host_, label, wxID_ANY, loop);
    AddPage(page, label, false);
    return page;
}

void TrendingBook::DeleteLoopPage(const wxString& label)
{
    TrendingPanel* page = FindPageByLabel(label);
    if (page == nullptr)
        return;
    // Checked before the deletion, while the page is still the selected one; otherwise the grid
    // would go on showing properties of a page that is gone.
    if (page == GetPageOnView())
        ClearGrid();
    // FindPage cannot fail here: the page was just found in this book.
    DeletePage(std::size_t(FindPage(page)));
}

TrendingPanel* TrendingBook::FindPageByLabel(const wxString& label) const
{
    // Compares the book's page texts, not the labels the panels hold themselves. The two must
    // change together, as RenamePage does, or searches and automatic logs would use different
    // names.
    for (std::size_t i = 0; i < GetPageCount(); ++i)
        if (GetPageText(i) == label)
            return GetTrendingPage(i);
    return nullptr;
}

void TrendingBook::RenamePage(const wxString& oldLabel, const wxString& newLabel)
{
    if (TrendingPanel* page = FindPageByLabel(oldLabel)) {
        SetPageText(std::size_t(FindPage(page)), newLabel);
        // The page finds its loop by its label from the next pass on.
        page->SetPageLabel(newLabel);
    }
}

int TrendingBook::SelectPage(wxWindow* page)
{
    const int position = FindPage(page);
    // The test comes before the cast: -1 as a std::size_t would be a huge position.
    if (position != wxNOT_FOUND)
        SetSelection(std::size_t(position));
    return position;
}

TrendingPanel* TrendingBook::GetTrendingPage(std::size_t position) const
{
    // A position past the end and a window of another type both give null, so callers need only
    // one check.
    return position < GetPageCount() ? dynamic_cast<TrendingPanel*>(GetPage(position)) : nullptr;
}

TrendingPanel* TrendingBook::GetPageOnView() const
{
    const int shown = GetSelection();
    // An empty book has no selection, so this gives null.
    return shown == wxNOT_FOUND ? nullptr : GetTrendingPage(std::size_t(shown));
}

void TrendingBook::ClearGrid()
{
    if (wxPropertyGrid* grid = host_.GetTrendingGrid())
        grid->Clear();
}

void TrendingBook::ShowPageProperties()
{
    // With no page on view the grid is emptied, so that it cannot keep the properties of an
    // earlier page.
    if (TrendingPanel* page = GetPageOnView())
        page->ShowProperties();
    else
        ClearGrid();
}

bool TrendingBook::SetPageProperty(const wxString& name, const wxVariant& value)
{
    TrendingPanel* page = GetPageOnView();
    return page != nullptr && page->ApplyProperty(name, value);
}

bool TrendingBook::ValidatePageProperty(const wxString&, const wxVariant&) const
{
    return true;
}

bool TrendingBook::ClampPlotRange(const wxString& label, const wxString& tag, double lo, double hi)
{
    TrendingPanel* page = FindPageByLabel(label);
    return page != nullptr && page->ClampPlotRange(tag, lo, hi);
}

void TrendingBook::OnPageChanged(wxBookCtrlEvent& event)
{
    // Skip lets other handlers of the event run too.
    event.Skip();
    ShowPageProperties();
}

void TrendingBook::SaveXml(wxXmlNode* parent) const
{
    // Written even for a book without pages; only the inner "Trendings" element is left out then.
    // AddChild hands each node to the tree, which frees it.
    auto* book = new wxXmlNode(wxXML_ELEMENT_NODE, "TrendingBook");
    parent->AddChild(book);
    if (GetPageCount() == 0)
        return;
    auto* trendings = new wxXmlNode(wxXML_ELEMENT_NODE, "Trendings");
    book->AddChild(trendings);
    for (std::size_t i = 0; i < GetPageCount(); ++i)
        if (const TrendingPanel* page = GetTrendingPage(i))
            page->SaveXml(trendings);
}

void TrendingBook::LoadXml(const wxXmlNode* element)
{
    // Old pages go even when the element turns out to hold none, so a load replaces the pages and
    // never merges with them.
    DeleteAllPages();
    for (const wxXmlNode* trendings = element->GetChildren(); trendings; trendings = trendings->GetNext()) {
        // Skips text and comment nodes as well as elements of other names.
        if (trendings->GetType() != wxXML_ELEMENT_NODE || trendings->GetName() != "Trendings")
            continue;
        for (const wxXmlNode* trending = trendings->GetChildren(); trending; trending = trending->GetNext()) {
            if (trending->GetType() != wxXML_ELEMENT_NODE || trending->GetName() != "Trending")
                continue;
            const wxString label = XmlAttr::GetText(trending, "label");
            auto* page = new TrendingPanel(this, host_, label);
            // The page reads its traces and properties before it joins the book, so it is already
            // filled when it can first be shown.
            page->LoadXml(trending);
            AddPage(page, label, false);
        }
    }
    // Guarded because an empty book has no position 0 to select.
    if (GetPageCount() > 0)
        SetSelection(0);
    // Comes last: a log's name needs the page's label, and its columns are matched with the tags
    // of the traces just loaded. Any earlier, no page could find its log.
    if (ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::LoadOnStartup))
        ImportAutoLogs();
}
