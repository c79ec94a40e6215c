#pragma once

#include <wx/colour.h>
#include <wx/font.h>

#include <vector>

class ScriptingBase;
class wxStyledTextCtrl;

// What the script editor needs to know of an engine's language: the lexer of
// the editor control, its keyword lists and the colour of every lexer style.
// Kept apart from the engines so that they need no window library.
class ScriptEditorLanguage
{
public:
    // The language of the installed engine: Python for the Python engine,
    // Lua otherwise.
    static const ScriptEditorLanguage& Of(const ScriptingBase& engine);
    static const ScriptEditorLanguage& Lua();
    static const ScriptEditorLanguage& Python();

    int GetLexer() const { return lexer; }
    void SetKeywords(wxStyledTextCtrl* editor) const;
    void SetStyles(wxStyledTextCtrl* editor, const wxFont& font) const;

    // One lexer style: its font, then its foreground colour.
    static void SetStyle(wxStyledTextCtrl* editor, int style, const wxFont& font, const wxColour& colour);

    struct StyleColour
    {
        int style;
        unsigned char red;
        unsigned char green;
        unsigned char blue;
    };

private:
    ScriptEditorLanguage(int lexer, std::vector<const char*> keywordSets, std::vector<StyleColour> styles);

    int lexer;
    std::vector<const char*> keywordSets;
    std::vector<StyleColour> styles;
};
