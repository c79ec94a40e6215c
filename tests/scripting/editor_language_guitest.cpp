// The script editor's language support in a real editor control: lexer,
// keyword lists and colours for each engine.
#include "Settle.h"
#include "TempDir.h"
#include "scripting/ScriptingLua.h"
#include "scripting/ScriptingPython.h"
#include "scripting/ui/ScriptEditorLanguage.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>

#include <cstdlib>

namespace
{
// One expectation: the first occurrence of the word must carry this style number, and that style
// must have this foreground colour.
struct StyledWord
{
    const char* word;
    int style;
    wxColour colour;
};

struct LanguageCase
{
    const char* name;
    // Held by reference, so the language object must outlive the case.
    const ScriptEditorLanguage& language;
    int lexer;
    const char* script;
    std::vector<StyledWord> words;
};

// Shows the script in a styled editor and checks the style of each word;
// the picture goes to QUORVEL_SCREENSHOTS when that folder is named.
void CheckStyledScript(const LanguageCase& c)
{
    // Both windows live on the heap: the frame owns the editor as its child, and Destroy at the
    // end takes both.
    auto* frame = new wxFrame(nullptr, wxID_ANY, c.name);
    auto* editor = new wxStyledTextCtrl(frame);
    const wxFont font(wxFontInfo(11).Family(wxFONTFAMILY_TELETYPE));
    // The lexer comes first because keyword lists go to the lexer currently set. Text and
    // colouring follow once everything is in place.
    editor->SetLexer(c.language.GetLexer());
    c.language.SetKeywords(editor);
    c.language.SetStyles(editor, font);
    editor->SetText(c.script);
    // An end of -1 means the end of the text. Styling otherwise happens as parts are painted, so
    // this makes the style bytes ready to be read.
    editor->Colourise(0, -1);
    frame->SetClientSize(480, 200);
    frame->Show();
    Settle();

    EXPECT_EQ(editor->GetLexer(), c.lexer);
    const wxString text = editor->GetText();
    for (const StyledWord& w : c.words)
    {
        // Find returns the first match counted in characters, while the editor counts bytes. The
        // two agree only for ASCII scripts, and a word must not appear earlier in another role.
        const int position = text.Find(w.word);
        ASSERT_NE(position, wxNOT_FOUND) << w.word;
        EXPECT_EQ(editor->GetStyleAt(position), w.style) << c.name << ": " << w.word;
        EXPECT_EQ(editor->StyleGetForeground(w.style), w.colour) << c.name << ": " << w.word;
        EXPECT_EQ(editor->StyleGetFaceName(w.style), font.GetFaceName()) << w.word;
    }

    TempDir folder;
    wxBitmap shot(480, 200);
    {
        // The inner block ends the memory DC before saving, since a bitmap should not be used
        // elsewhere while it is still selected into one.
        wxClientDC source(editor);
        wxMemoryDC target(shot);
        target.Blit(0, 0, 480, 200, &source, 0, 0);
    }
    const char* screenshots = std::getenv("QUORVEL_SCREENSHOTS");
    // The language name is part of the file name, so the pictures of both languages can share a
    // folder.
    const std::string file = ((screenshots ? std::filesystem::path(screenshots) : folder.Path()) /
                              (std::string("script_editor_") + c.name + ".png"))
                                 .string();
    EXPECT_TRUE(shot.SaveFile(file, wxBITMAP_TYPE_PNG));
    frame->Destroy();
}
}

TEST(ScriptEditorLanguage, StylesLuaScripts)
{
    // "if", "print" and "math.abs" come from three separate keyword lists, so their styles 5, 13
    // and 14 differ though all are green. "PV" is in none of them and stays an ordinary
    // identifier.
    CheckStyledScript({"Lua",
                       ScriptEditorLanguage::Lua(),
                       wxSTC_LEX_LUA,
                       "-- keep the setpoint\nif PV[2] > 10 then\n  print(\"high\", math.abs(-1))\nend\n",
                       {{"-- keep", 2, wxColour(0, 160, 160)},
                        {"if", 5, wxColour(0, 128, 0)},
                        {"print", 13, wxColour(0, 128, 0)},
                        {"math.abs", 14, wxColour(0, 128, 0)},
                        {"\"high\"", 6, wxColour(255, 0, 0)},
                        {"10", 4, wxColour(128, 128, 128)},
                        {"PV", 11, wxColour(0, 0, 160)}}});
}

TEST(ScriptEditorLanguage, StylesPythonScripts)
{
    // "limit" gets style 9 because it follows def, whereas "value" is an ordinary identifier.
    // "sys" gets its own style from the second keyword list.
    CheckStyledScript({"Python",
                       ScriptEditorLanguage::Python(),
                       wxSTC_LEX_PYTHON,
                       "import sys\n# keep the setpoint\ndef limit(value):\n    return min(value, 2.5)\n",
                       {{"import", 5, wxColour(0, 128, 0)},
                        {"sys", 14, wxColour(0, 128, 0)},
                        {"# keep", 1, wxColour(160, 160, 160)},
                        {"limit", 9, wxColour(0, 160, 0)},
                        {"2.5", 2, wxColour(240, 0, 240)},
                        {"value", 11, wxColour(0, 0, 160)}}});
}

TEST(ScriptEditorLanguage, FollowsTheInstalledEngine)
{
    ScriptingLua lua;
    // Compares addresses: the lookup must return the one shared language object, not an equal
    // copy.
    EXPECT_EQ(&ScriptEditorLanguage::Of(lua), &ScriptEditorLanguage::Lua());
    ScriptingPython python;
    EXPECT_EQ(&ScriptEditorLanguage::Of(python), &ScriptEditorLanguage::Python());
}
