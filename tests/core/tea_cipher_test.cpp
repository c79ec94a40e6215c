/*
 * Checks the block cipher and the text tokens built on it. A token is the Base64 form of the
 * enciphered blocks, whose plain bytes are the UTF-8 text, a zero byte and padding. PlainBytes
 * opens a token without the checks of DecryptString, and TokenOf seals arbitrary bytes, so the
 * layout and the rejection rules can be tested apart from each other.
 */
#include "core/TeaCipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <wx/base64.h>

namespace
{

const TeaCipher kCipher(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210);

std::vector<std::uint8_t> Decode(const wxString& token)
{
    const wxMemoryBuffer buffer = wxBase64Decode(token);
    const auto* data = static_cast<const std::uint8_t*>(buffer.GetData());
    return {data, data + buffer.GetDataLen()};
}

// The plain bytes under a token, deciphered block by block.
std::vector<std::uint8_t> PlainBytes(const TeaCipher& cipher, const wxString& token)
{
    std::vector<std::uint8_t> bytes = Decode(token);
    // Only whole blocks are deciphered; a shorter rest would stay as it was.
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8)
    {
        TeaCipher::Block block;
        std::memcpy(block.data(), bytes.data() + at, 8);
        cipher.DecipherBlock(block);
        std::memcpy(bytes.data() + at, block.data(), 8);
    }
    return bytes;
}

// A token of arbitrary plain bytes, for tokens this cipher would never write.
wxString TokenOf(const TeaCipher& cipher, std::vector<std::uint8_t> bytes)
{
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8)
    {
        TeaCipher::Block block;
        std::memcpy(block.data(), bytes.data() + at, 8);
        cipher.EncipherBlock(block);
        std::memcpy(bytes.data() + at, block.data(), 8);
    }
    return wxBase64Encode(bytes.data(), bytes.size());
}

TEST(TeaCipher, BlockMatchesTheReferenceVector)
{
    // The published TEA vector: zero key and zero block.
    const TeaCipher zero(0, 0, 0, 0);
    TeaCipher::Block block{};
    zero.EncipherBlock(block);
    const TeaCipher::Block expected{0x0A, 0x3A, 0xEA, 0x41, 0x40, 0xA9, 0xBA, 0x94};
    EXPECT_EQ(block, expected);
    zero.DecipherBlock(block);
    EXPECT_EQ(block, TeaCipher::Block{});
}

TEST(TeaCipher, TokensHoldTextZeroAndPadding)
{
    // Seven letters and the zero fill a block exactly, so a full block of eights follows: 16
    // bytes, which Base64 turns into 24 characters.
    const wxString seven = kCipher.EncryptString("abcdefg");
    EXPECT_EQ(seven.length(), 24u);
    EXPECT_EQ(PlainBytes(kCipher, seven),
              (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 8, 8, 8, 8, 8, 8, 8, 8}));

    // Six letters and the zero make seven bytes, leaving room for a single padding byte of value
    // 1: 8 bytes, 12 characters.
    const wxString six = kCipher.EncryptString("abcdef");
    EXPECT_EQ(six.length(), 12u);
    EXPECT_EQ(PlainBytes(kCipher, six), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 0, 1}));

    EXPECT_EQ(kCipher.EncryptString(""), "");
    EXPECT_EQ(kCipher.DecryptString(""), "");
}

TEST(TeaCipher, EqualBlocksGiveEqualCipherBlocks)
{
    // Sixteen letters and the zero are 17 bytes, padded with seven sevens to 24. The first two
    // blocks hold the same letters and, as each block is enciphered on its own, come out the same.
    const std::vector<std::uint8_t> bytes = Decode(kCipher.EncryptString("ABCDEFGHABCDEFGH"));
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 8, bytes.begin() + 8));
}

TEST(TeaCipher, RoundTripsTexts)
{
    for (const wxString& text : {wxString("x"), wxString("secret!"), wxString("exactly8"),
                                 wxString::FromUTF8("p\xC3\xA4sswo\xCC\x88rd \xE2\x82\xAC 42"),
                                 wxString(200, 'z')})
    {
        const wxString token = kCipher.EncryptString(text);
        EXPECT_NE(token, text);
        EXPECT_EQ(kCipher.DecryptString(token), text);
    }
}

TEST(TeaCipher, RejectsTokensItDidNotWrite)
{
    const TeaCipher otherKey(1, 2, 3, 4);
    // The final 1 is a valid padding length, but the byte before it is G and not the zero that
    // must end the text.
    const std::vector<std::uint8_t> noZero{'A', 'B', 'C', 'D', 'E', 'F', 'G', 1};
    // A padding length runs from 1 to 8, so nine is out of range even though the nines agree.
    const std::vector<std::uint8_t> padNine{'a', 0, 9, 9, 9, 9, 9, 9};
    const std::vector<std::uint8_t> padZero{'a', 'b', 0, 'c', 'd', 'e', 'f', 0};
    // The last byte asks for four fours, and one of them is a 3.
    const std::vector<std::uint8_t> unevenPad{'a', 'b', 0, 'c', 4, 3, 4, 4};
    // Zero and padding are right here; only the text bytes fail, as FF and FE never occur in
    // UTF-8.
    const std::vector<std::uint8_t> notUtf8{0xFF, 0xFE, 0, 5, 5, 5, 5, 5};
    const wxString tokens[] = {
        "abc$",                                          // not Base64
        "YWJjZA",                                        // Base64 without its padding
        wxBase64Encode("12345", 5),                      // not whole blocks
        otherKey.EncryptString("password"),              // another installation's key
        TokenOf(kCipher, noZero),                        //
        TokenOf(kCipher, padNine),                       //
        TokenOf(kCipher, padZero),                       //
        TokenOf(kCipher, unevenPad),                     //
        TokenOf(kCipher, notUtf8),                       //
        kCipher.EncryptString("password") + "\n",        // trailing line break
    };
    for (const wxString& token : tokens)
        EXPECT_EQ(kCipher.DecryptString(token), "") << token;

    // A token of whole blocks whose last block holds only padding still reads.
    EXPECT_EQ(kCipher.DecryptString(TokenOf(kCipher, {'o', 'k', 0, 5, 5, 5, 5, 5})), "ok");
}

} // namespace
