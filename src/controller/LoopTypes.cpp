/*
 * Gives names to signal indices and model kinds: role names are fixed and built once, while model
 * names are translated at each call.
 */
#include "controller/LoopTypes.h"

#include <wx/translation.h>

#include <array>
#include <cstddef>

const wxString& SignalRoleName(SignalIndex index)
{
    // A local static is initialized once even with several threads calling, and the returned
    // references stay valid while the program runs.
    static const std::array<wxString, signalCount> names = [] {
        std::array<wxString, signalCount> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = signalRoleNames[i];
        return made;
    }();
    return names[static_cast<std::size_t>(index)];
}

wxString ModelKindName(int kind)
{
    switch (kind)
    {
    case MainModel: return _("CV");
    case Ext1Model: return _("Ext1");
    case Ext2Model: return _("Ext2");
    case Ext3Model: return _("Ext3");
    case Ext4Model: return _("Ext4");
    case Ext5Model: return _("Ext5");
    default: return _("Dist");
    }
}
