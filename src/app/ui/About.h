#pragma once

#include <wx/dialog.h>
#include <wx/treebase.h>

class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxNotebook;
class wxShowEvent;
class wxStaticText;
class wxTreeCtrl;

// The About box: the program's title and copyright, links to the maker's
// site and mail address, a tree of people, library versions and the host
// system, and one notice page per library. ShowAbout fills and shows it.
class About : public wxDialog
{
public:
    About(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
          const wxSize& size = wxDefaultSize);

    void SetVersionAndCopyright(const wxString& title, const wxString& copyright);
    void AddCopyrightNotice(const wxString& pageTitle, const wxString& text);
    // Sets a link's text, target and tooltip.
    void SetCompanyLink(const wxString& text, const wxString& url);
    void SetMailLink(const wxString& text, const wxString& url);

    // The category nodes entries are added under.
    wxTreeCtrl* Tree() const { return tree_; }
    wxTreeItemId Developers() const { return developers_; }
    wxTreeItemId Designers() const { return designers_; }
    wxTreeItemId Libraries() const { return libraries_; }
    wxTreeItemId HostSystem() const { return hostSystem_; }
    wxNotebook* Notices() const { return notices_; }

private:
    void OnHyperlinkClick(wxHyperlinkEvent& event);
    void OnShow(wxShowEvent& event);

    wxStaticText* title_ = nullptr;
    wxStaticText* copyright_ = nullptr;
    wxHyperlinkCtrl* company_ = nullptr;
    wxHyperlinkCtrl* mail_ = nullptr;
    wxTreeCtrl* tree_ = nullptr;
    wxNotebook* notices_ = nullptr;
    wxTreeItemId root_, developers_, designers_, libraries_, hostSystem_;
};

class ScriptingBase;

// Puts the program's title, maker, people, library versions and notices
// into the box; `engine` is the installed scripting engine (may be null).
void FillAbout(About& about, const ScriptingBase* engine);

// The Help menu's "About...": builds, fills and shows the box modally.
void ShowAbout(wxWindow* parent);
