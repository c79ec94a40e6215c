// The program's entry: the toolkit's start with the application object. A
// start that handed over to the running instance ends with status 0.
#include "app/ui/QuorvelApp.h"

// Read only by the leak checker of sanitizer builds: the desktop libraries
// and the embedded Python keep caches for the life of the process on
// purpose; leaks in the program's own code are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libdbus-1.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libpython3\n";
}

int main(int argc, char** argv)
{
    const int result = wxEntry(argc, argv);
    return StartHandedOver() ? 0 : result;
}
