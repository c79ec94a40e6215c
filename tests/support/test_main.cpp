// Main of the headless test programs: wxBase is initialised, no display is needed.
#include "FailOnAssert.h"
#include "UserFolders.h"
#include "platform/LeakSuppressions.h"

#include <gtest/gtest.h>
#include <wx/init.h>

// The embedded Python interpreter's tables kept past its finalisation; our
// own leaks are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return pythonLeaks;
}

int main(int argc, char** argv)
{
    IsolateUserFolders();
    testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    if (!wx.IsOk())
        return 1;
    FailTestsOnToolkitAsserts();
    return RUN_ALL_TESTS();
}
