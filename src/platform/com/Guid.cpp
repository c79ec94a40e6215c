/*
 * Turns identifiers into braced text and back. Parsing checks the text against a fixed pattern,
 * gathers its digits into sixteen bytes in reading order and assembles the fields from them.
 */
#include "platform/com/Guid.h"

#include <cstdio>

std::string GuidToString(const GUID& guid)
{
    // Room for 38 characters of text and the terminating null.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool GuidFromString(std::string_view text, GUID& guid)
{
    // 32 hex digits at fixed places; braces and dashes everywhere else.
    constexpr std::string_view pattern = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text.size() != pattern.size())
        return false;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != 'X') {
            if (text[i] != pattern[i])
                return false;
            continue;
        }
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return false;
        // Two digits make a byte, the high one first: for "63" the byte becomes 0x06, then 0x06 <<
        // 4 | 3 = 0x63.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] << 4 | digit);
        ++nibble;
    }
    GUID parsed;
    // Assembled by shifts, so the result does not depend on the machine's byte order: 63 D5 F4 32
    // becomes 0x63D5F432.
    parsed.Data1 = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
    parsed.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    parsed.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (std::size_t i = 0; i < 8; ++i)
        parsed.Data4[i] = bytes[8 + i];
    guid = parsed;
    return true;
}
