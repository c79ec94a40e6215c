/*
 * Tests the parts of a local command channel one by one: which topic and command texts are
 * accepted, how an instance is named, which folder is chosen and how the socket path is built. The
 * folder tests point the environment at temporary folders and read the resulting modes back from
 * the file system.
 */
#include "app/IpcChannel.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace
{
// The mask drops the file type bits, so a folder of mode 040700 gives 0700. If stat fails, the
// zeroed struct gives 0, which cannot pass for the expected 0700.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info{};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}
}

TEST(CommandChannel, OnlyTheExactCommandsOnTheProgramsTopicAreServed)
{
    const struct
    {
        const char* topic;
        const char* command;
        IpcCommand expected;
    } cases[] = {
        {"QUORVEL", "MAXIMIZE", IpcCommand::Maximize},
        {"QUORVEL", "CLOSE", IpcCommand::Close},
        {"QUORVEL", "maximize", IpcCommand::None},
        {"QUORVEL", "MAXIMIZE ", IpcCommand::None},
        {"QUORVEL", "CLOSE\n", IpcCommand::None},
        {"QUORVEL", "", IpcCommand::None},
        {"quorvel", "MAXIMIZE", IpcCommand::None},
        {"OTHER", "CLOSE", IpcCommand::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIpcCommand(c.topic, c.command), c.expected) << c.topic << " / '" << c.command << "'";
    EXPECT_TRUE(IsIpcTopic("QUORVEL"));
    EXPECT_FALSE(IsIpcTopic("QUORVEL "));
}

TEST(CommandChannel, TheInstanceNameHoldsProgramAndUser)
{
    EXPECT_EQ(InstanceName("quorvel", "anna"), "quorvel-anna");
    EXPECT_NE(InstanceName("quorvel", "anna"), InstanceName("quorvel", "bert"));
    // A program name that merely begins with the other one must still give its own instance.
    EXPECT_NE(InstanceName("quorvel", "anna"), InstanceName("quorvel-copy", "anna"));
}

TEST(CommandChannel, APrivateRuntimeFolderHoldsTheSocket)
{
    TempDir runtime;
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().c_str());
    EXPECT_EQ(PrepareIpcFolder(), wxString(runtime.Path().string()));
}

TEST(CommandChannel, ARuntimeFolderOthersMayEnterIsNotUsed)
{
    TempDir runtime;
    TempDir cache;
    // Mode 0755 lets group and others enter, so the folder under the cache must be chosen instead.
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms(0755));
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.Path().c_str());
    ScopedEnv cacheEnv("XDG_CACHE_HOME", cache.Path().c_str());
    const std::filesystem::path expected = cache / "Quorvel" / "ipc";
    EXPECT_EQ(PrepareIpcFolder(), wxString(expected.string()));
    EXPECT_EQ(ModeOf(expected), 0700u);
}

TEST(CommandChannel, AFallbackFolderLeftOpenIsTightened)
{
    TempDir cache;
    const std::filesystem::path folder = cache / "Quorvel" / "ipc";
    std::filesystem::create_directories(folder);
    // Set separately because the umask limits the mode create_directories gives; the folder must
    // really start at 0777.
    std::filesystem::permissions(folder, std::filesystem::perms(0777));
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv cacheEnv("XDG_CACHE_HOME", cache.Path().c_str());
    EXPECT_EQ(PrepareIpcFolder(), wxString(folder.string()));
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(CommandChannel, TheSocketPathFitsASocketAddressOrIsRefused)
{
    EXPECT_EQ(IpcSocketPath("/run/user/1000", "quorvel-anna"), "/run/user/1000/quorvel-anna.socket");
    // Without a folder the result is empty, not a socket in the root directory.
    EXPECT_EQ(IpcSocketPath("", "quorvel-anna"), "");
    // The folder has 121 characters and "/quorvel-anna.socket" adds 20; these 141 exceed the 108
    // bytes Linux has for a socket path.
    EXPECT_EQ(IpcSocketPath("/" + wxString('x', 120), "quorvel-anna"), "");
}
