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
    const int result = wxEntry(argc, argv);
    return StartHandedOver() ? 0 : result;
}
