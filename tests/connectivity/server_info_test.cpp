// The description of an application's server.
#include "connectivity/ServerInfo.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <ctime>

// The computer name goes in front of the DA server's name, and just the start of the text is
// compared because the class id follows. The other two kinds have fixed texts.
TEST(ServerInfo, TitleAndTextByServerKind)
{
    ServerData da(SERVER_DA, "Some.Server.1", "");
    da.networkname = "plant7";
    da.version = 2;
    const ServerInfoMessage daInfo = DescribeServer(da);
    EXPECT_EQ(daInfo.title, "OPC-DA server properties");
    EXPECT_TRUE(daInfo.text.StartsWith("\\\\plant7\\Some.Server.1\n\nVersion: 2\nClassId: {")) << daInfo.text;

    const ServerInfoMessage sim = DescribeServer(ServerData(SERVER_SIM, "Simulator", ""));
    EXPECT_EQ(sim.title, "OPC server simulator properties");
    EXPECT_EQ(sim.text, "Simulator version 1.0");

    const ServerInfoMessage none = DescribeServer(ServerData(SERVER_UNCONFIGURED, "Unconfigured server", ""));
    EXPECT_EQ(none.title, "Unspecified server properties");
    EXPECT_EQ(none.text, "The server has not been specified");
}

// The description tries to connect and puts the failure into the text in place of the server's
// details, so no date line may appear.
TEST(ServerInfo, AnOpcUaServerWithoutAnAddressReportsTheFailedConnection)
{
    const ServerInfoMessage info = DescribeServer(ServerData(SERVER_UA, "Plant", ""));
    EXPECT_EQ(info.title, "OPC-UA server properties");
    EXPECT_TRUE(info.text.StartsWith("Connection failed: 80020000: ")) << info.text;
    EXPECT_FALSE(info.text.Contains("Server date"));
}

// The fields are meant as UTC although wxDateTime takes them as local time. July falls in daylight
// saving time, so noon becomes 12 + 2 = 14 in the second zone and 12 - 4 = 8 in the third.
TEST(ServerInfo, UtcFieldsBecomeTheInstantTheyName)
{
    const struct
    {
        const char* zone;
        const char* local; // what 2026-07-01 12:00:00 UTC reads as there
    } cases[] = {{"UTC0", "2026-07-01 12:00:00"},
                 {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-07-01 14:00:00"},
                 {"EST5EDT,M3.2.0,M11.1.0", "2026-07-01 08:00:00"}};
    for (const auto& c : cases) {
        ScopedEnv zone("TZ", c.zone);
        // The C library goes on using the previous zone until it is told to read TZ again. The
        // date must be built after this, since its fields are resolved in the current zone.
        tzset();
        const wxDateTime fields(1, wxDateTime::Jul, 2026, 12, 0, 0);
        EXPECT_EQ(UtcFieldsToInstant(fields).Format("%Y-%m-%d %H:%M:%S"), c.local) << c.zone;
    }
    // The last zone's scope has ended, so the library has to reread TZ or later tests would run in
    // that zone.
    tzset();
}
