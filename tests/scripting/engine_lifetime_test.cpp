// Handles and engines of different lifetimes: a loop may still hold a
// compiled script when the installed engine is replaced.
#include "EngineDialects.h"
#include "ScriptOutputRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct InstalledEngine
{
    ~InstalledEngine() { AppContext::Get()->SetScripting(nullptr); }
};
}

TEST(EngineLifetime, HandleIsReleasedThroughTheEngineThatMadeIt)
{
    ScriptOutputRecorder output;
    InstalledEngine cleanup;
    AppContext& context = *AppContext::Get();

    context.SetScripting(new ScriptingPython);
    std::unique_ptr<ScriptingHandle> pythonScript(context.GetScripting()->Load("Kept = [1.5]\n"));
    ASSERT_NE(pythonScript, nullptr);
    context.SetScripting(new ScriptingLua);
    std::unique_ptr<ScriptingHandle> luaScript(context.GetScripting()->Load("Kept = 1"));
    ASSERT_NE(luaScript, nullptr);

    // The Lua engine does not run a Python script, but releases it through
    // the interpreter that compiled it, which outlived its engine for it.
    EXPECT_FALSE(context.GetScripting()->Run(pythonScript.get(), nullptr));
    EXPECT_TRUE(context.GetScripting()->Unload(pythonScript.get()));
    pythonScript.reset();

    context.SetScripting(new ScriptingPython);
    EXPECT_TRUE(context.GetScripting()->Unload(luaScript.get()));
    EXPECT_FALSE(context.GetScripting()->Unload(luaScript.get()));
    luaScript.reset();
    EXPECT_EQ(output.TakeTexts(), (std::vector<wxString>{"Python interface is ready...", "Lua interface is ready...",
                                                         "Python interface is ready..."}));
}

TEST(EngineLifetime, PythonScriptOutlivesEveryEngine)
{
    auto engine = std::make_unique<ScriptingPython>();
    std::unique_ptr<ScriptingHandle> script(engine->Load("x = 1\n"));
    ASSERT_NE(script, nullptr);
    engine.reset();
    EXPECT_TRUE(script->ReleaseCode());
    script.reset();

    // A new engine starts a new interpreter once the last user of the old one is gone.
    ScriptingPython again;
    EXPECT_TRUE(again.IsReady());
}

TEST(EngineLifetime, ScriptTextWithoutUtf8FormIsReportedNotRunEmpty)
{
    ScriptOutputRecorder output;
    wxString text = "x = 1 -- ";
    text += wxUniChar(0x110000); // beyond Unicode: no UTF-8 form
    const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    for (const EngineDialect& dialect : {LuaDialect(), PythonDialect()})
    {
        std::unique_ptr<ScriptingBase> engine = dialect.make(ScriptBudget());
        output.Take();
        EXPECT_EQ(engine->Load(text), nullptr) << dialect.name;
        EXPECT_FALSE(engine->Exec(text, nullptr)) << dialect.name;
        EXPECT_EQ(output.TakeTexts().size(), 2u) << dialect.name;
        EXPECT_EQ(engine->GetLastError(), "the script text could not be converted to UTF-8");
    }
    wxSetAssertHandler(previous);
}
