/*
 * Turns text into a Base64 token and back with the TEA block cipher. EncryptString frames the
 * UTF-8 bytes with a zero byte and padding, enciphers them eight at a time and encodes the result;
 * DecryptString runs the steps backwards and lets CheckPlainBytes verify the frame before any text
 * is returned. Failures on the way back go through Reject, which logs the reason and yields an
 * empty text, so a caller cannot tell a rejected token from an empty one by the result.
 */
#include "core/TeaCipher.h"

#include "core/Logger.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include <wx/base64.h>

namespace
{

constexpr std::uint32_t kDelta = 0x9E3779B9;
// Both directions must run the same number of cycles; changing it, or kDelta, makes tokens stored
// earlier unreadable.
constexpr int kCycles = 32;
constexpr std::size_t kBlockSize = 8;

std::uint32_t LoadWord(const std::uint8_t* bytes)
{
    // Each byte is widened before its shift: as an int, a byte of 0x80 or more shifted by 24 would
    // run into the sign bit.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void StoreWord(std::uint32_t word, std::uint8_t* bytes)
{
    bytes[0] = static_cast<std::uint8_t>(word);
    bytes[1] = static_cast<std::uint8_t>(word >> 8);
    bytes[2] = static_cast<std::uint8_t>(word >> 16);
    bytes[3] = static_cast<std::uint8_t>(word >> 24);
}

// The plain bytes of a token, or none when it was not written by this cipher:
// whole blocks, the padding bytes equal and counting 1..8, a zero byte before
// them.
std::optional<std::string_view> CheckPlainBytes(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty() || bytes.size() % kBlockSize != 0)
        return std::nullopt;
    // Deciphering with another key yields bytes too, without an error, so the padding and the zero
    // byte are what show that the key fits.
    const std::uint8_t pad = bytes.back();
    if (pad < 1 || pad > kBlockSize)
        return std::nullopt;
    const std::size_t textEnd = bytes.size() - pad;
    if (!std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(textEnd), bytes.end(),
                     [pad](std::uint8_t byte) { return byte == pad; }))
        return std::nullopt;
    const std::string_view plain(reinterpret_cast<const char*>(bytes.data()), textEnd);
    const std::size_t zero = plain.find('\0');
    if (zero == std::string_view::npos)
        return std::nullopt;
    return plain.substr(0, zero);
}

wxString Reject(const char* why)
{
    Logger::Instance().Log(wxString::Format("Stored password ignored: %s", why), 1);
    return {};
}

} // namespace

TeaCipher::TeaCipher(std::uint32_t k0, std::uint32_t k1, std::uint32_t k2, std::uint32_t k3)
    : key_{k0, k1, k2, k3}
{
}

TeaCipher::TeaCipher(const Key& key) : key_(key) {}

void TeaCipher::EncipherBlock(Block& block) const
{
    std::uint32_t y = LoadWord(block.data());
    std::uint32_t z = LoadWord(block.data() + 4);
    std::uint32_t sum = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        sum += kDelta;
        y += ((z << 4) + key_[0]) ^ (z + sum) ^ ((z >> 5) + key_[1]);
        z += ((y << 4) + key_[2]) ^ (y + sum) ^ ((y >> 5) + key_[3]);
    }
    StoreWord(y, block.data());
    StoreWord(z, block.data() + 4);
}

void TeaCipher::DecipherBlock(Block& block) const
{
    std::uint32_t y = LoadWord(block.data());
    std::uint32_t z = LoadWord(block.data() + 4);
    // The value EncipherBlock ends with: 32 additions of kDelta modulo 2^32 give 0xC6EF3720.
    std::uint32_t sum = kDelta * kCycles;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        // z goes first because its last change used the final y; y can be undone only with the z
        // from before that change, and sum is lowered after both.
        z -= ((y << 4) + key_[2]) ^ (y + sum) ^ ((y >> 5) + key_[3]);
        y -= ((z << 4) + key_[0]) ^ (z + sum) ^ ((z >> 5) + key_[1]);
        sum -= kDelta;
    }
    StoreWord(y, block.data());
    StoreWord(z, block.data() + 4);
}

wxString TeaCipher::EncryptString(const wxString& text) const
{
    if (text.empty())
        return {};
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::vector<std::uint8_t> bytes(utf8.data(), utf8.data() + utf8.length());
    bytes.push_back(0);
    // A full eight is added when the bytes already fill a block, so the last byte is always a pad
    // count: "abc" plus the zero is 4 bytes and gets 4, "abcdefg" plus the zero is 8 and gets 8.
    const auto pad = static_cast<std::uint8_t>(kBlockSize - bytes.size() % kBlockSize);
    bytes.insert(bytes.end(), pad, pad);

    for (std::size_t at = 0; at < bytes.size(); at += kBlockSize)
    {
        Block block;
        std::memcpy(block.data(), bytes.data() + at, kBlockSize);
        EncipherBlock(block);
        std::memcpy(bytes.data() + at, block.data(), kBlockSize);
    }
    return wxBase64Encode(bytes.data(), bytes.size());
}

wxString TeaCipher::DecryptString(const wxString& token) const
{
    if (token.empty())
        return {};
    size_t errorAt = wxCONV_FAILED;
    const wxMemoryBuffer decoded = wxBase64Decode(token, wxBase64DecodeMode_Strict, &errorAt);
    if (errorAt != wxCONV_FAILED)
        return Reject("the token is not Base64");
    const auto* data = static_cast<const std::uint8_t*>(decoded.GetData());
    std::vector<std::uint8_t> bytes(data, data + decoded.GetDataLen());
    if (bytes.empty() || bytes.size() % kBlockSize != 0)
        return Reject("the token does not hold whole blocks");

    for (std::size_t at = 0; at < bytes.size(); at += kBlockSize)
    {
        Block block;
        std::memcpy(block.data(), bytes.data() + at, kBlockSize);
        DecipherBlock(block);
        std::memcpy(bytes.data() + at, block.data(), kBlockSize);
    }
    const std::optional<std::string_view> plain = CheckPlainBytes(bytes);
    if (!plain)
        return Reject("the token does not read back with this installation's key");
    const wxString text = wxString::FromUTF8(plain->data(), plain->size());
    // FromUTF8 returns an empty string for invalid bytes; only with plain bytes present does that
    // mean a failure.
    if (text.empty() && !plain->empty())
        return Reject("the text is not UTF-8");
    return text;
}
