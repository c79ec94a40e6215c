// Proves that every library the program builds on links and works in this build.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <open62541/server.h>
#include <openssl/evp.h>
#include <wx/string.h>

TEST(Toolchain, WxFormatsNumbersIndependentlyOfTheLocale)
{
    EXPECT_EQ(wxString::FromCDouble(0.5, 3), "0.500");
}

TEST(Toolchain, LuaEvaluatesAChunk)
{
    lua_State* lua = luaL_newstate();
    // A new state has no libraries, and the chunk needs string.format.
    luaL_openlibs(lua);
    ASSERT_EQ(luaL_dostring(lua, "return string.format('%d', 6 * 7)"), LUA_OK);
    // The result is on top of the stack, and its text belongs to the state, so it is compared
    // before the state is closed.
    EXPECT_STREQ(lua_tostring(lua, -1), "42");
    lua_close(lua);
}

TEST(Toolchain, OpenSslDigestsWithEvp)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // MD5 gives 16 bytes; the checks below compare the first and last byte of the known digest of
    // "abc".
    ASSERT_EQ(EVP_Digest("abc", 3, digest, &length, EVP_md5(), nullptr), 1);
    ASSERT_EQ(length, 16u);
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
}

TEST(Toolchain, Open62541CreatesAServer)
{
    UA_Server* server = UA_Server_new();
    ASSERT_NE(server, nullptr);
    UA_Server_delete(server);
}

TEST(Toolchain, CurlSpeaksSmtp)
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    bool smtp = false;
    // The list ends with a null pointer. The name "smtps" appears only when curl was built with
    // both SMTP and TLS.
    for (const char* const* protocol = info->protocols; *protocol; ++protocol)
        smtp = smtp || std::string(*protocol) == "smtps";
    EXPECT_TRUE(smtp);
}
