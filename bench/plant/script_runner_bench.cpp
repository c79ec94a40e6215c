// One loop's script run as the diagram makes it every script period (the
// variables built from every loop, the run, the write-back), with 1, 8 or
// 64 loops on the diagram, in each engine.
#include "Percentile.h"
#include "controller/ControllerMPC.h"
#include "plant/LoopScriptRunner.h"
#include "scripting/ScriptingLua.h"
#include "scripting/ScriptingPython.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace
{

class BenchLoops final : public ScriptLoops
{
public:
    explicit BenchLoops(int count)
    {
        for (int number = 1; number <= count; ++number)
            loops_.push_back(std::make_unique<ControllerMPC>(number, nullptr, "bench"));
    }
    std::size_t CountQvlLoops() const override { return loops_.size(); }
    int HighestQvlNumber() const override { return static_cast<int>(loops_.size()); }
    ControllerMPC* FindQvlLoop(int number) const override
    {
        return number >= 1 && number <= static_cast<int>(loops_.size()) ? loops_[number - 1].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<ControllerMPC>> loops_;
};

// A script that reads its own values and every loop's PV, and writes its
// setpoint only when it leaves a band (as most periods it does not).
void RunScripts(benchmark::State& state, ScriptingBase& engine, const wxString& script)
{
    const int count = static_cast<int>(state.range(0));
    BenchLoops loops(count);
    std::map<int, LoopScriptState> states;
    for (int number = 1; number <= count; ++number)
        loops.FindQvlLoop(number)->SetScript(script);
    const LoopScriptRunner runner;
    int next = 0;
    for (auto _ : state)
    {
        const int number = next % count + 1;
        ++next;
        runner.Run(&engine, *loops.FindQvlLoop(number), loops, states[number]);
    }
    for (int number = 1; number <= count; ++number)
    {
        ControllerMPC* loop = loops.FindQvlLoop(number);
        if (ScriptingHandle* handle = loop->GetScriptHandle())
        {
            loop->SetScriptHandle(nullptr);
            engine.Unload(handle);
            delete handle;
        }
    }
}

void LuaLoopScript(benchmark::State& state)
{
    static ScriptingLua lua;
    RunScripts(state, lua,
               "local own = Index + 1\n"
               "local sum = 0\n"
               "for k = 2, #PV do sum = sum + PV[k] end\n"
               "if SP[own] > 1e9 then SP[own] = 1e9 end\n");
}

void PythonLoopScript(benchmark::State& state)
{
    static ScriptingPython python;
    RunScripts(state, python,
               "total = sum(PV[1:])\n"
               "if SP[Index] > 1e9:\n"
               "    SP[Index] = 1e9\n");
}

BENCHMARK(LuaLoopScript)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond)->Apply(MedianAndP99);
BENCHMARK(PythonLoopScript)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond)->Apply(MedianAndP99);

} // namespace
