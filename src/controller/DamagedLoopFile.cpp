/*
 * Moves an unreadable model file aside and tells the user about it. SetAsideDamagedLoopFile tries
 * the move first, because the outcome decides the wording, then sends one text to the log and,
 * when an AppContext exists, to the output list. A successful move is reported each time, a failed
 * one once per path, remembered in a mutex-guarded set that lasts as long as the process.
 */
#include "controller/DamagedLoopFile.h"

#include "core/AppContext.h"
#include "core/AtomicFile.h"
#include "core/Logger.h"
#include "core/MessageList.h"

#include <wx/intl.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

namespace
{
// A file that could not be moved stays and is met again at every read (the
// control panel reads the saved models every second): said once per run.
bool FirstFailureOf(const wxString& path)
{
    static std::mutex mutex;
    static std::set<wxString> reported;
    std::lock_guard lock(mutex);
    // The insertion itself tells whether the path was new.
    return reported.insert(path).second;
}
}

bool SetAsideDamagedLoopFile(const wxString& path, const wxString& kind, const wxString& why)
{
    std::error_code error;
    const std::filesystem::path aside = SetAsideAsInvalid(std::filesystem::path(path.utf8_string()), error);
    // A repeated failure still returns false, only without a message.
    if (error && !FirstFailureOf(path))
        return false;
    const wxString asideName = wxString::FromUTF8(aside.filename().string());
    const wxString text =
        error ? wxString::Format(_("The %s '%s' could not be read (%s); it could not be kept beside it as '%s' either: %s"),
                                 kind, path, why, asideName, wxString(error.message()))
              : wxString::Format(
                    _("The %s '%s' could not be read (%s); it was kept beside it as '%s' and the next save starts a new one"),
                    kind, path, why, asideName);
    Logger::Instance().Log(text, 1);
    if (AppContext* context = AppContext::Get())
        AddOutputLine(context->GetMessageList(), text, 1);
    return !error;
}
