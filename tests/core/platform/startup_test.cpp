// Start-up: the command line, cheat arguments, Unicode flags, and a whole run on the
// scripted host.

#include "platform_fakes.h"

#include "core/config/config.h"
#include "core/crypto/cheat_code.h"
#include "core/crypto/encrypt.h"
#include "core/platform/platform.h"
#include "core/platform/startup.h"
#include "core/system/identifiers.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Owns the argument strings and builds a main-style argv over them, ending with a nullptr as
// main's argv does. text is filled before argv and never changed afterwards, so the pointers into
// it stay valid.
struct Args
{
    std::vector<std::string> text;
    std::vector<char*> argv;
    explicit Args(std::vector<std::string> t) : text(std::move(t))
    {
        for (auto& s : text)
            argv.push_back(s.data());
        argv.push_back(nullptr);
    }
    int argc() const { return int(text.size()); }
};

using Startup = PlatformFixture;

// argv[0] is dropped and each later argument is followed by one space, so a lone program name
// gives an empty line and prog a b gives "a b " with its trailing space.
TEST_F(Startup, CommandLineIsEachArgumentAndASpace)
{
    Args none({"prog"});
    EXPECT_STREQ(BuildCommandLine(none.argc(), none.argv.data()).c_str(), "");
    Args two({"prog", "a", "b"});
    EXPECT_STREQ(BuildCommandLine(two.argc(), two.argv.data()).c_str(), "a b ");
}

TEST_F(Startup, CheatArgumentsTakeTheTextAfterTheSeparator)
{
    Args plain({"prog", "--cheat=XYZ"});
    ApplyCheatArguments(plain.argc(), plain.argv.data());
    EXPECT_STREQ(TConfig::GetConfig("cheatcode", "").c_str(), "XYZ");

    // The last argument carrying the marker wins: ONE is replaced by ABC, taken from an argument
    // that does not start with the marker and uses a colon as separator, while "other" changes
    // nothing.
    Args later({"prog", "--cheat=ONE", "x--cheat:ABC", "other"});
    ApplyCheatArguments(later.argc(), later.argv.data());
    EXPECT_STREQ(TConfig::GetConfig("cheatcode", "").c_str(), "ABC");

    // The marker with no separator still sets the entry, to empty, since the "unset" default is
    // not what comes back.
    Args bare({"prog", "--cheat"});
    ApplyCheatArguments(bare.argc(), bare.argv.data());
    EXPECT_STREQ(TConfig::GetConfig("cheatcode", "unset").c_str(), "");

    TConfig::SetConfig("cheatcode", "keep");
    Args empty({"prog", "--cheat="});
    ApplyCheatArguments(empty.argc(), empty.argv.data());
    EXPECT_STREQ(TConfig::GetConfig("cheatcode", "unset").c_str(), "");

    TConfig::SetConfig("cheatcode", "keep");
    // With argc 1 the only argument is the program name, which is skipped even though it holds the
    // marker, so keep survives.
    Args program({"--cheat=notme"});
    ApplyCheatArguments(program.argc(), program.argv.data());
    EXPECT_STREQ(TConfig::GetConfig("cheatcode", "").c_str(), "keep");
}

// Here UTF-8 mode 1 turns on only gbZvUnicode and the QuenmarrUnicode entry only
// gbQuenmarrUnicode; the result is true when either is turned on, and a mode of 0 counts as off.
TEST_F(Startup, UnicodeFlagMatrix)
{
    EXPECT_FALSE(ConfigureUnicodeInput());
    EXPECT_FALSE(gbZvUnicode);
    EXPECT_FALSE(gbQuenmarrUnicode);

    TConfig::SetConfig(TConfig::kUTF8Mode, "0");
    EXPECT_FALSE(ConfigureUnicodeInput());

    TConfig::SetConfig(TConfig::kUTF8Mode, "1");
    EXPECT_TRUE(ConfigureUnicodeInput());
    EXPECT_TRUE(gbZvUnicode);
    EXPECT_FALSE(gbQuenmarrUnicode);

    // Cleared by hand so the false that follows reflects this call alone.
    gbZvUnicode = false;
    TConfig::SetConfig(TConfig::kUTF8Mode, "0");
    TConfig::SetConfig("QuenmarrUnicode", "yes");
    EXPECT_TRUE(ConfigureUnicodeInput());
    EXPECT_FALSE(gbZvUnicode);
    EXPECT_TRUE(gbQuenmarrUnicode);
}

// A global because a main is passed as a plain function pointer and has no other way to hand what
// it saw back to the test.
struct RunRecord
{
    TPlatform* platform = nullptr;
    std::string commandLine;
    bool unicode = false;
    std::vector<int32_t> types;
    bool soundReady = false;
};
RunRecord gRun;

// Reads at most ten events so the test cannot hang if no quit comes; a close request is answered
// with Exit(0), and reading goes on until the quit the test expects next.
void RecordingMain(TPlatform* platform, const char* commandLine)
{
    gRun.platform = platform;
    gRun.commandLine = commandLine;
    gRun.unicode = platform->GetData()->UnicodeHandlerInstalled();
    gRun.soundReady = platform->GetSoundManager() != nullptr;
    for (int i = 0; i < 10; ++i) {
        TEvent e;
        platform->GetEvent(&e);
        gRun.types.push_back(e.type);
        if (e.type == TEvent::kCloseRequest)
            platform->Exit(0);
        if (e.type == TEvent::kQuit)
            return;
    }
}

void ThrowingMain(TPlatform*, const char*)
{
    throw std::runtime_error("boom");
}

TEST_F(Startup, RunBuildsThePlatformRunsMainAndTearsDown)
{
    gRun = RunRecord();
    TConfig::SetConfig(TConfig::kUTF8Mode, "1");
    auto fake = std::make_unique<TFakeHost>();
    TSystemEvent close;
    // One window-close event is queued; the expected list shows an idle event first, then the
    // close as kCloseRequest, then kQuit after Exit(0).
    close.eventClass = sysev::kWindow;
    close.kind = sysev::kWindowClose;
    fake->events.push_back(close);
    Args args({"prog", "-url=http://x", "two"});
    testing::internal::CaptureStderr();
    const int status = RunApplication(std::move(fake), args.argc(), args.argv.data(), RecordingMain, false);
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 0);
    EXPECT_NE(gRun.platform, nullptr);
    EXPECT_EQ(gRun.commandLine, "-url=http://x two ");
    EXPECT_TRUE(gRun.unicode);
    EXPECT_TRUE(gRun.soundReady);
    EXPECT_EQ(gRun.types, (std::vector<int32_t>{TEvent::kIdle, TEvent::kCloseRequest, TEvent::kQuit}));
    EXPECT_EQ(render.Count("renderer"), 1);
    // By now RunApplication has torn down the platform instance and emptied the configuration, the
    // UTF-8 mode set above included.
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    EXPECT_TRUE(TConfig::Entries().empty());
}

// What the game held when the exception left it is not known, so the platform it may hold
// parts of is left standing; only the sound stops.
TEST_F(Startup, AnEscapingExceptionIsReportedAndOnlyTheSoundStops)
{
    testing::internal::CaptureStderr();
    const int status = RunApplication(std::make_unique<TFakeHost>(), 0, nullptr, ThrowingMain, false);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(log.find("Unhandled exception\n"), std::string::npos);
    EXPECT_NE(log.find("The exception: boom"), std::string::npos) << log;
    TPlatform* left = TPlatform::GetInstance();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetSoundManager(), nullptr);
    // RunApplication leaves this instance alive, so the test deletes it to keep it out of later
    // tests.
    delete left;
}

void CheatMain(TPlatform*, const char*)
{
    // commandLine is reused to carry the cheat-mode setting out; unset shows if nothing set it.
    gRun.commandLine = TConfig::GetConfig(TConfig::kCheatMode, "unset").c_str();
}

TEST_F(Startup, ACheatCodeWorksOnTheComputerItWasMadeFor)
{
    InstallCheatDecoder();
    TConfig::SetConfig(TConfig::kEncryptionKey, "Rw4TnQ8vLpXe");
    // The code is made from this computer's id, as the platform will find it.
    const str id = zvGetComputerId();
    TEncrypt enc("Rw4TnQ8vLpXe");
    // With no buffer and size 0 EncryptBinary returns the size it needs; the second call fills the
    // buffer and returns 0 on success.
    const unsigned need = enc.EncryptBinary(id.c_str(), id.length(), nullptr, 0, true);
    // The extra zero byte ends code.data() so it can be appended as a C string.
    std::vector<char> code(need + 1, 0);
    ASSERT_EQ(enc.EncryptBinary(id.c_str(), id.length(), code.data(), need, true), 0u);
    const std::string good = std::string("--cheat=") + code.data();

    Args right({"prog", good});
    gRun = RunRecord();
    testing::internal::CaptureStderr();
    RunApplication(std::make_unique<TFakeHost>(), right.argc(), right.argv.data(), CheatMain, false);
    EXPECT_EQ(gRun.commandLine, "1");

    // Set again because the first run emptied the configuration on teardown.
    TConfig::SetConfig(TConfig::kEncryptionKey, "Rw4TnQ8vLpXe");
    Args wrong({"prog", "--cheat=AAAAAAAAAAAA"});
    RunApplication(std::make_unique<TFakeHost>(), wrong.argc(), wrong.argv.data(), CheatMain, false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gRun.commandLine, "0");
    // Removes the decoder InstallCheatDecoder set, so later tests run without it.
    TConfig::SetCheatDecoder(nullptr);
}

}  // namespace
