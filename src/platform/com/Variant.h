#pragma once

#include "platform/com/HResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The OLE Automation type codes that OPC DA items and the simulator's items
// carry. The values are the standard ones, so codes stored in project files
// and shown in dialogs mean the same here as on Windows.
using VARTYPE = std::uint16_t;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_CY = 6;
inline constexpr VARTYPE VT_DATE = 7;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_DECIMAL = 14;
inline constexpr VARTYPE VT_I1 = 16;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_UI2 = 18;
inline constexpr VARTYPE VT_UI4 = 19;
inline constexpr VARTYPE VT_I8 = 20;
inline constexpr VARTYPE VT_UI8 = 21;
inline constexpr VARTYPE VT_INT = 22;
inline constexpr VARTYPE VT_UINT = 23;
inline constexpr VARTYPE VT_VECTOR = 0x1000;
inline constexpr VARTYPE VT_ARRAY = 0x2000;

// A boolean in a variant is -1 for true and 0 for false, as OLE defines it;
// peers that compare against VARIANT_TRUE rely on the -1.
using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// An OLE date: days since 30 December 1899, the fraction being the time of day.
using DATE = double;

// A tagged scalar value standing in for the OLE VARIANT: a type code and a value
// of that type. Strings are UTF-8. Arrays and object references are not carried.
class Variant
{
public:
    Variant() = default;  // VT_EMPTY

    static Variant Null();
    static Variant Bool(bool value);
    static Variant I1(std::int8_t value);
    static Variant I2(std::int16_t value);
    static Variant I4(std::int32_t value);
    static Variant I8(std::int64_t value);
    static Variant Int(std::int32_t value);
    static Variant UI1(std::uint8_t value);
    static Variant UI2(std::uint16_t value);
    static Variant UI4(std::uint32_t value);
    static Variant UI8(std::uint64_t value);
    static Variant UInt(std::uint32_t value);
    static Variant R4(float value);
    static Variant R8(double value);
    static Variant Date(DATE value);
    static Variant String(std::string utf8);
    static Variant Error(std::int32_t scode);

    VARTYPE Type() const { return type_; }
    bool IsEmpty() const { return type_ == VT_EMPTY; }
    // Rewrites only the type code, as storing into an OLE variant's type field
    // does; the value stays. Some servers send 64-bit unsigned values under
    // the undefined code 15, which readers set right this way.
    void ChangeTypeCode(VARTYPE type) { type_ = type; }
    // Whether the code is one OLE defines for a variant: 0..14 and 16..23.
    bool HasDefinedType() const;

    // The value as a signed integer: for the signed integer types, VT_ERROR and
    // VT_BOOL (-1 or 0), and for unsigned values up to INT64_MAX; none otherwise.
    std::optional<std::int64_t> ToInt64() const;
    // The value as a double: for every integer type, VT_BOOL, VT_R4, VT_R8 and
    // VT_DATE; none for empty, null, error and string values.
    std::optional<double> ToDouble() const;
    // VT_BOOL: true for any non-zero value; none for other types.
    std::optional<bool> ToBool() const;
    // VT_BSTR: the text; none for other types.
    std::optional<std::string> ToString() const;

    bool operator==(const Variant& other) const = default;

private:
    using Value = std::variant<std::monostate, std::int64_t, std::uint64_t, double, std::string>;
    Variant(VARTYPE type, Value value) : type_(type), value_(std::move(value)) {}

    VARTYPE type_ = VT_EMPTY;
    Value value_;
};

// The OLE copy and clear of a variant. A copy fails with DISP_E_BADVARTYPE,
// leaving `destination` unchanged, when the source's type code is undefined.
HRESULT VariantCopy(Variant& destination, const Variant& source);
// Empties the variant; S_OK.
HRESULT VariantClear(Variant& variant);
