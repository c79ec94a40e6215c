#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <wx/string.h>

// Turns a stored password into a printable token and back: the text's UTF-8
// bytes, one zero byte and 1..8 padding bytes (each holding the pad count) are
// enciphered with TEA block by block (no chaining) and Base64-encoded. The
// cipher holds only its key and does no I/O; the installation's key comes from
// "core/CipherKey.h".
class TeaCipher
{
public:
    using Key = std::array<std::uint32_t, 4>;
    using Block = std::array<std::uint8_t, 8>;

    TeaCipher(std::uint32_t k0, std::uint32_t k1, std::uint32_t k2, std::uint32_t k3);
    explicit TeaCipher(const Key& key);

    // An empty text gives an empty token.
    wxString EncryptString(const wxString& text) const;
    // An empty token gives an empty text. A token this class did not write (not
    // Base64, not whole blocks, a bad padding, no zero byte) also gives an empty
    // text and a warning in the program log.
    wxString DecryptString(const wxString& token) const;

    // One block in place; y is bytes 0..3 and z bytes 4..7, both little-endian.
    void EncipherBlock(Block& block) const;
    void DecipherBlock(Block& block) const;

private:
    Key key_;
};
