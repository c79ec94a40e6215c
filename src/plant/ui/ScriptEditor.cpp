/*
 * Puts a script into a styled text control and lets the scripting engine judge it. The constructor
 * builds the controls, sets them up for the engine and binds the handlers; the caller then passes
 * the script to SetText() and fetches the result with GetText(). The control's save point is the
 * single record of whether the text changed: SetText() sets it, and both OK and closing consult
 * it. "Check syntax" and OK share Compiles(), and all the closing handlers end in Finish().
 */
#include "plant/ui/ScriptEditor.h"

#include "scripting/ScriptingBase.h"
#include "scripting/ui/ScriptEditorLanguage.h"
#include "widgets/WindowGeometry.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>

namespace
{

// Ids are drawn at start-up, so they can differ between runs and must not be stored.
const int idEditor = wxNewId();
const int idLoadTemplate = wxNewId();
const int idCheckSyntax = wxNewId();

const char* const geometryKey = "ScriptEditor";

} // namespace

ScriptEditor::ScriptEditor(wxWindow* parent, wxWindowID id, ScriptingBase& engine)
    : wxDialog(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER,
               "id"),
      engine_(engine)
{
    // Must come first: it creates the editor and the buttons that the following lines use.
    BuildLayout();
    SetTitle(wxString::Format(_("%s script editor, version %s"), engine_.GetName(), engine_.GetVersion()));
    SetUpEditor();
    templateButton_->Enable(!engine_.GetTemplate().empty());
    // Without a restored rectangle the size fitted in BuildLayout() stays, and only the controls
    // are laid out again.
    if (!RestoreWindowRect(*this, geometryKey))
        Layout();

    templateButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadTemplate(); });
    checkButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CheckSyntax(); });
    // These handlers do not call Skip(), so wxDialog's own handling of OK, Cancel and closing does
    // not run as well.
    Bind(wxEVT_BUTTON, &ScriptEditor::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &ScriptEditor::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &ScriptEditor::OnClose, this);
}

ScriptEditor::~ScriptEditor()
{
    // The wxDialog base is destroyed after this body, so the window still has its position and
    // size here.
    StoreWindowRect(*this, geometryKey);
}

void ScriptEditor::BuildLayout()
{
    editor_ = new wxStyledTextCtrl(this, idEditor, wxDefaultPosition, wxDefaultSize, 0, "ID_EDITOR1");
    editor_->SetMinSize(wxSize(480, 360));
    templateButton_ = new wxButton(this, idLoadTemplate, _("Load template"), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "ID_BUTTON1");
    checkButton_ = new wxButton(this, idCheckSyntax, _("Check syntax"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "ID_BUTTON2");
    auto* standard = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    standard->AddButton(ok);
    standard->AddButton(new wxButton(this, wxID_CANCEL));
    standard->Realize();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(templateButton_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    buttons->Add(checkButton_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    buttons->AddStretchSpacer(1);
    buttons->Add(standard, 0, wxEXPAND);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    // Only the editor has a proportion above 0, so it takes all the extra height when the dialog
    // grows.
    outer->Add(editor_, 1, wxALL | wxEXPAND, 5);
    outer->Add(buttons, 0, wxALL | wxEXPAND, 5);
    // Also makes the fitted size the minimum size of the dialog, so the editor's 480 by 360 limits
    // how far the user can shrink it.
    SetSizerAndFit(outer);
}

void ScriptEditor::SetUpEditor()
{
    editor_->SetMarginWidth(0, 50);
    editor_->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    editor_->StyleSetForeground(0, *wxBLACK);
    editor_->StyleSetBackground(0, *wxWHITE);
    editor_->SetWrapMode(wxSTC_WRAP_NONE);
    const ScriptEditorLanguage& language = ScriptEditorLanguage::Of(engine_);
    editor_->SetLexer(language.GetLexer());
    // Decides what the Enter key inserts; line ends already in a text are not converted.
    editor_->SetEOLMode(wxSTC_EOL_LF);
    const wxFont font(wxFontInfo(FromDIP(12)).Family(wxFONTFAMILY_MODERN));
    language.SetStyles(editor_, font);
    language.SetKeywords(editor_);
}

void ScriptEditor::SetText(const wxString& text)
{
    editor_->SetText(text);
    // Without this, Undo could take the user back to the text from before the call.
    editor_->EmptyUndoBuffer();
    editor_->SetSavePoint();
}

wxString ScriptEditor::GetText() const
{
    return editor_->GetText();
}

bool ScriptEditor::IsModified() const
{
    return editor_->GetModify();
}

void ScriptEditor::LoadTemplate()
{
    if (!editor_->GetText().empty()
        && wxMessageBox(_("The existing code will be overwritten, are you sure?"), _("Overwrite confirmation"),
                        wxYES_NO, this)
               != wxYES)
        return;
    // Unlike SetText() above, this keeps the undo history and the save point. The template
    // therefore counts as a change, and Undo brings the old code back.
    editor_->SetText(engine_.GetTemplate());
}

bool ScriptEditor::Compiles(const wxString& text)
{
    // The handle belongs to the caller: it is unloaded from the engine first and deleted
    // afterwards. A null handle means that the text failed to load, and there is nothing to
    // release.
    ScriptingHandle* handle = engine_.Load(text);
    if (handle == nullptr)
        return false;
    engine_.Unload(handle);
    delete handle;
    return true;
}

void ScriptEditor::CheckSyntax()
{
    const wxString text = editor_->GetText();
    // Empty text never reaches the engine, neither here nor in OnOk().
    if (text.empty())
    {
        wxMessageBox(_("Empty scripts are always correct"), _("Check results"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    if (Compiles(text))
    {
        wxMessageBox(_("The script was loaded successfully"), _("Check results"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    wxString message = _("The script failed to load");
    if (!engine_.GetLastError().empty())
        message << "\n\n" << engine_.GetLastError();
    wxMessageBox(message, _("Check results"), wxOK | wxICON_EXCLAMATION, this);
}

void ScriptEditor::OnOk(wxCommandEvent&)
{
    const wxString text = editor_->GetText();
    // The tests run from cheap to costly, so unchanged or empty text is not compiled. A failure
    // only informs the user; the dialog still closes with OK.
    if (IsModified() && !text.empty() && !Compiles(text))
        wxMessageBox(_("The script does not compile. It is kept with the loop, but it does not run until it is "
                       "corrected."),
                     _("Script kept"), wxOK | wxICON_EXCLAMATION, this);
    Finish(wxID_OK);
}

void ScriptEditor::Finish(int code)
{
    // Shown modeless (tests), the dialog only hides: keep its answer all the same.
    SetReturnCode(code);
    EndDialog(code);
}

bool ScriptEditor::MayDiscardChanges()
{
    // The question appears only for changed text, as || stops at the first true operand.
    return !IsModified()
           || wxMessageBox(_("The script was changed. Close the editor without keeping the changes?"),
                           _("Discard changes"), wxYES_NO | wxICON_QUESTION, this)
                  == wxYES;
}

void ScriptEditor::OnCancel(wxCommandEvent&)
{
    if (MayDiscardChanges())
        Finish(wxID_CANCEL);
}

void ScriptEditor::OnClose(wxCloseEvent& event)
{
    // When the close cannot be vetoed, no question is asked, because the answer could not keep the
    // dialog open.
    if (event.CanVeto() && !MayDiscardChanges())
    {
        event.Veto();
        return;
    }
    Finish(wxID_CANCEL);
}
