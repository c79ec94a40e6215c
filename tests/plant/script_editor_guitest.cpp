/*
 * Drives the script editor window the way a user would: by clicking its buttons, typing into its
 * text control and answering its message boxes. The first group of tests opens the editor directly
 * on a Lua or Python engine. The second goes through a block's EditScript and checks what reaches
 * the loop. Clicks are handled before the call returns, so the answers to a message box have to be
 * set up in ScriptedDialogs before the click that raises it.
 */
#include "DiagramFixture.h"

#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "plant/ui/ScriptEditor.h"
#include "scripting/ScriptingLua.h"
#include "scripting/ScriptingPython.h"
#include "widgets/WindowGeometry.h"

#include <wx/button.h>
#include <wx/stc/stc.h>

namespace
{

wxStyledTextCtrl& TextOf(ScriptEditor& editor)
{
    auto* text = dynamic_cast<wxStyledTextCtrl*>(wxWindow::FindWindowByName("ID_EDITOR1", &editor));
    EXPECT_NE(text, nullptr);
    return *text;
}

wxButton& ButtonOf(ScriptEditor& editor, const char* name)
{
    auto* button = dynamic_cast<wxButton*>(wxWindow::FindWindowByName(name, &editor));
    EXPECT_NE(button, nullptr);
    return *button;
}

// Sends the click straight to the editor window, as if it had come up from the button with this
// id. PressButton starts at the button itself and lets the event rise through its parents.
void Press(ScriptEditor& editor, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(editor.FindWindow(id));
    editor.GetEventHandler()->ProcessEvent(click);
}

void PressButton(wxButton& button)
{
    wxCommandEvent click(wxEVT_BUTTON, button.GetId());
    click.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(click);
}

void Shoot(ScriptEditor& editor, const std::string& name)
{
    editor.Show();
    // The window has to be laid out and painted before its client area is captured.
    Settle();
    CaptureClient(&editor).SaveFile(wxString::FromUTF8(ShotPath(name).string()), wxBITMAP_TYPE_PNG);
}

// Editors are top-level windows: each test destroys its own.
struct EditorFixture : WindowFixture
{
    ScriptEditor* Open(ScriptingBase& engine)
    {
        editor = new ScriptEditor(frame, wxID_ANY, engine);
        return editor;
    }
    ~EditorFixture() override
    {
        // Null when the test opened no editor or has already destroyed it.
        if (editor != nullptr)
            editor->Destroy();
        // Destroying a top-level window is put off until the event loop is idle; settling here
        // finishes it before the next test.
        Settle();
    }
    ScriptEditor* editor = nullptr;
};

} // namespace

using ScriptEditorWindow = EditorFixture;

TEST_F(ScriptEditorWindow, LuaEditorNamesItsEngineAndColoursLua)
{
    ScriptingLua lua;
    Open(lua);
    EXPECT_EQ(editor->GetTitle(), "Lua script editor, version " + lua.GetVersion());
    // ID_BUTTON1 inserts the engine's template. It is disabled for Lua and enabled for Python.
    EXPECT_FALSE(ButtonOf(*editor, "ID_BUTTON1").IsEnabled());
    editor->SetText("-- Keeps the drum level loop's setpoint inside its band\n"
                    "local own = Index + 1\n"
                    "if SP[own] > 80 then\n"
                    "    SP[own] = 80\n"
                    "end\n"
                    "print(\"setpoint \" .. SP[own])\n");
    // Text set by the program is the starting point, not a change. Text added to the control, or a
    // template inserted by the button, does count as one.
    EXPECT_FALSE(editor->IsModified());
    Shoot(*editor, "script_editor_lua.png");
    EXPECT_GE(TextOf(*editor).GetSize().x, 480);
}

TEST_F(ScriptEditorWindow, PythonTemplateAsksBeforeReplacingText)
{
    ScriptingPython python;
    Open(python);
    EXPECT_TRUE(ButtonOf(*editor, "ID_BUTTON1").IsEnabled());
    PressButton(ButtonOf(*editor, "ID_BUTTON1")); // empty: no question
    EXPECT_EQ(editor->GetText(), python.GetTemplate());

    editor->SetText("x = 1\n");
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_NO);
        PressButton(ButtonOf(*editor, "ID_BUTTON1"));
        // The question appears because the editor holds text; the first press, on an empty editor,
        // needed no answer.
        EXPECT_EQ(dialogs.shown, (std::vector<wxString>{"The existing code will be overwritten, are you sure?"}));
    }
    EXPECT_EQ(editor->GetText(), "x = 1\n");
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_YES);
        PressButton(ButtonOf(*editor, "ID_BUTTON1"));
    }
    EXPECT_EQ(editor->GetText(), python.GetTemplate());
    EXPECT_TRUE(editor->IsModified());
    Shoot(*editor, "script_editor_python.png");
}

TEST_F(ScriptEditorWindow, CheckSyntaxReportsEmptyBrokenAndGoodScripts)
{
    ScriptingLua lua;
    Open(lua);
    ScriptedDialogs dialogs;
    // One answer for each of the four checks below, used up in order.
    dialogs.Press(wxID_OK).Press(wxID_OK).Press(wxID_OK).Press(wxID_OK);
    PressButton(ButtonOf(*editor, "ID_BUTTON2"));
    editor->SetText("x = = 1");
    PressButton(ButtonOf(*editor, "ID_BUTTON2"));
    editor->SetText("x = 1");
    PressButton(ButtonOf(*editor, "ID_BUTTON2"));
    // Checking an unchanged script a second time must give the same answer as the first.
    PressButton(ButtonOf(*editor, "ID_BUTTON2"));
    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown[0], "Empty scripts are always correct");
    // Lua names code loaded from a string [string "..."], so this beginning shows that the
    // engine's own error is passed on. The rest of its wording is left open.
    EXPECT_TRUE(dialogs.shown[1].StartsWith("The script failed to load\n\n[string"));
    EXPECT_EQ(dialogs.shown[2], "The script was loaded successfully");
    EXPECT_EQ(dialogs.shown[3], "The script was loaded successfully");
}

TEST_F(ScriptEditorWindow, ChangesAreNeverDroppedWithoutAsking)
{
    ScriptingLua lua;
    Open(lua);
    editor->SetText("x = 1\n");
    editor->Show();
    // Written to the control directly, so the editor sees it as typing and marks the text
    // modified.
    TextOf(*editor).AppendText("y = 2\n");
    ASSERT_TRUE(editor->IsModified());
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_NO);
        Press(*editor, wxID_CANCEL);
    }
    EXPECT_TRUE(editor->IsShown());
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_YES);
        Press(*editor, wxID_CANCEL);
    }
    EXPECT_FALSE(editor->IsShown());
    // Cancel closes the editor but does not put the old text back: "y = 2" is still there in the
    // last check of this test. Whoever opened the editor has to ignore its text after a cancel.
    EXPECT_EQ(editor->GetReturnCode(), wxID_CANCEL);

    // A text that does not compile is kept, and the user is told.
    editor->Show();
    TextOf(*editor).AppendText("z = = 3\n");
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_OK);
        Press(*editor, wxID_OK);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_TRUE(dialogs.shown[0].StartsWith("The script does not compile."));
    }
    // The message only informs: the editor still ends with OK and the broken text stays as it was
    // typed.
    EXPECT_EQ(editor->GetReturnCode(), wxID_OK);
    EXPECT_EQ(editor->GetText(), "x = 1\ny = 2\nz = = 3\n");
}

TEST_F(ScriptEditorWindow, GeometryIsKeptHoweverTheEditorClosed)
{
    ScriptingLua lua;
    Open(lua)->SetSize(wxRect(60, 50, 640, 480));
    // No button is pressed and no close is requested, so the rectangle must be stored on
    // destruction. Settle lets that happen before it is read back.
    editor->Destroy();
    editor = nullptr;
    Settle();
    wxRect stored;
    ASSERT_TRUE(ReadWindowRect("ScriptEditor", stored));
    // Only the size is compared, since a window manager may place the window elsewhere.
    EXPECT_EQ(stored.GetSize(), wxSize(640, 480));
    Open(lua);
    EXPECT_EQ(editor->GetSize(), wxSize(640, 480));
}

class LogicButton : public DiagramFixture
{
protected:
    ControllerMPC& loop = *dynamic_cast<ControllerMPC*>(
        diagram->CreateLoop("QVL", 1, wxPoint(16, 16))->GetController());
    // Reached through loop, so it must be declared after it: members are initialised in the order
    // of their declaration.
    DraggablePanel& block = *dynamic_cast<DraggablePanel*>(loop.GetPanel());
};

TEST_F(LogicButton, EditsTheLoopsScriptOnlyWhenConfirmed)
{
    AppContext::Get()->SetScripting(new ScriptingLua());
    loop.SetScript("x = 1\n");
    // SetScript above has marked the script as changed. Taking that mark here means the check at
    // the end sees only the editor's change.
    loop.TakeScriptChanged();
    {
        ScriptedDialogs dialogs;
        // EditScript waits until the editor closes, so the edit is handed over beforehand and runs
        // while the window is open. This one ends with Cancel; the second gives no id and ends as
        // confirmed.
        dialogs.Then<ScriptEditor>([](ScriptEditor& editor) {
            EXPECT_EQ(editor.GetText(), "x = 1\n");
            TextOf(editor).AppendText("y = 2\n");
        }, wxID_CANCEL);
        block.EditScript();
    }
    EXPECT_EQ(loop.GetScript(), "x = 1\n");
    EXPECT_EQ(modified, 0);
    {
        ScriptedDialogs dialogs;
        dialogs.Then<ScriptEditor>([](ScriptEditor& editor) { TextOf(editor).AppendText("y = 2\n"); });
        block.EditScript();
    }
    EXPECT_EQ(loop.GetScript(), "x = 1\ny = 2\n");
    EXPECT_TRUE(loop.TakeScriptChanged());
    EXPECT_EQ(modified, 1);
    // The engine is shared through AppContext and would outlive this test; the next one needs to
    // find none.
    AppContext::Get()->SetScripting(nullptr);
}

TEST_F(LogicButton, SaysSoWhenNoEngineRuns)
{
    ScriptedDialogs dialogs;
    dialogs.Press(wxID_OK);
    block.EditScript();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The two spaces enclose the version, which is empty when there is no engine to ask.
    EXPECT_TRUE(dialogs.shown[0].StartsWith("Python engine version  failed to initialize.\n"));
}
