/*
 * Gives four field types one shared rule, the template Apply: compare the names, then the
 * variant's type, and only then read the value. The overloads differ just in the type name and the
 * getter they pass.
 */
#include "core/PropertyValue.h"

#include <wx/variant.h>

namespace
{

template <typename Field, typename Take>
bool Apply(const wxString& changedName, const wxString& wantedName, const wxVariant& value, const char* typeName,
           Field& field, Take take)
{
    if (changedName != wantedName)
        return false;
    // The type is tested before the getter runs because wxVariant's getters convert: a "string"
    // variant holding "5" would otherwise end up in an int field as 5.
    if (value.GetType() == typeName)
        field = take(value);
    return true;
}

} // namespace

bool ApplyPropertyValue(const wxString& changedName, const wxString& wantedName, const wxVariant& value, int& field)
{
    // wxVariant keeps an int as "long", so that is the type tested here.
    return Apply(changedName, wantedName, value, "long", field,
                 [](const wxVariant& v) { return static_cast<int>(v.GetLong()); });
}

bool ApplyPropertyValue(const wxString& changedName, const wxString& wantedName, const wxVariant& value, double& field)
{
    return Apply(changedName, wantedName, value, "double", field, [](const wxVariant& v) { return v.GetDouble(); });
}

bool ApplyPropertyValue(const wxString& changedName, const wxString& wantedName, const wxVariant& value, wxString& field)
{
    return Apply(changedName, wantedName, value, "string", field, [](const wxVariant& v) { return v.GetString(); });
}

bool ApplyPropertyValue(const wxString& changedName, const wxString& wantedName, const wxVariant& value, bool& field)
{
    return Apply(changedName, wantedName, value, "bool", field, [](const wxVariant& v) { return v.GetBool(); });
}
