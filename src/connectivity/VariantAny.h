#pragma once

#include "platform/com/Variant.h"

#include <wx/any.h>

// Values of OPC DA items and simulator items travel as OLE variants; tags
// keep them as wxAny. The mapping keeps the kind of value: a boolean stays a
// boolean, an integer an integer, a real number a double, a text a text.

// False, with `value` unchanged, for an empty, null or error variant and for
// types the program does not keep (currency, decimal).
bool VariantToAny(const Variant& variant, wxAny& value);

// Integers become VT_I4 when they fit in 32 bits (VT_I8, VT_UI8 otherwise),
// doubles VT_R8, date-times VT_DATE. False for an empty value, for a double
// that is not finite and for types without an OLE counterpart.
bool AnyToVariant(const wxAny& value, Variant& variant);
