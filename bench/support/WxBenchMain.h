#pragma once

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

// The main of a benchmark program that draws windows: Google Benchmark's
// arguments first, then a running wxApp on the display for the benchmarks.
inline int RunWindowBenchmarks(int argc, char** argv)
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
