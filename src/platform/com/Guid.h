#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A 128-bit COM identifier (class, category or interface), laid out as on
// Windows so that identifiers published as numbers read the same here.
struct GUID
{
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    bool operator==(const GUID&) const = default;
};

using CLSID = GUID;
using CATID = GUID;
using IID = GUID;

// The registry text form: upper-case hexadecimal digits grouped 8-4-4-4-12
// between braces, e.g. "{63D5F432-CFE4-11D1-B2C8-0060083BA1FB}".
std::string GuidToString(const GUID& guid);

// Reads the registry text form (either letter case); false, with `guid`
// unchanged, for any other text.
bool GuidFromString(std::string_view text, GUID& guid);
