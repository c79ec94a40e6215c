/*
 * Translates single values between the program's variant and typed OPC UA scalars, choosing the
 * conversion by type index. Reading checks the scalar's type and widens it to one of a few variant
 * types. Writing goes through helpers that first bring the variant to a common form (64-bit
 * integer, double, text or date) and then narrow it to the target type. A failed helper makes the
 * whole conversion return false before a scalar is allocated.
 */
#include "connectivity/opcua/UaValueConversion.h"

#include "connectivity/opcua/UaText.h"

#include <wx/datetime.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Int64 = std::int64_t;
using UInt64 = std::uint64_t;

// The value as a 64-bit integer: integers as they are, booleans as 0 or 1,
// doubles truncated toward zero when they fit, texts when they are a number.
bool ToInteger(const wxAny& value, Int64& out)
{
    if (value.CheckType<bool>()) {
        out = value.As<bool>() ? 1 : 0;
        return true;
    }
    // wxAny keeps signed integers of different widths under one type, so this branch also takes
    // the long values that UaScalarToAny stores.
    if (value.CheckType<wxLongLong_t>()) {
        out = value.As<wxLongLong_t>();
        return true;
    }
    if (value.CheckType<wxULongLong_t>()) {
        out = static_cast<Int64>(value.As<wxULongLong_t>()); // two's complement: the low bits count
        return true;
    }
    double number = 0;
    if (value.CheckType<double>()) {
        number = value.As<double>();
    } else if (value.CheckType<wxString>()) {
        const wxString text = value.As<wxString>().Strip(wxString::both);
        wxLongLong_t whole = 0;
        // A whole number is tried first because a double cannot hold each 64-bit integer:
        // "9007199254740993" would become 9007199254740992. Texts such as "12.7" or "1e3" fail
        // here and go on as doubles, giving 12 and 1000.
        if (text.ToLongLong(&whole)) {
            out = whole;
            return true;
        }
        if (!text.ToCDouble(&number))
            return false;
    } else {
        return false;
    }
    // Doubles from -2^63 up to (not including) 2^64 keep their low bits.
    if (!std::isfinite(number) || number <= -9223372036854775809.0 || number >= 18446744073709551616.0)
        return false;
    // Converting a double of 2^63 or more straight to a signed integer is undefined, so positive
    // values pass through the unsigned type. Negative ones go directly: -3.7 becomes -3.
    out = number < 0 ? static_cast<Int64>(number) : static_cast<Int64>(static_cast<UInt64>(number));
    return true;
}

// Any number as a double, whatever its size (texts parsed free of the locale).
bool ToAnyDouble(const wxAny& value, double& out)
{
    if (value.CheckType<double>()) {
        out = value.As<double>();
        return true;
    }
    // Handled before ToInteger, which would turn 18446744073709551615 into -1; here it stays a
    // large positive number.
    if (value.CheckType<wxULongLong_t>()) {
        out = static_cast<double>(value.As<wxULongLong_t>());
        return true;
    }
    // Parsed directly as a double so that fractions survive; ToInteger would cut "0.5" down to 0.
    if (value.CheckType<wxString>())
        return value.As<wxString>().Strip(wxString::both).ToCDouble(&out);
    // What remains is signed integers and booleans; other types, dates included, are refused by
    // ToInteger.
    Int64 whole = 0;
    if (!ToInteger(value, whole))
        return false;
    out = static_cast<double>(whole);
    return true;
}

// A real number for a Float or Double variable: NaN and the infinities are
// no measurement and no output a plant should act on, so they never convert.
bool ToDouble(const wxAny& value, double& out)
{
    return ToAnyDouble(value, out) && std::isfinite(out);
}

// A Float holds only what lies within its range; a double beyond it would
// convert with undefined behaviour (in practice to an infinity).
bool ToFloat(const wxAny& value, UA_Float& out)
{
    double number = 0;
    // The range is tested before the cast: 1e39 is a finite double but exceeds the Float maximum
    // of about 3.4e38, so it fails.
    if (!ToDouble(value, number) || std::fabs(number) > std::numeric_limits<UA_Float>::max())
        return false;
    out = static_cast<UA_Float>(number);
    return true;
}

// Texts are compared with the two words first, in any letter case, and otherwise read as numbers:
// "0" is false, "2" is true and "yes" fails.
bool ToBoolean(const wxAny& value, bool& out)
{
    if (value.CheckType<wxString>()) {
        const wxString text = value.As<wxString>().Strip(wxString::both);
        if (text.IsSameAs("true", false) || text.IsSameAs("false", false)) {
            out = text.IsSameAs("true", false);
            return true;
        }
    }
    // Read as a double, not an integer, so that 0.5 counts as true instead of being truncated to
    // 0. An infinite double is also true; only NaN has no answer.
    double number = 0;
    if (!ToAnyDouble(value, number) || std::isnan(number))
        return false;
    out = number != 0;
    return true;
}

bool ToText(const wxAny& value, wxString& out)
{
    if (value.CheckType<wxString>()) {
        out = value.As<wxString>();
        return true;
    }
    if (value.CheckType<bool>()) {
        out = value.As<bool>() ? "true" : "false";
        return true;
    }
    if (value.CheckType<double>()) {
        // Written with "." whatever the locale, which matches the way ToAnyDouble reads texts
        // back.
        out = wxString::FromCDouble(value.As<double>());
        return true;
    }
    if (value.CheckType<wxULongLong_t>()) {
        out = wxString::Format("%llu", static_cast<unsigned long long>(value.As<wxULongLong_t>()));
        return true;
    }
    if (value.CheckType<wxLongLong_t>()) {
        out = wxString::Format("%lld", static_cast<long long>(value.As<wxLongLong_t>()));
        return true;
    }
    if (value.CheckType<wxDateTime>() && value.As<wxDateTime>().IsValid()) {
        // Gives text such as "2024-03-05 07:08:09"; the milliseconds are not part of it.
        out = value.As<wxDateTime>().FormatISOCombined(' ');
        return true;
    }
    return false;
}

// The calendar fields travel unchanged: the stack's fields (UTC by its
// definition) become a local date-time with the same fields, and back.
wxDateTime FromUaDateTime(UA_DateTime time)
{
    const UA_DateTimeStruct f = UA_DateTime_toStruct(time);
    // The stack counts months from 1 and wxDateTime from 0, so March goes from 3 to 2;
    // ToUaDateTime adds the 1 again.
    return wxDateTime(f.day, static_cast<wxDateTime::Month>(f.month - 1), f.year, f.hour, f.min, f.sec, f.milliSec);
}

bool ToUaDateTime(const wxAny& value, UA_DateTime& out)
{
    if (!value.CheckType<wxDateTime>() || !value.As<wxDateTime>().IsValid())
        return false;
    const wxDateTime::Tm tm = value.As<wxDateTime>().GetTm();
    // Starts zeroed because wxDateTime has nothing finer than milliseconds: the microseconds and
    // nanoseconds stay 0, so a time read and written back loses them.
    UA_DateTimeStruct fields{};
    fields.milliSec = tm.msec;
    fields.sec = tm.sec;
    fields.min = tm.min;
    fields.hour = tm.hour;
    fields.day = tm.mday;
    fields.month = static_cast<UA_UInt16>(tm.mon + 1);
    fields.year = static_cast<UA_Int16>(tm.year);
    out = UA_DateTime_fromStruct(fields);
    return true;
}

// The stack copies the number into memory of its own, so the scalar outlives this parameter. T
// must be the C type that belongs to the type index, because the copy goes by the size recorded
// there.
template <typename T>
bool SetScalar(UA_Variant& scalar, T number, int typeIndex)
{
    return UA_Variant_setScalarCopy(&scalar, &number, &UA_TYPES[typeIndex]) == UA_STATUSCODE_GOOD;
}

} // namespace

bool UaScalarToAny(const UA_Variant& scalar, int typeIndex, wxAny& value)
{
    // The index is checked before it is used on UA_TYPES. Types are compared by address, so a Byte
    // is not accepted where an Int16 is asked for, although it would fit.
    if (typeIndex < 0 || typeIndex > UA_TYPES_DATETIME || !scalar.data || !UA_Variant_isScalar(&scalar) ||
        scalar.type != &UA_TYPES[typeIndex])
        return false;
    const void* data = scalar.data;
    switch (typeIndex) {
    case UA_TYPES_BOOLEAN: value = *static_cast<const UA_Boolean*>(data) != 0; break;
    case UA_TYPES_SBYTE: value = static_cast<long>(*static_cast<const UA_SByte*>(data)); break;
    case UA_TYPES_BYTE: value = static_cast<long>(*static_cast<const UA_Byte*>(data)); break;
    case UA_TYPES_INT16: value = static_cast<long>(*static_cast<const UA_Int16*>(data)); break;
    case UA_TYPES_UINT16: value = static_cast<long>(*static_cast<const UA_UInt16*>(data)); break;
    case UA_TYPES_INT32: value = static_cast<long>(*static_cast<const UA_Int32*>(data)); break;
    // Taken as a signed 32-bit number: 4294967295 reads as -1 and writes back unchanged.
    case UA_TYPES_UINT32: value = static_cast<long>(static_cast<std::int32_t>(*static_cast<const UA_UInt32*>(data))); break;
    case UA_TYPES_INT64: value = static_cast<wxLongLong_t>(*static_cast<const UA_Int64*>(data)); break;
    case UA_TYPES_UINT64: value = static_cast<wxULongLong_t>(*static_cast<const UA_UInt64*>(data)); break;
    // Widening is exact but shows the Float's own rounding: a stored 0.1 reads as about
    // 0.10000000149.
    case UA_TYPES_FLOAT: value = static_cast<double>(*static_cast<const UA_Float*>(data)); break;
    case UA_TYPES_DOUBLE: value = *static_cast<const UA_Double*>(data); break;
    case UA_TYPES_STRING: value = FromUaString(*static_cast<const UA_String*>(data)); break;
    case UA_TYPES_DATETIME: value = FromUaDateTime(*static_cast<const UA_DateTime*>(data)); break;
    }
    return true;
}

// On success the scalar owns allocated memory that the caller must clear.
bool AnyToUaScalar(const wxAny& value, int typeIndex, UA_Variant& scalar)
{
    // This overwrites without freeing, so the scalar must not own anything on entry. It also
    // leaves an empty variant when the value does not convert.
    UA_Variant_init(&scalar);
    Int64 whole = 0;
    double number = 0;
    switch (typeIndex) {
    case UA_TYPES_BOOLEAN: {
        bool flag = false;
        return ToBoolean(value, flag) && SetScalar<UA_Boolean>(scalar, flag, typeIndex);
    }
    case UA_TYPES_SBYTE: return ToInteger(value, whole) && SetScalar(scalar, static_cast<UA_SByte>(whole), typeIndex);
    case UA_TYPES_BYTE: return ToInteger(value, whole) && SetScalar(scalar, static_cast<UA_Byte>(whole), typeIndex);
    case UA_TYPES_INT16: return ToInteger(value, whole) && SetScalar(scalar, static_cast<UA_Int16>(whole), typeIndex);
    case UA_TYPES_UINT16: return ToInteger(value, whole) && SetScalar(scalar, static_cast<UA_UInt16>(whole), typeIndex);
    case UA_TYPES_INT32: return ToInteger(value, whole) && SetScalar(scalar, static_cast<UA_Int32>(whole), typeIndex);
    // The cast undoes the signed reading in UaScalarToAny: -1 becomes 4294967295 again.
    case UA_TYPES_UINT32: return ToInteger(value, whole) && SetScalar(scalar, static_cast<UA_UInt32>(whole), typeIndex);
    case UA_TYPES_INT64: return ToInteger(value, whole) && SetScalar(scalar, static_cast<UA_Int64>(whole), typeIndex);
    case UA_TYPES_UINT64:
        // An unsigned value is written as it is; the other kinds, such as signed integers and
        // texts, go through ToInteger.
        if (value.CheckType<wxULongLong_t>())
            return SetScalar(scalar, static_cast<UA_UInt64>(value.As<wxULongLong_t>()), typeIndex);
        return ToInteger(value, whole) && SetScalar(scalar, static_cast<UA_UInt64>(whole), typeIndex);
    case UA_TYPES_FLOAT: {
        UA_Float real = 0;
        return ToFloat(value, real) && SetScalar(scalar, real, typeIndex);
    }
    case UA_TYPES_DOUBLE: return ToDouble(value, number) && SetScalar<UA_Double>(scalar, number, typeIndex);
    case UA_TYPES_STRING: {
        wxString text;
        if (!ToText(value, text))
            return false;
        UA_String utf8 = ToUaString(text);
        // The stack tells a null string from an empty one by the data pointer; the sentinel is
        // non-null, is never read at length 0, and clearing the string does not free it.
        if (!utf8.data) // an empty text, not a missing one
            utf8.data = static_cast<UA_Byte*>(UA_EMPTY_ARRAY_SENTINEL);
        // The variant takes over the new string without copying it. If that allocation fails, the
        // text still belongs to this function and is freed here; after the assignment below it
        // belongs to the scalar.
        UA_Variant_setScalar(&scalar, UA_String_new(), &UA_TYPES[UA_TYPES_STRING]);
        if (!scalar.data) {
            UA_String_clear(&utf8);
            return false;
        }
        *static_cast<UA_String*>(scalar.data) = utf8;
        return true;
    }
    case UA_TYPES_DATETIME: {
        UA_DateTime time = 0;
        return ToUaDateTime(value, time) && SetScalar(scalar, time, typeIndex);
    }
    default:
        return false;
    }
}
