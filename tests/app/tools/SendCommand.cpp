// quorvel_send <socket> <command>: sends one command over the local command
// channel and ends; status 0 when it was sent.
#include "app/IpcClient.h"

#include <wx/init.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 2;
    return SendIpcCommand(wxString::FromUTF8(argv[1]), wxString::FromUTF8(argv[2])) ? 0 : 1;
}
