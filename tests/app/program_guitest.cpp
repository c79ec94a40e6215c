// The program as a user starts it: its own process, its own data home.
#include "ShellGuiSupport.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "app/IpcChannel.h"

#include <wx/utils.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct Program : testing::Test
{
    TempDir temp;
    std::filesystem::path runtime = PrivateRuntimeFolder(temp);
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.c_str()};
    std::filesystem::path install = temp / "install";
    std::filesystem::path program = InstallProgram(install, QUORVEL_PROGRAM);
    std::filesystem::path socket =
        IpcSocketPath(runtime.string(), InstanceName("quorvel", wxGetUserId())).ToStdString();
    std::filesystem::path log = install / "Log" / "log.txt";

    bool Logged(const std::string& text, size_t times = 1) const { return Count(ReadAll(log), text) >= times; }

    // The running instance takes commands once its window is up; a second
    // start gives it only the channel's limit, which a loaded machine may
    // spend on the first start's construction.
    bool FirstAnswers()
    {
        Child sender(wxString::Format("%s %s MAXIMIZE", QUORVEL_SEND, socket.string()));
        return sender.WaitForEnd() && PumpUntil([&] { return Logged("Command \"MAXIMIZE\" received"); });
    }

    // The first instance is up: listening on its socket and taking commands.
    void ExpectFirstListensAndAnswers(Child& first)
    {
        ASSERT_TRUE(PumpUntil([&] { return first.Ended() || std::filesystem::exists(socket); }))
            << "the first start never listened";
        ASSERT_FALSE(first.Ended()) << "status " << first.Status();
        ASSERT_TRUE(FirstAnswers());
    }
};
}

TEST_F(Program, ASecondStartHandsOverAndCloseEndsTheFirstCleanly)
{
    Child first(program.string());
    ASSERT_TRUE(first.Started());
    ASSERT_NO_FATAL_FAILURE(ExpectFirstListensAndAnswers(first));

    Child second(program.string());
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(second.WaitForEnd());
    EXPECT_EQ(second.Status(), 0) << "handing over is not a failure";
    ASSERT_TRUE(PumpUntil([&] { return Logged("Command \"MAXIMIZE\" received", 2); }));
    EXPECT_FALSE(first.Ended());

    Child sender(wxString::Format("%s %s CLOSE", QUORVEL_SEND, socket.string()));
    ASSERT_TRUE(sender.WaitForEnd());
    ASSERT_TRUE(first.WaitForEnd()) << "an unmodified program closes on \"CLOSE\"";
    // Under the sanitizers a leak, a use after free or a thread still running
    // at exit would end the process with another status.
    EXPECT_EQ(first.Status(), 0);

    EXPECT_TRUE(Logged("Log started"));
    EXPECT_TRUE(Logged("Destroying the simulator"));
    for (const char* folder : {"Certificates", "DataLog", "Help", "Log", "Models", "Config", "Simulation"})
        EXPECT_TRUE(std::filesystem::is_directory(install / folder)) << folder;
    EXPECT_TRUE(std::filesystem::exists(install / "Certificates" / "client_key.der"));
    EXPECT_FALSE(std::filesystem::exists(socket));

    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr);
    const std::string settings = ReadAll(std::filesystem::path(configHome) / "Dravik-Works" / "Quorvel.conf");
    for (const char* key : {"MainLeft=", "MainTop=", "MainWidth=", "MainHeight=", "MainMaximized=", "PerspectiveV3_l3="})
        EXPECT_NE(settings.find(key), std::string::npos) << key;
}

// A first instance that no longer answers (here: stopped) does not hold a
// second start: the toolkit's channel would wait ten minutes for its answer,
// the second start gives it the channel's limit and ends.
TEST_F(Program, ASecondStartDoesNotWaitLongForAFirstInstanceThatDoesNotAnswer)
{
    Child first(program.string());
    ASSERT_TRUE(first.Started());
    ASSERT_NO_FATAL_FAILURE(ExpectFirstListensAndAnswers(first));
    ASSERT_EQ(kill(static_cast<pid_t>(first.Pid()), SIGSTOP), 0);

    // The channel's limit, and room for a start of the program on a loaded
    // machine (with the sanitizers) before it and for its end after it.
    const auto bound = std::chrono::duration_cast<std::chrono::seconds>(IpcAnswerLimit) + std::chrono::seconds(10);
    Child second(program.string());
    ASSERT_TRUE(second.Started());
    const bool ended = second.WaitForEnd(bound);
    kill(static_cast<pid_t>(first.Pid()), SIGCONT);
    ASSERT_TRUE(ended) << "the second start waited on beyond " << bound.count() << " s";
    EXPECT_EQ(second.Status(), 0) << "a hand-over that failed ends as quietly as one that worked";

    Child sender(wxString::Format("%s %s CLOSE", QUORVEL_SEND, socket.string()));
    ASSERT_TRUE(sender.WaitForEnd());
    ASSERT_TRUE(first.WaitForEnd());
    EXPECT_EQ(first.Status(), 0);
}
