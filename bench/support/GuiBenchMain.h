#pragma once

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <functional>

// The main of a benchmark program that draws windows: the benchmarks run
// inside a toolkit application on the display (scripts/with-xvfb).
// `afterStart` runs once the toolkit runs, before the first benchmark (image
// handlers, art providers); `beforeExit` after the benchmarks while the
// toolkit still runs (windows kept between benchmarks go there).
inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {},
                            const std::function<void()>& afterStart = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    wxTheApp->CallOnInit();
    if (afterStart)
        afterStart();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
