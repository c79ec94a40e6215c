// The program's entry: the toolkit's start with the application object. A
// start that handed over to the running instance ends with status 0.
#include "app/ui/QuorvelApp.h"
#include "platform/LeakSuppressions.h"

// Read only by the leak checker of sanitizer builds.
extern "C" const char* __lsan_default_suppressions()
{
    return programLeaks.data();
}

int main(int argc, char** argv)
{
    // As the toolkit's own main does: no assertion box in an optimised build
    // until the application has routed them to the program log.
    wxDISABLE_ASSERTS_IN_RELEASE_BUILD();
    const int result = wxEntry(argc, argv);
    return StartHandedOver() ? 0 : result;
}
