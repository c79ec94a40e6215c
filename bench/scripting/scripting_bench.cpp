// One loop's script run, as the script runner makes it every script period,
// with the variables of 1, 8 or 64 loops, in each engine.
#include "scripting/ScriptingLua.h"
#include "scripting/ScriptingPython.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
const char* const kArrays[] = {"PV", "SP", "CV_In", "CV_Out", "EXT1", "EXT2", "EXT3", "EXT4", "EXT5", "CVMAX", "CVMIN", "QVL_Ctrl"};

// The variables the runner hands to one loop's script: four scalars and
// twelve arrays with an element per loop after the unused element 0.
ScriptVariables LoopVariables(int loops, int index)
{
    ScriptVariables variables{
        {"TIME", wxAny(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count())},
        {"MPCCount", wxAny(loops)},
        {"Index", wxAny(index)},
        {"Command", wxAny(0)}};
    for (const char* name : kArrays)
        variables[name] = wxAny(std::vector<double>(static_cast<size_t>(loops) + 1, 42.0));
    return variables;
}

void RunLoopScript(benchmark::State& state, ScriptingBase& engine, const wxString& script)
{
    const int loops = static_cast<int>(state.range(0));
    std::unique_ptr<ScriptingHandle> handle(engine.Load(script));
    if (!handle)
    {
        state.SkipWithError("the script does not compile");
        return;
    }
    int index = 0;
    for (auto _ : state)
    {
        ScriptVariables variables = LoopVariables(loops, index % loops + 1);
        if (!engine.Run(handle.get(), &variables))
            state.SkipWithError("the script failed");
        benchmark::DoNotOptimize(variables);
        ++index;
    }
    engine.Unload(handle.get());
}

void LuaLoopScript(benchmark::State& state)
{
    static ScriptingLua lua;
    RunLoopScript(state, lua, "SP[Index + 1] = PV[Index + 1] * 0.5 + CV_In[Index + 1]\n");
}

void PythonLoopScript(benchmark::State& state)
{
    static ScriptingPython python;
    if (!python.IsReady())
    {
        state.SkipWithError("the Python interpreter did not start");
        return;
    }
    RunLoopScript(state, python, "SP[Index] = PV[Index] * 0.5 + CV_In[Index]\n");
}
}

BENCHMARK(LuaLoopScript)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(PythonLoopScript)->Arg(1)->Arg(8)->Arg(64);

// The engines use the toolkit's base library, which wants initialising first.
int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
