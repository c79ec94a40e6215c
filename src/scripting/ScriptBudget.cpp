#include "scripting/ScriptBudget.h"

#include <wx/intl.h>

wxString ScriptBudget::StoppedText() const
{
    return wxString::Format(_("script stopped: it ran longer than its time budget of %lld ms"),
                            static_cast<long long>(limit.count()));
}
