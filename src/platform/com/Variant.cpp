/*
 * Builds and reads tagged values held in a few storage kinds: signed integers, booleans and error
 * codes as int64, unsigned integers as uint64, floating values and dates as double, text as
 * string. The type code alone tells VT_I2 from VT_I4, so a reader that goes by storage must also
 * check the code where meanings differ.
 */
#include "platform/com/Variant.h"

#include <limits>

Variant Variant::Null() { return {VT_NULL, std::monostate{}}; }
// Stored as -1 or 0, so ToInt64 of a true value gives -1, not 1.
Variant Variant::Bool(bool value) { return {VT_BOOL, std::int64_t{value ? VARIANT_TRUE : VARIANT_FALSE}}; }
Variant Variant::I1(std::int8_t value) { return {VT_I1, std::int64_t{value}}; }
Variant Variant::I2(std::int16_t value) { return {VT_I2, std::int64_t{value}}; }
Variant Variant::I4(std::int32_t value) { return {VT_I4, std::int64_t{value}}; }
Variant Variant::I8(std::int64_t value) { return {VT_I8, value}; }
Variant Variant::Int(std::int32_t value) { return {VT_INT, std::int64_t{value}}; }
Variant Variant::UI1(std::uint8_t value) { return {VT_UI1, std::uint64_t{value}}; }
Variant Variant::UI2(std::uint16_t value) { return {VT_UI2, std::uint64_t{value}}; }
Variant Variant::UI4(std::uint32_t value) { return {VT_UI4, std::uint64_t{value}}; }
Variant Variant::UI8(std::uint64_t value) { return {VT_UI8, value}; }
Variant Variant::UInt(std::uint32_t value) { return {VT_UINT, std::uint64_t{value}}; }
// A VT_R4 keeps single precision: the value is what a float can hold.
Variant Variant::R4(float value) { return {VT_R4, double{value}}; }
Variant Variant::R8(double value) { return {VT_R8, value}; }
Variant Variant::Date(DATE value) { return {VT_DATE, value}; }
Variant Variant::String(std::string utf8) { return {VT_BSTR, std::move(utf8)}; }
Variant Variant::Error(std::int32_t scode) { return {VT_ERROR, std::int64_t{scode}}; }

std::optional<std::int64_t> Variant::ToInt64() const
{
    if (const auto* value = std::get_if<std::int64_t>(&value_))
        return *value;
    if (const auto* value = std::get_if<std::uint64_t>(&value_))
    {
        // 9223372036854775807 still converts; one more does not fit a signed integer and gives
        // none.
        if (*value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(*value);
    }
    return std::nullopt;
}

std::optional<double> Variant::ToDouble() const
{
    // Error codes share int64 storage with numbers, so they must be turned away before the lookups
    // below.
    if (type_ == VT_ERROR)
        return std::nullopt;
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    if (const auto* value = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*value);
    if (const auto* value = std::get_if<std::uint64_t>(&value_))
        return static_cast<double>(*value);
    if (const auto* value = std::get_if<double>(&value_))
        return *value;
    return std::nullopt;
}

std::optional<bool> Variant::ToBool() const
{
    if (type_ != VT_BOOL)
        return std::nullopt;
    // std::get throws on any other storage, so VT_BOOL must come with a signed integer, as Bool
    // makes it.
    return std::get<std::int64_t>(value_) != 0;
}

std::optional<std::string> Variant::ToString() const
{
    // Goes by storage, not by type code, so the text is still returned after ChangeTypeCode.
    if (const auto* value = std::get_if<std::string>(&value_))
        return *value;
    return std::nullopt;
}

bool Variant::HasDefinedType() const
{
    // Code 15 falls in the gap, and codes with the array or vector flag lie above 23, so
    // VariantCopy refuses them.
    return type_ <= VT_DECIMAL || (type_ >= VT_I1 && type_ <= VT_UINT);
}

HRESULT VariantCopy(Variant& destination, const Variant& source)
{
    if (!source.HasDefinedType())
        return DISP_E_BADVARTYPE;
    destination = source;
    return S_OK;
}

HRESULT VariantClear(Variant& variant)
{
    variant = Variant();
    return S_OK;
}
