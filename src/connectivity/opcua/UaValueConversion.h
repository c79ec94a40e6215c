#pragma once

#include <open62541/types.h>
#include <wx/any.h>

// Conversions between the program's variant and an OPC UA scalar of one of
// the built-in types 0..12 (Boolean .. DateTime, by type index).

// Takes a scalar whose type is exactly that of `typeIndex`; false (and
// `value` unchanged) for any other variant.
bool UaScalarToAny(const UA_Variant& scalar, int typeIndex, wxAny& value);

// Makes a scalar of the type of `typeIndex` from the variant; false when the
// variant holds nothing that converts (a text that is no number for a number
// type, a non-finite or out-of-range number, no date-time for DateTime).
bool AnyToUaScalar(const wxAny& value, int typeIndex, UA_Variant& scalar);
