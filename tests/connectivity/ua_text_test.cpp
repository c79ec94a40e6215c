/*
 * Checks the text forms of OPC UA values: status codes, node ids and Base64. Node ids are
 * formatted and parsed back, so both directions have to agree. Failed parsing has its own rule in
 * each case: a node id is reset to null, while Base64 output stays as it was.
 */
#include "connectivity/opcua/UaText.h"

#include <gtest/gtest.h>

TEST(UaText, StatusTexts)
{
    EXPECT_EQ(UaStatusText(0x80AD0000), "Server is not responding");
    EXPECT_EQ(UaStatusText(0x801F0000), "Incorrect user name or password");
    EXPECT_EQ(UaStatusText(0x80340000), "80340000: BadNodeIdUnknown");
    EXPECT_EQ(UaStatusText(0), "00000000: Good");
    EXPECT_EQ(UaStatusText(0x8FFF0000), "8FFF0000: Unknown StatusCode");
}

TEST(UaText, NodeIdTexts)
{
    // The only table entry with allocated memory. The table copies the struct but shares its
    // buffer, so it is cleared once, after the loop.
    UA_NodeId bytes = UA_NODEID_BYTESTRING_ALLOC(3, "ab?");
    const UA_Guid guid{0x72962B91, 0xFA75, 0x4AE6, {0x8D, 0x28, 0xB4, 0x04, 0xDC, 0x7D, 0xAF, 0x63}};
    const struct
    {
        UA_NodeId node;
        const char* text;
    } cases[] = {
        {UA_NODEID_NUMERIC(0, 85), "i=85"},
        {UA_NODEID_STRING(2, const_cast<char*>("Tank")), "ns=2;s=Tank"},
        {UA_NODEID_GUID(1, guid), "ns=1;g=72962b91-fa75-4ae6-8d28-b404dc7daf63"},
        {bytes, "ns=3;b=YWI/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NodeIdToString(c.node), c.text);
        UA_NodeId parsed;
        ASSERT_EQ(ParseNodeId(c.text, parsed), UA_STATUSCODE_GOOD) << c.text;
        EXPECT_TRUE(UA_NodeId_equal(&parsed, &c.node)) << c.text;
        UA_NodeId_clear(&parsed);
    }
    UA_NodeId_clear(&bytes);

    UA_NodeId unicode;
    ASSERT_EQ(ParseNodeId(wxString::FromUTF8("ns=2;s=Pumpe läuft"), unicode), UA_STATUSCODE_GOOD);
    EXPECT_EQ(NodeIdToString(unicode), wxString::FromUTF8("ns=2;s=Pumpe läuft"));
    UA_NodeId_clear(&unicode);

    // Starts as a valid id, so the null check below proves that a failed parse resets its output.
    UA_NodeId failed = UA_NODEID_NUMERIC(4, 4);
    EXPECT_NE(ParseNodeId("x=1", failed), UA_STATUSCODE_GOOD);
    EXPECT_TRUE(UA_NodeId_isNull(&failed));
}

TEST(UaText, StrictBase64)
{
    // The old content shows that decoding replaces the vector and does not append to it.
    std::vector<std::uint8_t> bytes{9};
    ASSERT_TRUE(DecodeBase64Strict("QUJD", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'A', 'B', 'C'}));
    ASSERT_TRUE(DecodeBase64Strict("QQ==", bytes));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{'A'});

    // Missing or misplaced padding, white space, the URL alphabet and data after the padding are
    // all refused.
    for (const char* bad : {"", "QQ=", "QUJD\n", "QU JD", "QUI-", "Q===", "QQ==QQ==", "=QUJ", "QUJDRA"}) {
        std::vector<std::uint8_t> kept{7};
        EXPECT_FALSE(DecodeBase64Strict(bad, kept)) << bad;
        EXPECT_EQ(kept, std::vector<std::uint8_t>{7}) << bad;
    }

    std::vector<std::uint8_t> raw{'A', 'B', 'C', 'D'};
    EXPECT_EQ(EncodeBase64(UA_ByteString{raw.size(), raw.data()}), "QUJDRA==");
}
