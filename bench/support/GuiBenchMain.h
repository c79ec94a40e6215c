#pragma once

#include <benchmark/benchmark.h>
#include <wx/app.h>

// The main of a benchmark program that draws windows: the benchmarks run
// inside a toolkit application on the display (scripts/with-xvfb).
inline int RunGuiBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    wxTheApp->CallOnInit();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
