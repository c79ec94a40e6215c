// The diagram's benchmarks draw windows.
#include "GuiBenchMain.h"
#include "UserFolders.h"

int main(int argc, char** argv)
{
    IsolateUserFolders(); // the application context writes its settings at exit
    return RunGuiBenchmarks(argc, argv);
}
