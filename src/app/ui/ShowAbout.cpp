// Filling the About box for the running program.
#include "app/AboutTexts.h"
#include "app/MakerInfo.h"
#include "app/ui/About.h"
#include "core/AppContext.h"
#include "scripting/ScriptingBase.h"

#include <wx/datetime.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

// Accepts a null engine: each use of the pointer below is guarded, so the box can still be filled
// with fallback words.
void FillAbout(About& about, const ScriptingBase* engine)
{
    about.SetVersionAndCopyright(AboutTitle(), AboutCopyright(wxDateTime::GetCurrentYear()));
    about.SetCompanyLink(maker.name, maker.site);
    about.SetMailLink(maker.mail, wxString("mailto:") + maker.mail);
    about.Tree()->AppendItem(about.Developers(), maker.developers);
    about.Tree()->AppendItem(about.Designers(), maker.designers);

    // An engine that failed to start still names itself and its notice.
    const wxString engineName = engine ? engine->GetName() : wxString(_("Scripting"));
    const wxString engineVersion = engine ? engine->GetVersion() : wxString(_("none"));
    // The same engineName goes to the version list and to the notices, so both parts of the box
    // call the engine alike.
    for (const wxString& entry : LibraryVersions(engineName, engineVersion, wxGetLibraryVersionInfo()))
        about.Tree()->AppendItem(about.Libraries(), entry);
    for (const LibraryNotice& notice : LibraryNotices(engineName, engine ? engine->GetLegalText() : wxString(),
                                                         wxGetLibraryVersionInfo()))
        about.AddCopyrightNotice(notice.title, notice.text);
    // Sizing comes after all texts are in and centring comes last, because Centre works from the
    // size that Fit has just set.
    about.Layout();
    about.Fit();
    about.Centre(wxBOTH);
}

void ShowAbout(wxWindow* parent)
{
    About about(parent);
    // Filled before ShowModal, which returns only when the box is closed.
    FillAbout(about, AppContext::Get()->GetScripting());
    about.ShowModal();
}
