// How the views mark the values a loop's script sets.
#include "views/ScriptValues.h"

#include "views/ValueFormats.h"

#include <wx/intl.h>

namespace {

// Pairs each role with its label, so that ScriptValuesText can ask the caller's function for each
// role's value and join those it gets into one line.
struct ScriptRole
{
    const char* role;
    const char* label;
};

// In the order the control page shows them.
constexpr ScriptRole scriptRoles[] = {
    {"PV_In", "PV"},     {"SP_In", "SP"},     {"CV_In", "CV"},          {"Ext1_In", "Ext1"},
    {"Ext2_In", "Ext2"}, {"Ext3_In", "Ext3"}, {"Ext4_In", "Ext4"},      {"Ext5_In", "Ext5"},
    {"QVL_CV_Max", wxTRANSLATE("CV max")},    {"QVL_CV_Min", wxTRANSLATE("CV min")},
};

} // namespace

wxString ScriptValuesText(const std::function<std::optional<double>(const wxString& role)>& valueOf)
{
    wxString values;
    for (const ScriptRole& role : scriptRoles)
    {
        const std::optional<double> value = valueOf(role.role);
        // An empty optional leaves the role out, while a value of 0 is still listed.
        if (!value)
            continue;
        if (!values.empty())
            values += ", ";
        // Labels not marked for translation also pass through the lookup, which returns the text
        // itself when the catalogue has no entry.
        values += wxGetTranslation(role.label) + " " + FormatFixed(*value, DecimalsFor(*value));
    }
    return values.empty() ? wxString() : wxString::Format(_("Set by the loop's script: %s"), values);
}

wxString ScriptValueTip()
{
    return _("Set by the loop's script: the loop uses this value instead of the plant's");
}
