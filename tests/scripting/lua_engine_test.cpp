// What the Lua engine adds to the contract: its print and warn, its type
// mapping and its state handling.
#include "DescribeValue.h"
#include "EngineDialects.h"
#include "ScriptOutputRecorder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <vector>

namespace
{
// A script and the exact rows it must write. The number in a row tells the two kinds of output
// apart: 0 for print, 1 for warn.
struct PrintCase
{
    const char* code;
    std::vector<OutputRow> rows;
};

// One trip of a value through the global X: value goes in, script may change it, and back is
// DescribeValue's text for what the variable holds after the run.
struct LuaValueCase
{
    wxAny value;
    const char* seenAs; // what Lua's type or math.type says of the global
    const char* script;
    std::string back;
};

class LuaEngine : public testing::Test
{
protected:
    // Take also empties the recorder, so rows written while the fixture was being built cannot
    // turn up in a test's comparison.
    void SetUp() override { output.Take(); }

    // Declared before the engine, so it is built first and destroyed last and covers the engine's
    // whole life.
    ScriptOutputRecorder output;
    ScriptingLua lua;
};
}

TEST_F(LuaEngine, PrintJoinsStringsAndNumbersAndWritesOneRowPerLine)
{
    // print joins strings and numbers without a separator and skips nil, booleans and tables, so
    // 1, "a", nil, true, 2.5 gives "1a2.5", and a call with nothing to show writes no row. A
    // newline starts a new row, even an empty last one, unless a backslash stands before it: then
    // the backslash is dropped and the newline stays inside the row. A byte that is not valid
    // UTF-8 shows as its octal escape, so 255 becomes \377.
    const std::vector<PrintCase> cases{
        {"print(1, \"a\", nil, true, 2.5)", {{0, "1a2.5"}}},
        {"print(\"a\\nb\")", {{0, "a"}, {0, "b"}}},
        {"print(\"x\\n\")", {{0, "x"}, {0, ""}}},
        {"print(\"one\\\\\\nrow\")", {{0, "one\nrow"}}},
        {"print()", {}},
        {"print(nil, {}, false)", {}},
        {"warn(\"w\")", {{1, "w"}}},
        {"print(\"\\u{B0}C\")", {{0, wxString::FromUTF8("°C")}}},
        {"print(\"bad \\255 byte\")", {{0, "bad \\377 byte"}}},
    };
    for (const PrintCase& c : cases)
    {
        EXPECT_TRUE(lua.Exec(c.code, nullptr)) << c.code;
        EXPECT_EQ(output.Take(), c.rows) << c.code;
    }
}

TEST_F(LuaEngine, ValuesCrossByTheVariablesType)
{
    // The type the variable had before the run decides the type that comes back, not what the
    // script assigned. An int takes '12' as 12, but 2.5, nil and 2147483648 all give 0 instead of
    // a rounded or wrapped number. A string takes 42 as "42" and a table as empty text. In a list
    // a bad element becomes 0, while a non-table empties the list.
    const std::vector<LuaValueCase> cases{
        {wxAny(true), "boolean", "", "int 1"},
        {wxAny(false), "boolean", "", "int 0"},
        {wxAny(7), "integer", "", "int 7"},
        {wxAny(7), "integer", "X = '12'", "int 12"},
        {wxAny(7), "integer", "X = 2.5", "int 0"},
        {wxAny(2147483647), "integer", "X = X + 1", "int 0"},
        {wxAny(7), "integer", "X = nil", "int 0"},
        {wxAny(2.5), "float", "", "double 2.5"},
        {wxAny(2.5), "float", "X = 'abc'", "double 0"},
        {wxAny("abc"), "string", "", "narrow abc"},
        {wxAny(std::string("abc")), "string", "X = 42", "narrow 42"},
        {wxAny(std::string("abc")), "string", "X = {}", "narrow "},
        {wxAny(wxString::FromUTF8("wö")), "string", "", "narrow wö"},
        {wxAny(std::vector<double>{1, 2}), "table", "", "doubles [1,2]"},
        {wxAny(std::vector<double>{1, 2}), "table", "X[#X + 1] = 3", "doubles [1,2,3]"},
        {wxAny(std::vector<double>{1, 2}), "table", "X[2] = 'z'", "doubles [1,0]"},
        {wxAny(std::vector<double>{1, 2}), "table", "X = 5", "doubles []"},
        {wxAny(std::vector<int>{1, 2}), "table", "X[1] = X[1] * 10", "ints [10,2]"},
    };
    for (const LuaValueCase& c : cases)
    {
        // Seen goes in as a string so that the type name can come back as text.
        ScriptVariables variables{{"X", c.value}, {"Seen", wxAny(std::string())}};
        // math.type gives nil for anything but a number, so the "or" falls back to type: 7 gives
        // "integer", "abc" gives "string". The probe stands ahead of the case's script because
        // that may replace X.
        ASSERT_TRUE(lua.Exec(wxString("Seen = math.type(X) or type(X)\n") + c.script, &variables)) << c.script;
        EXPECT_EQ(DescribeValue(variables["Seen"]), std::string("narrow ") + c.seenAs) << c.script;
        EXPECT_EQ(DescribeValue(variables["X"]), c.back) << c.script;
    }
}

TEST_F(LuaEngine, RepeatedRunsLeaveOnlyTheChunkOnTheStack)
{
    // Each run feeds on the results of the one before: Total goes 1.5, 3, 4.5, PV[2] copies it,
    // and Name gains one "!" a run.
    std::unique_ptr<ScriptingHandle> handle(lua.Load("Total = Total + PV[1]\nPV[2] = Total\nName = Name .. '!'"));
    ASSERT_NE(handle, nullptr);
    ScriptVariables variables{
        {"Total", wxAny(0.0)}, {"PV", wxAny(std::vector<double>{1.5, 0})}, {"Name", wxAny("x")}};
    for (int run = 0; run < 3; ++run)
    {
        ASSERT_TRUE(lua.Run(handle.get(), &variables)) << lua.GetLastError();
        // The one slot left is the loaded chunk, which the next run needs. A value left behind by
        // a run would raise the count and pile up with the runs.
        EXPECT_EQ(lua_gettop(static_cast<LuaHandle*>(handle.get())->State()), 1);
    }
    EXPECT_EQ(DescribeValue(variables["Total"]), "double 4.5");
    EXPECT_EQ(DescribeValue(variables["PV"]), "doubles [1.5,4.5]");
    EXPECT_EQ(DescribeValue(variables["Name"]), "narrow x!!!");
    // Unload leaves the handle object itself to the unique_ptr, which deletes it at the end of the
    // test.
    EXPECT_TRUE(lua.Unload(handle.get()));
}

TEST_F(LuaEngine, EveryHandleHasGlobalsOfItsOwn)
{
    // Shared counts the runs within one Lua state. After two runs of the first handle it stands at
    // 2 there, so a second handle that shared those globals would report 3 instead of 1.
    std::unique_ptr<ScriptingHandle> first(lua.Load("Shared = (Shared or 0) + 1\nSeen = Shared"));
    std::unique_ptr<ScriptingHandle> second(lua.Load("Shared = (Shared or 0) + 1\nSeen = Shared"));
    ScriptVariables variables{{"Seen", wxAny(0)}};
    ASSERT_TRUE(lua.Run(first.get(), &variables));
    ASSERT_TRUE(lua.Run(first.get(), &variables));
    ASSERT_TRUE(lua.Run(second.get(), &variables));
    EXPECT_EQ(DescribeValue(variables["Seen"]), "int 1");
    lua.Unload(first.get());
    lua.Unload(second.get());
}

TEST_F(LuaEngine, ErrorsEndInTheStatusNumber)
{
    // The source text serves as the chunk name, which is why it appears in the message. The number
    // at the end is Lua's status: 3 for a syntax error, 2 for a runtime error.
    EXPECT_EQ(lua.Load("x = = 1"), nullptr);
    const std::vector<wxString> rows = output.TakeTexts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].StartsWith("Lua: [string \"x = = 1\"]:1:")) << rows[0];
    EXPECT_TRUE(rows[0].EndsWith(" (3)")) << rows[0];

    // Level 0 makes error leave out the position, so the whole text can be compared.
    EXPECT_FALSE(lua.Exec("error('stop here', 0)", nullptr));
    EXPECT_EQ(output.TakeTexts(), std::vector<wxString>{"Lua: stop here (2)"});
    // The stored error lacks the "Lua: " that the output row carries.
    EXPECT_EQ(lua.GetLastError(), "stop here (2)");

    EXPECT_EQ(ScriptingLua::FormatError(nullptr, 2), "");
}

// The pcall catches a stop raised in the inner loop and the outer loop starts it again, so
// stopping once is not enough: Exec returns only when the stop also gets past the pcall.
TEST_F(LuaEngine, ScriptThatKeepsCatchingTheStopIsStoppedAllTheSame)
{
    JumpingClock clock;
    ScriptingLua budgeted(clock.Budget());
    clock.Start();
    EXPECT_FALSE(budgeted.Exec("while true do pcall(function() while true do end end) end", nullptr));
    EXPECT_NE(budgeted.GetLastError().Find(ScriptBudget().StoppedText()), wxNOT_FOUND) << budgeted.GetLastError();
}

TEST_F(LuaEngine, LegalTextQuotesTheLibrarysNotice)
{
    EXPECT_TRUE(lua.GetLegalText().StartsWith(wxString::FromUTF8("LUA: Copyright © 1994-")));
    EXPECT_TRUE(lua.GetLegalText().EndsWith("Lua.org, PUC-Rio"));
    // LUA_RELEASE is "Lua " and the number. The space in the comparison keeps a cut-off number
    // from passing as the ending.
    EXPECT_TRUE(wxString(LUA_RELEASE).EndsWith(" " + lua.GetVersion()));
}
