/*
 * Pins the tables that translate between data type codes and names, along with the access rights
 * texts and the OPC DA category ids. The same code can mean different things to a DA and a UA
 * server, so lookups take the server kind too.
 */
#include "connectivity/DataTypeNames.h"

#include <gtest/gtest.h>

TEST(DataTypeNames, TablesHoldTheirRowsInOrder)
{
    ASSERT_EQ(VarTypeNames().size(), 22u);
    EXPECT_EQ(VarTypeNames().front().name, "Empty");
    // Rows are not in code order, so a position in this table must not be used as a code. In the
    // UA table below, position and code are equal.
    EXPECT_EQ(VarTypeNames()[2].code, 22);
    EXPECT_EQ(VarTypeNames().back().code, 14);
    ASSERT_EQ(UaTypeNames().size(), 25u);
    for (size_t i = 0; i < UaTypeNames().size(); ++i)
        EXPECT_EQ(UaTypeNames()[i].code, static_cast<int>(i));
    EXPECT_EQ(UaTypeNames()[24].name, "DiagnosticInfo");
}

TEST(DataTypeNames, NamesOfCodes)
{
    // DA codes are VARTYPEs with flag bits: 0x2005 is VT_ARRAY (0x2000) plus 5, Double, and 0x1011
    // is VT_VECTOR (0x1000) plus 17, Uint8. The by-reference flag 0x4000 adds no text. Code 13 has
    // no DA name, so 0x300D has none either.
    const struct
    {
        ServerType kind;
        int code;
        const char* name;
    } cases[] = {
        {SERVER_DA, 0x2005, "Array of Double"}, {SERVER_DA, 0x1011, "Vector of Uint8"}, {SERVER_DA, 0x4005, "Double"},
        {SERVER_UA, 0x2005, ""},                {SERVER_DA, 13, ""},                    {SERVER_DA, -1, ""},
        {SERVER_UA, -1, ""},                    {SERVER_UA, 13, "Guid"},                {SERVER_SIM, 11, "Boolean"},
        {SERVER_UNCONFIGURED, 5, "Double"},     {SERVER_DA, 0x300D, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarTypeName(c.kind, c.code), c.name) << c.kind << " " << c.code;
}

TEST(DataTypeNames, CodesOfNames)
{
    // The way back is narrower: names with an "Array of" prefix have no code, case matters, and a
    // name unknown to that server kind gives -1.
    const struct
    {
        ServerType kind;
        const char* name;
        int code;
    } cases[] = {
        {SERVER_DA, "Array of Double", -1}, {SERVER_DA, "double", -1}, {SERVER_UA, "StatusCode", 18},
        {SERVER_SIM, "Boolean", 11},        {SERVER_DA, "", -1},       {SERVER_UA, "Uint8", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataTypeFromName(c.kind, c.name), c.code) << c.name;
}

TEST(DataTypeNames, NameListsAreSortedByCharacterCode)
{
    const std::vector<wxString> da = DataTypeNameList(SERVER_DA);
    // Plain character order puts "Int64" before "Int8", because '6' sorts before '8'.
    const std::vector<wxString> expectedDa{"Boolean", "Cy",    "DateTime", "Decimal", "Dispatch", "Double",
                                           "Empty",   "Error", "Float",    "Int",     "Int16",    "Int32",
                                           "Int64",   "Int8",  "Null",     "String",  "Uint",     "Uint16",
                                           "Uint32",  "Uint64", "Uint8",   "Variant"};
    EXPECT_EQ(da, expectedDa);
    const std::vector<wxString> ua = DataTypeNameList(SERVER_UA);
    ASSERT_EQ(ua.size(), 25u);
    EXPECT_EQ(ua[0], "Boolean");
    EXPECT_EQ(ua[2], "ByteString");
    EXPECT_EQ(ua[17], "SByte");
    EXPECT_EQ(ua[24], "XmlElement");
}

TEST(DataTypeNames, AccessRightsBothWays)
{
    // Only the two low bits count, 1 for read and 2 for write: 7 reads as 3 and 4 as 0. The flag
    // picks the long or the short text.
    EXPECT_EQ(AccessRightsName(7, true), "Read/Write");
    EXPECT_EQ(AccessRightsName(4, false), "None");
    EXPECT_EQ(AccessRightsName(1, true), "Read Only");
    EXPECT_EQ(AccessRightsName(2, false), "WO");
    EXPECT_EQ(AccessRightsShortNames(), (std::vector<wxString>{"None", "RO", "WO", "R/W"}));

    // Only the exact short names are recognised. Everything else, even the long "Read Only", falls
    // back to 3, read and write.
    const struct
    {
        const char* text;
        int access;
    } cases[] = {{"None", 0}, {"RO", 1}, {"WO", 2}, {"R/W", 3}, {"Read Only", 3}, {"", 3}, {"ro", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(AccessRightsFromName(c.text), c.access) << c.text;
}

TEST(DataTypeNames, OpcDaCategories)
{
    EXPECT_EQ(GuidToString(CATID_OPCDAServer10), "{63D5F430-CFE4-11D1-B2C8-0060083BA1FB}");
    EXPECT_EQ(GuidToString(CATID_OPCDAServer20), "{63D5F432-CFE4-11D1-B2C8-0060083BA1FB}");
    EXPECT_EQ(GuidToString(CATID_OPCDAServer30), "{CC603642-66D7-48F1-B69A-B625E73652D7}");
}
