#pragma once

#include <wx/dialog.h>

class ScriptingBase;
class wxStyledTextCtrl;

// The modal dialog in which the user edits one loop's script, built for the
// installed engine: its title names the engine, its text control colours
// the engine's language, it can insert the engine's template and test
// whether the text compiles. It never runs a script. It keeps its place and
// size in the settings ("ScriptEditor"), however it was closed.
//
// It never loses the user's text silently: closing it with changes asks
// first, and confirming a text that does not compile says so and keeps it.
class ScriptEditor : public wxDialog
{
public:
    ScriptEditor(wxWindow* parent, wxWindowID id, ScriptingBase& engine);
    ~ScriptEditor() override;

    // Replaces the whole text; the text counts as unmodified afterwards.
    void SetText(const wxString& text);
    wxString GetText() const;
    bool IsModified() const;

    void LoadTemplate();
    void CheckSyntax();

private:
    void BuildLayout();
    void SetUpEditor();
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void Finish(int code);
    // True when the text may be dropped: unchanged, or the user agrees.
    bool MayDiscardChanges();
    // Compiles the text once and releases it; true when it compiled.
    bool Compiles(const wxString& text);

    ScriptingBase& engine_;
    wxStyledTextCtrl* editor_ = nullptr;
    wxButton* templateButton_ = nullptr;
    wxButton* checkButton_ = nullptr;
};
