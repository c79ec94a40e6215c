/*
 * Builds the About dialog with placeholder labels and links, which the setters replace before the
 * box is shown. The constructor also makes the tree's category items, so that entries can be
 * appended under them from outside; of these it fills only the host system's itself. Labels,
 * entries and notice pages therefore change after the window was fitted, and the show handler
 * makes up for that by expanding the tree and laying the sizers out again.
 */
#include "app/ui/About.h"

#include "app/AboutTexts.h"
#include "core/DefaultHandler.h"
#include "widgets/ThemeSetting.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

namespace
{
// Reserved once at static initialisation and shared by every About box. idCompany and idMail also
// limit the hyperlink handler to those two controls.
const int idPicture = wxNewId();
const int idTitle = wxNewId();
const int idCopyright = wxNewId();
const int idCompany = wxNewId();
const int idMail = wxNewId();
const int idTree = wxNewId();
const int idNoticesLabel = wxNewId();
const int idNotices = wxNewId();

// The family gives the toolkit something to choose by where the named face is not installed.
wxFont SwissFont(int points, wxFontWeight weight = wxFONTWEIGHT_NORMAL)
{
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Weight(weight));
}

// The desktop's information icon at the picture's size; a theme that has it
// only smaller gets it scaled, so it fills its place instead of a corner.
wxBitmap InformationPicture(wxSize size)
{
    wxBitmap icon = wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX);
    // An invalid bitmap must not be measured or converted, so IsOk comes first; it is returned as
    // it is, and the control still keeps the size the constructor gives it.
    if (icon.IsOk() && icon.GetSize() != size)
        icon = wxBitmap(icon.ConvertToImage().Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
    return icon;
}

wxHyperlinkCtrl* Link(wxWindow* parent, int id, const wxString& text, const char* name)
{
    // The address stays empty here; SetCompanyLink and SetMailLink supply it together with the
    // real text.
    auto* link = new wxHyperlinkCtrl(parent, id, text, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxHL_ALIGN_LEFT, name);
    link->SetFont(SwissFont(11, wxFONTWEIGHT_BOLD));
    return link;
}
}

About::About(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&)
    : wxDialog(parent, wxID_ANY, _("About Quorvel"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "wxID_ANY")
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxSize pictureSize(128, 128);
    row->Add(new wxStaticBitmap(this, idPicture, InformationPicture(pictureSize), wxDefaultPosition, pictureSize, 0,
                                "ID_STATICBITMAP1"),
             0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    auto* column = new wxBoxSizer(wxVERTICAL);
    title_ = new wxStaticText(this, idTitle, "Title", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL,
                              "ID_STATICTEXT1");
    title_->SetFont(SwissFont(16, wxFONTWEIGHT_BOLD));
    // Title, tree and notices share the column's height 1 : 6 : 4 as far as their minimum sizes
    // allow: 550 pixels for the three give 50, 300 and 200.
    column->Add(title_, 1, wxALL | wxEXPAND, 5);
    copyright_ = new wxStaticText(this, idCopyright, "Copyright", wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL, "ID_STATICTEXT2");
    copyright_->SetFont(SwissFont(11));
    column->Add(copyright_, 0, wxALL | wxEXPAND, 5);

    auto* links = new wxBoxSizer(wxHORIZONTAL);
    company_ = Link(this, idCompany, "Company", "ID_HYPERLINKCTRL1");
    links->Add(company_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Takes up the spare width, which pushes the two links to opposite ends of the line.
    links->AddStretchSpacer();
    mail_ = Link(this, idMail, "Mail", "ID_HYPERLINKCTRL2");
    links->Add(mail_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    column->Add(links, 0, wxALL | wxEXPAND, 5);
    // Only the normal colour is replaced, and the theme is asked just once, while the box is
    // built.
    if (ThemePrefersDark())
    {
        company_->SetNormalColour(wxColour(210, 130, 25));
        mail_->SetNormalColour(wxColour(210, 130, 25));
    }

    tree_ = new wxTreeCtrl(this, idTree, wxDefaultPosition, wxSize(FromDIP(460), FromDIP(200)),
                           wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_FULL_ROW_HIGHLIGHT,
                           wxDefaultValidator, "ID_TREECTRL1");
    column->Add(tree_, 6, wxALL | wxEXPAND, 5);
    auto* noticesLabel = new wxStaticText(this, idNoticesLabel, _("Copyright notices"), wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "ID_STATICTEXT3");
    noticesLabel->SetFont(SwissFont(11));
    column->Add(noticesLabel, 0, wxALL | wxEXPAND, 5);
    // The notebook has no pages yet when the dialog is fitted, so its height is given here; the
    // width comes from the sizer.
    notices_ = new wxNotebook(this, idNotices, wxDefaultPosition, wxSize(-1, FromDIP(150)), 0, "ID_NOTEBOOK1");
    column->Add(notices_, 4, wxALL | wxEXPAND, 5);
    row->Add(column, 1, wxALL | wxEXPAND, 5);
    main->Add(row, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    auto* buttons = new wxStdDialogButtonSizer();
    // The empty label makes the toolkit use its stock text for wxID_OK, and the dialog's default
    // handling of that id closes the box, so no handler is bound.
    auto* ok = new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "button");
    ok->SetDefault();
    buttons->AddButton(ok);
    // Has to follow AddButton: it arranges the buttons added so far in the platform's order.
    buttons->Realize();
    main->Add(buttons, 0, wxALL | wxEXPAND, 5);
    // Fits the window to the placeholder texts; OnShow later arranges the real ones inside this
    // size.
    SetSizerAndFit(main);

    // The hidden root is still needed as the parent of the four categories, which appear as
    // top-level entries.
    root_ = tree_->AddRoot("root");
    developers_ = tree_->AppendItem(root_, _("Developers"));
    designers_ = tree_->AppendItem(root_, _("Graphic designers"));
    libraries_ = tree_->AppendItem(root_, _("Library versions"));
    hostSystem_ = tree_->AppendItem(root_, _("Host system"));
    tree_->AppendItem(hostSystem_, wxGetHostName());
    tree_->AppendItem(hostSystem_, wxGetOsDescription());
    // A snapshot taken while the box is built; it does not follow later changes. The toolkit
    // reports -1 where it cannot tell, so the value is passed on signed.
    tree_->AppendItem(hostSystem_, FreeMemoryText(static_cast<long long>(wxGetFreeMemory().GetValue())));

    // Hyperlink events are command events and travel up from the control, so the dialog can catch
    // both links here.
    Bind(wxEVT_HYPERLINK, &About::OnHyperlinkClick, this, idCompany);
    Bind(wxEVT_HYPERLINK, &About::OnHyperlinkClick, this, idMail);
    Bind(wxEVT_SHOW, &About::OnShow, this);
}

// Does no layout of its own but leaves that to OnShow, so the texts belong in the box before it is
// shown.
void About::SetVersionAndCopyright(const wxString& title, const wxString& copyright)
{
    title_->SetLabel(title);
    copyright_->SetLabel(copyright);
}

void About::AddCopyrightNotice(const wxString& pageTitle, const wxString& text)
{
    // The notebook is the page's parent and deletes it. Every call adds a page, even when the
    // title is already there.
    auto* page = new wxTextCtrl(notices_, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP, wxDefaultValidator, "text");
    notices_->AddPage(page, pageTitle, false);
}

void About::SetCompanyLink(const wxString& text, const wxString& url)
{
    company_->SetLabel(text);
    company_->SetURL(url);
    // Shows where the link leads, which its text need not tell.
    company_->SetToolTip(url);
}

void About::SetMailLink(const wxString& text, const wxString& url)
{
    mail_->SetLabel(text);
    mail_->SetURL(url);
    mail_->SetToolTip(url);
}

void About::OnHyperlinkClick(wxHyperlinkEvent& event)
{
    // The link opens its address itself, but only where the desktop has a
    // program for it; otherwise nothing would happen without a sign.
    if (HasDefaultHandler(event.GetURL()))
        event.Skip();
    else
        wxBell();
}

void About::OnShow(wxShowEvent& event)
{
    if (event.IsShown())
    {
        // Entries are added after the constructor, so expanding waits until now to reach them all.
        // The event also comes when the box is hidden, hence the test.
        tree_->ExpandAll();
        Layout();
    }
    // Lets the toolkit's own handling of the event run as well.
    event.Skip();
}
