// The process-case viewer's behaviour: showing a case, following the included
// models, and saving, loading and deleting cases through the loop.
#include "views/ui/CaseIDViewer.h"

#include "views/LoopSetupAnalysis.h"

#include "controller/ControllerMPC.h"
#include "controller/LoopTypes.h"
#include "views/ui/ModelPanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Runs the dialog around one working copy of a process case, record_, filled from the loop on
// opening and again when a saved case is loaded. Showing pushes that copy into the controls and
// model pages; saving first pulls the edits back into it and then hands it to the loop. The rates,
// horizon and process type come from the loop itself, not from the copy. savedIds_ holds the
// stored case numbers and drives the list of saved cases and the buttons beside it.
const wxWindowID CaseIDViewer::ID_TEXTCTRL1 = wxNewId();
const wxWindowID CaseIDViewer::ID_STATICTEXT18 = wxNewId();
const wxWindowID CaseIDViewer::ID_CHECKBOX1 = wxNewId();
const std::array<wxWindowID, 5> CaseIDViewer::ID_EXT_CHECKBOXES{wxNewId(), wxNewId(), wxNewId(), wxNewId(),
                                                                wxNewId()};
const wxWindowID CaseIDViewer::ID_NOTEBOOK1 = wxNewId();
const wxWindowID CaseIDViewer::ID_BUTTON1 = wxNewId();
const wxWindowID CaseIDViewer::ID_TEXTCTRL10 = wxNewId();
const wxWindowID CaseIDViewer::ID_BUTTON2 = wxNewId();
const wxWindowID CaseIDViewer::ID_CHOICE1 = wxNewId();
const wxWindowID CaseIDViewer::ID_BUTTON3 = wxNewId();
const wxWindowID CaseIDViewer::ID_BUTTON4 = wxNewId();
const wxWindowID CaseIDViewer::ID_CHOICE2 = wxNewId();

// The order matters: the controls must exist before anything fills them, and the model pages
// before ShowCurrentCase writes to them. The position comes last because it uses the size that Fit
// has set.
CaseIDViewer::CaseIDViewer(wxWindow* parent, wxWindowID, ControllerMPC& loop)
    : wxDialog(parent, wxID_ANY, CaseViewerTitle(loop.GetIndex(), loop.GetDescription())), loop_(loop)
{
    BuildControls();
    BindEvents();

    wxArrayString targets;
    for (int id = ProcessCase::firstCaseId; id <= ProcessCase::lastCaseId; ++id)
        targets.Add(wxString::Format("%d", id));
    targetId_->Append(targets);
    // The entries run without gaps from the first case number, so OnSaveAsId can turn a selection
    // index back into a number by adding 1.
    targetId_->SetSelection(0);

    savedIds_ = SavedCaseIds(loop_.GetCaseIds());
    RefreshSavedIds();

    const auto& pages = CaseModelPages();
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        // Every page is made as a child of the notebook, but only the main one is added as a tab.
        // The others stay hidden until UpdateModelPages adds them.
        pages_[i] = new ModelPanel(notebook_, wxID_ANY, pages[i].name);
        if (i == 0)
            notebook_->AddPage(pages_[i], _("Main"));
        else
            pages_[i]->Hide();
    }
    Fit();

    if (std::optional<ProcessCase> running = loop_.LoadCaseCopy(0))
        record_ = *running;
    ShowCurrentCase();
    RestorePosition();
}

CaseIDViewer::~CaseIDViewer()
{
    StorePosition();
    // Detached pages are still the notebook's children and go with it.
}

// Sets the check boxes before it calls UpdateModelPages, which reads the included models from the
// boxes and not from record_.
void CaseIDViewer::ShowCurrentCase()
{
    description_->ChangeValue(record_.description);
    caseNumber_->SetLabel(CaseNumberText(shownCase_));
    updateRate_->SetLabel(FormatFixed(loop_.GetUpdateInterval(), 2));
    processType_->SetLabel(ProcessTypeText(loop_.GetProcessType()));
    horizon_->SetLabel(wxString::Format("%d", loop_.GetPredictionHorizon()));
    // The process type has no minimum width, so its cell is laid out again for the new text.
    basicGrid_->Layout();
    laguerrePole_->SetLabel(FormatFixed(loop_.GetLaguerrePole(), 2));
    controlRate_->SetLabel(FormatFixed(loop_.GetControlRate(), 1));
    scalingRate_->SetLabel(FormatFixed(loop_.GetNormRate(), 1));
    distGainFactor_->SetLabel(FormatFixed(record_.distGainFactor, 2));

    // Setting a box from code sends no check box event, so the tabs are updated by the explicit
    // call below.
    distBox_->SetValue(record_.distEnabled);
    for (std::size_t i = 0; i < extBoxes_.size(); ++i)
        extBoxes_[i]->SetValue(record_.extEnabled[i]);

    // Fills all pages, also those of models not included, so that ticking a box later shows a page
    // that already has its values.
    const auto& pages = CaseModelPages();
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        const CaseModelValues v = CaseModelValuesOf(record_, i);
        ShowModel(pages_[i], pages[i].kind, v.delta, v.deltaPv, v.deadTime, v.tau, v.duration, v.updates, v.gain);
    }
    UpdateModelPages();
    // The old analysis was made for what was shown before.
    advice_->Clear();
}

void CaseIDViewer::ShowModel(ModelPanel* page, int kind, double delta, double deltaPv, double deadTime, double tau,
                             double duration, unsigned updates, double gain)
{
    // A model whose responses cannot be computed gets two flat zero curves.
    std::vector<double> modelCurve;
    std::vector<double> estimateCurve;
    loop_.CalcCaseStepResponses(kind, record_, modelCurve, estimateCurve);
    page->SetValues(delta, deltaPv, deadTime, tau, duration, updates, gain, modelCurve, estimateCurve);
}

// Removes every tab after the main one and adds back the included ones in page order. The selected
// page is remembered by its window, since its index can change: if the second of three tabs goes,
// the third moves from index 2 to 1. If the selected page itself goes, the main page is selected.
void CaseIDViewer::UpdateModelPages()
{
    notebook_->Freeze();
    const int selected = notebook_->GetSelection();
    wxWindow* remembered = selected == wxNOT_FOUND ? nullptr : notebook_->GetPage(static_cast<size_t>(selected));
    while (notebook_->GetPageCount() > 1)
    {
        wxWindow* page = notebook_->GetPage(1);
        // RemovePage only detaches the window, where DeletePage would destroy it and leave a
        // dangling pointer in pages_. The index stays 1 because the remaining tabs move down.
        notebook_->RemovePage(1);
        page->Hide();
    }
    const std::array<bool, 6> flags{distBox_->GetValue(),     extBoxes_[0]->GetValue(), extBoxes_[1]->GetValue(),
                                    extBoxes_[2]->GetValue(), extBoxes_[3]->GetValue(), extBoxes_[4]->GetValue()};
    const auto& pages = CaseModelPages();
    int reselect = 0;
    for (std::size_t i = 1; i < pages.size(); ++i)
    {
        if (!IsCaseModelIncluded(flags, i))
            continue;
        // GTK never shows a page whose window is hidden.
        pages_[i]->Show();
        notebook_->AddPage(pages_[i], pages[i].tab, false);
        if (pages_[i] == remembered)
            reselect = static_cast<int>(notebook_->GetPageCount()) - 1;
    }
    // Unlike SetSelection, this sends no page change events.
    notebook_->ChangeSelection(static_cast<size_t>(reselect));
    notebook_->Thaw();
}

void CaseIDViewer::OnIncludeModel(wxCommandEvent&)
{
    UpdateModelPages();
}

void CaseIDViewer::OnGenerateAnalysis(wxCommandEvent&)
{
    // Judged against the case the viewer shows (its own copy), never the
    // loop's live record.
    advice_->SetValue(LoopSetupAnalysisText(LoopSetupInputs::FromLoop(loop_, record_)));
    // Puts the caret at the start, so a long analysis is read from its top.
    advice_->SetInsertionPoint(0);
}

// Keeps the selection by its text, read before Clear drops it, because positions shift. With 2, 5,
// 9 listed and 9 selected, removing 5 moves 9 from index 2 to 1. When the selected number is gone,
// the first entry is taken; with an empty list both buttons are disabled.
void CaseIDViewer::RefreshSavedIds()
{
    const wxString previous = savedChoice_->GetStringSelection();
    savedChoice_->Clear();
    const bool any = !savedIds_.Ids().empty();
    if (any)
    {
        wxArrayString entries;
        for (int id : savedIds_.Ids())
            entries.Add(wxString::Format("%d", id));
        savedChoice_->Append(entries);
        const int at = savedChoice_->FindString(previous, true);
        savedChoice_->SetSelection(at == wxNOT_FOUND ? 0 : at);
    }
    edit_->Enable(any);
    delete_->Enable(any);
    bottomRow_->Layout();
}

int CaseIDViewer::GetSelectedId() const
{
    // The callers take a negative number as nothing selected and return without a message.
    if (savedChoice_->IsEmpty())
        return -1;
    return ParseCaseId(savedChoice_->GetStringSelection());
}

// The reverse of ShowCurrentCase for the editable parts. It writes to record_ at once, so the
// edits stay in the copy even when the save that follows is cancelled.
void CaseIDViewer::ReadEditsIntoCase()
{
    record_.description = description_->GetValue();
    for (std::size_t i = 0; i < pages_.size(); ++i)
        StoreCaseModelEdits(record_, i, pages_[i]->GetFieldValues());
    record_.distEnabled = distBox_->GetValue();
    for (std::size_t i = 0; i < extBoxes_.size(); ++i)
        record_.extEnabled[i] = extBoxes_[i]->GetValue();
}

void CaseIDViewer::OnSaveAsId(wxCommandEvent&)
{
    ReadEditsIntoCase();
    const int id = targetId_->GetSelection() + 1;
    // The loop asks before it replaces a stored case.
    if (!loop_.SaveCase(id, record_, true))
    {
        ShowWarning(_("Saving failed (or was cancelled)"), _("Save Case ID"));
        return;
    }
    wxMessageBox(_("Saved successfully"), _("Save Case ID"), wxOK | wxICON_INFORMATION, this);
    caseNumber_->SetLabel(wxString::Format("%d", id));
    if (savedIds_.Add(id))
        RefreshSavedIds();
}

void CaseIDViewer::OnEditId(wxCommandEvent&)
{
    const int id = GetSelectedId();
    if (id < 0)
        return;
    shownCase_ = id;
    // A case the file no longer holds leaves the shown one; the loop logs it.
    if (std::optional<ProcessCase> stored = loop_.LoadCaseCopy(id))
        record_ = *stored;
    // Rewrites the fields from record_, so edits that were not saved are dropped.
    ShowCurrentCase();
}

void CaseIDViewer::OnDeleteId(wxCommandEvent&)
{
    const int id = GetSelectedId();
    if (id < 0)
        return;
    // A stored case goes for good: asked first, as deleting a loop is.
    if (wxMessageBox(wxString::Format(_("Do you really want to delete case ID %d of loop %d from the disk?"), id,
                                      loop_.GetIndex()),
                     _("Delete Case ID"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION | wxCENTRE, this)
        != wxYES)
        return;
    // The list follows the file: a case stays listed until it is gone from
    // it. A case already gone is simply dropped from the list.
    const bool deleted = loop_.Command(CommandDeleteCase, id);
    // A failed command can mean that the file was not written or that the case was already gone.
    // The numbers are read afresh from the loop to tell the two apart, since savedIds_ still lists
    // the case here.
    if (!deleted && SavedCaseIds(loop_.GetCaseIds()).Contains(id))
    {
        ShowWarning(wxString::Format(_("Case ID %d could not be deleted: the process cases file could not be "
                                       "written."),
                                     id),
                    _("Delete Case ID"));
        return;
    }
    savedIds_.Remove(id);
    RefreshSavedIds();
    // What is on screen stays, but it is no saved case any more.
    if (caseNumber_->GetLabel() == CaseNumberText(id))
    {
        shownCase_ = 0;
        caseNumber_->SetLabel(CaseNumberText(0));
    }
    wxMessageBox(wxString::Format(_("Case ID %d was deleted."), id), _("Delete Case ID"), wxOK | wxICON_INFORMATION,
                 this);
}

void CaseIDViewer::ShowWarning(const wxString& text, const wxString& caption)
{
    wxMessageBox(text, caption, wxOK | wxICON_WARNING, this);
}
