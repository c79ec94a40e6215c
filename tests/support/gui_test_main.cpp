// Main of the GUI test programs: a real wxApp on the display that scripts/with-xvfb
// provides. Listing the tests needs no display, so the build can discover them anywhere.
#include "FailOnAssert.h"
#include "UserFolders.h"
#include "platform/LeakSuppressions.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

// The desktop libraries' caches for the life of the process; our own leaks
// are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return desktopLibraryLeaks;
}

// Under ThreadSanitizer the desktop libraries' own helper threads (fontconfig
// start-up, GIO workers) report races inside those uninstrumented libraries;
// races in our code or in the toolkit's event queue are still reported.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
           "race:libgio-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libgtk-3.so\n"
           "race:libgdk-3.so\n";
}

int main(int argc, char** argv)
{
    IsolateUserFolders();
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    FailTestsOnToolkitAsserts();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
