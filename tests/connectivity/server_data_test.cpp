/*
 * Checks the server record as a plain value: what construction leaves empty, whether copies and
 * moves own their contents, how a name is qualified by its computer, and how kinds turn into texts
 * and back. Each test builds its own records and nothing connects, so the tests can run in any
 * order.
 */
#include "connectivity/ServerData.h"

#include <gtest/gtest.h>

TEST(ServerData, ConstructsWithEveryOtherFieldEmpty)
{
    const ServerData simulator(SERVER_SIM, "Simulator", "");
    EXPECT_EQ(simulator.type, SERVER_SIM);
    EXPECT_EQ(simulator.name, "Simulator");
    EXPECT_TRUE(simulator.url.empty());
    EXPECT_EQ(simulator.authentication, 0);
    EXPECT_TRUE(simulator.capabilities.empty());
    EXPECT_EQ(simulator.GetClassIdText(), "{00000000-0000-0000-0000-000000000000}");
}

// A copy that shared its list would let changes to one record show up in another; here the copy is
// changed both by growth and by replacing an element.
TEST(ServerData, CopiesOwnTheirCapabilities)
{
    ServerData original(SERVER_UA, "Plant", "opc.tcp://127.0.0.1:4840");
    original.capabilities = {"DA", "HD", "AC"};
    original.password = "secret";

    ServerData copy(original);
    EXPECT_EQ(copy, original);
    copy.capabilities.push_back("LDS");
    copy.capabilities[0] = "NA";
    EXPECT_EQ(original.capabilities, (std::vector<wxString>{"DA", "HD", "AC"}));

    // Assigning through the reference is a self-assignment. An operator that released its contents
    // before copying would lose the four entries, the three original ones and the added "LDS".
    ServerData& self = copy;
    copy = self;
    EXPECT_EQ(copy.capabilities.size(), 4u);
}

// Moved-from standard strings are only promised to be valid, not empty. The record is held to more
// than that, so a moved-from record keeps no password behind.
TEST(ServerData, MoveLeavesTheSourceEmpty)
{
    ServerData source(SERVER_UA, "Plant", "opc.tcp://127.0.0.1:4840");
    source.capabilities = {"DA"};
    source.password = "secret";

    const ServerData moved(std::move(source));
    EXPECT_EQ(moved.name, "Plant");
    EXPECT_EQ(moved.url, "opc.tcp://127.0.0.1:4840");
    EXPECT_EQ(moved.password, "secret");
    EXPECT_EQ(moved.capabilities, std::vector<wxString>{"DA"});
    EXPECT_TRUE(source.name.empty());
    EXPECT_TRUE(source.url.empty());
    EXPECT_TRUE(source.password.empty());
    EXPECT_TRUE(source.capabilities.empty());

    ServerData target(SERVER_DA, "Other", "");
    // The temporary makes this an assignment from an rvalue, while moved itself stays intact for
    // the comparison.
    target = ServerData(moved);
    EXPECT_EQ(target, moved);
}

TEST(ServerData, QualifiedNameNamesTheRemoteComputer)
{
    ServerData server(SERVER_DA, "Vendor.OPC.1", "");
    EXPECT_EQ(server.GetQualifiedName(), "Vendor.OPC.1");
    server.networkname = "plant-pc";
    // The literal doubles its backslashes: the name really starts with two, then the computer, one
    // more, and the server.
    EXPECT_EQ(server.GetQualifiedName(), "\\\\plant-pc\\Vendor.OPC.1");
}

TEST(ServerData, TypeTextsAndTheirInverse)
{
    // The kinds are single bits, so 3, which is DA and UA together, has no text of its own and
    // reads as "UNKNOWN".
    const struct
    {
        int type;
        const char* text;
    } cases[] = {{0, "UNKNOWN"}, {1, "DA"}, {2, "UA"}, {3, "UNKNOWN"}, {4, "SIM"}, {8, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& c : cases)
        EXPECT_EQ(ServerTypeText(static_cast<ServerType>(c.type)), c.text) << c.type;

    // The texts are matched by exact case, and a text that matches no kind leaves the output
    // alone: after both failures type still holds SERVER_SIM.
    ServerType type = SERVER_UNCONFIGURED;
    EXPECT_TRUE(ServerTypeFromText("SIM", type));
    EXPECT_EQ(type, SERVER_SIM);
    EXPECT_FALSE(ServerTypeFromText("UNKNOWN", type));
    EXPECT_FALSE(ServerTypeFromText("ua", type));
    EXPECT_EQ(type, SERVER_SIM);
}
