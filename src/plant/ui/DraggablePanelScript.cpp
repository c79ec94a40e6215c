/*
 * Lets the user edit the script of this block's model-predictive loop in a modal editor. The
 * editor works with the program's scripting engine, so without a ready engine a message appears
 * instead. Changed text that the user accepts goes into the loop's controller first, and a change
 * event then tells the diagram.
 */
#include "plant/ui/DraggablePanel.h"

#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "plant/ui/DiagramEvents.h"
#include "plant/ui/ScriptEditor.h"
#include "scripting/ScriptingBase.h"
#include "widgets/WindowGeometry.h"

#include <wx/msgdlg.h>

namespace
{

const char* const editorGeometry = "ScriptEditor";

} // namespace

void DraggablePanel::EditScript()
{
    auto* loop = dynamic_cast<ControllerMPC*>(controller_);
    if (loop == nullptr)
        return;
    ScriptingBase* engine = AppContext::Get()->GetScripting();
    if (engine == nullptr || !engine->IsReady())
    {
        // A missing engine and one that is not ready both end here; with no engine to ask, the
        // version in the message stays blank.
        const wxString version = engine != nullptr ? engine->GetVersion() : wxString();
        wxMessageBox(wxString::Format(_("Python engine version %s failed to initialize.\n"
                                        "If Python is installed configure the path to the\n"
                                        "executable in Preferences and restart the program.\n"
                                        "If it is not installed, please install said version\n"
                                        "and restart the program."),
                                      version),
                     _("Scripting engine not found"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }

    auto* editor = new ScriptEditor(wxGetTopLevelParent(this), wxID_ANY, *engine);
    editor->SetText(loop->GetScript());
    if (editor->ShowModal() == wxID_OK)
    {
        StoreWindowRect(*editor, editorGeometry);
        if (editor->IsModified())
        {
            // Kept even when it does not compile: the editor has said so, and
            // the user's text must survive until it is corrected.
            loop->SetScript(editor->GetText());
            SendItemEvent(*this, DraggableChangeEventType);
        }
    }
    // ShowModal() only hides the dialog when it ends, so it has to be destroyed here after OK and
    // Cancel alike, once its text and geometry have been read.
    editor->Destroy();
}
