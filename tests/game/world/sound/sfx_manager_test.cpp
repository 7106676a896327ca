/*
 * Checks tSFXManager's speech timing, its fallbacks for lines that cannot play, its music
 * bookkeeping and its voice cache, and, with a real OpenAL device on the null driver, how line
 * completions arrive from the sound thread. SfxTest installs a time source that returns gNow, so
 * the game clock moves only when a test calls Advance. Its settings callbacks read gTalkSpeed and
 * gVoiceOn, so a test changes those settings by assigning the globals. SfxPlayTest adds a
 * TSoundManager, and its waits call HandleNotifications on every pass so that completions reach
 * the trackers.
 */
#include "game/world/sound/sfx_manager.h"

#include "common/log_capture.h"
#include "core/files/asset.h"
#include "core/time/time_source.h"
#include "game/world/common/game_clock.h"
#include "game/world/sound/vox_completion.h"
#include "sound/manager/completion_queue.h"
#include "sound/manager/sound.h"
#include "sound/manager/sound_manager.h"
#include "sound/sources/ogg_data_source.h"
#include "sound/sources/speex_data_source.h"
#include "sound/support/sound_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace soundtest;

// SetUp never resets this value and Advance only adds to it, so the clock keeps running across
// tests; tests therefore compare against GameClockTime or against their own Advance steps, never
// against fixed times.
std::atomic<uint32_t> gNow{0};
// Read through the talkSpeed callback at each ComputeSpeechDelay call. The delay cases fit a
// factor of 1 − 0.7 × speed: 3.0 s becomes 0.9 s at speed 1.
float gTalkSpeed = 0.0f;
bool gVoiceOn = true;

// The search restarts one byte after each hit, so overlapping matches are counted: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class SfxTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // After this the game clock follows gNow.
        SetTimeSource([] { return gNow.load(); });
        GameClockStart();
        gTalkSpeed = 0.0f;
        gVoiceOn = true;
        // The callbacks capture nothing and read the globals at each call, so one SetSettings per
        // test is enough.
        tSFXSettings settings;
        settings.talkSpeed = [] { return gTalkSpeed; };
        settings.voiceEnabled = [] { return gVoiceOn; };
        sfx.SetSettings(settings);
        TOggDataSource::Register();
        TSpeexDataSource::Register();
        TAssetManager::SetInstance(&mAssets);
        // Only the first SetUp in the process adds the fixtures; every later test, SfxPlayTest
        // included, reuses them.
        static bool made = false;
        if (!made) {
            made = true;
            // Both voice fixtures last 0.4 s, which gives the 400 ms deadline in the playback
            // test; the Speex one is mono at 8000 Hz.
            const Pcm line = MakeTone(300.0, 0.4, 8000, 1);
            AddMemoryFixture("audio/vox/mira_hello.ogg", EncodeVorbis(MakeTone(300.0, 0.4, 22050, 1), 22050, 1));
            SpeexOptions speex;
            speex.waveSize = true;
            AddMemoryFixture("audio/vox/gardener_roses.spx", EncodeSpeex(line, speex));
            // 300 identical bytes: the file exists but does not decode, which gives the "Couldn't
            // get" path.
            AddMemoryFixture("audio/vox/broken.ogg", Bytes(300, 0x5A));
        }
    }
    void TearDown() override
    {
        // Stops every sound while the time source is still installed, and only then clears the
        // clock and the asset manager.
        sfx.KillAll();
        GameClockPause();
        SetTimeSource(nullptr);
        TAssetManager::SetInstance(nullptr);
    }
    void Advance(uint32_t ms) { gNow += ms; }

    tSFXManager sfx;
    TAssetManager mAssets;
};

// The cases give 3 s for empty text, 0.2 s per word and 0.4 s per punctuation mark, scaled by talk
// speed. For example "Hello there." is 3.0 + 2 × 0.2 + 0.4 = 3.8, and "..." is 3.0 + 3 × 0.4 =
// 4.2.
TEST_F(SfxTest, SpeechDelayFromWordsAndPunctuation)
{
    const struct
    {
        const char* text;
        float speed;
        float seconds;
    } cases[] = {
        {"", 0.0f, 3.0f},
        {"", 1.0f, 0.9f},
        {"Hello there.", 0.0f, 3.8f},
        {"...", 0.0f, 4.2f},
        {"Wait!Now", 0.0f, 3.8f},
        {"  two   words  ", 0.0f, 3.4f},
        {"42 roses, 7 bees?", 0.5f, (3.0f + 0.8f + 0.8f) * 0.65f},
    };
    for (const auto& c : cases) {
        gTalkSpeed = c.speed;
        EXPECT_NEAR(sfx.ComputeSpeechDelay(c.text), c.seconds, 1e-5) << '"' << c.text << "\" at " << c.speed;
    }
}

// Covers a missing file, a disabled voice and an undecodable file. Each one is logged as having no
// Vox file, is done at once in the "quite" sense, and is "mostly" done only once the 3.8 s the
// text takes has passed.
TEST_F(SfxTest, LinesWithoutAFileAreTimedFromTheirText)
{
    const struct
    {
        const char* what;
        const char* name;
        bool voice;
        bool tried;  // the file was found and refused to play
    } cases[] = {
        {"no file", "nobody_here", true, false},
        {"voice off", "mira_hello", false, false},
        {"a file that will not play", "broken", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gVoiceOn = c.voice;
        TLogCapture log;
        sfx.PlayVox(c.name, "Hello there.");  // 3.8 s
        const std::string text = log.Text();
        EXPECT_NE(text.find(std::string("PlayVox(audio/vox/") + c.name + ":Hello there.) No Vox file"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find(std::string("Couldn't get audio/vox/") + c.name + ".ogg") != std::string::npos, c.tried)
            << text;
        EXPECT_TRUE(sfx.IsVoxQuiteDone());
        EXPECT_FALSE(sfx.IsVoxMostlyDone());
        // 3799 ms is still short of the text's 3.8 s; 2 ms more (3801 in all) passes it.
        Advance(3799);
        EXPECT_FALSE(sfx.IsVoxMostlyDone());
        Advance(2);
        EXPECT_TRUE(sfx.IsVoxMostlyDone());
    }
    TLogCapture log;
    // A background line with no file is reported under its own tag and is done at once.
    sfx.PlayBGVox("nobody_here", "Hm.");
    EXPECT_NE(log.Text().find("PlayBGVox(audio/vox/nobody_here) No BGVox file"), std::string::npos);
    EXPECT_TRUE(sfx.IsBGVoxQuiteDone());
}

// Setting the same track twice logs ALREADY SET once, while PlayMusic starts the track again on
// each call. That is three Play log lines in all: one from SetMusic and two from PlayMusic.
TEST_F(SfxTest, MusicKeptOrRestarted)
{
    TLogCapture log;
    sfx.SetMusic("audio/music/theme.ogg", true);
    sfx.SetMusic("audio/music/theme.ogg", true);
    EXPECT_EQ(std::string(sfx.GetCurrentMusic().c_str()), "audio/music/theme.ogg");
    sfx.PlayMusic("audio/music/theme.ogg", true);
    sfx.PlayMusic("audio/music/theme.ogg", true);
    sfx.KillMusic();
    EXPECT_TRUE(sfx.GetCurrentMusic().empty());
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "SetMusic(audio/music/theme.ogg) ALREADY SET"), 1u);
    EXPECT_EQ(Count(text, "tSFXManager::Play(audio/music/theme.ogg, 1, 1001)"), 3u);
    // Music that could not start completes through the waived callback after two seconds.
    EXPECT_TRUE(sfx.IsMusicQuiteDone());
    Advance(2001);
    EXPECT_TRUE(sfx.IsMusicMostlyDone());
}

// Both files are cached after playing, and DumpVox removes only the Speex entry, logging its name.
TEST_F(SfxTest, DumpVoxDropsSpeexOnly)
{
    sfx.Play("audio/vox/a.ogg", false, kGroupVox);
    sfx.Play("audio/vox/b.spx", false, kGroupVox);
    ASSERT_TRUE(sfx.IsCached("audio/vox/a.ogg"));
    ASSERT_TRUE(sfx.IsCached("audio/vox/b.spx"));
    TLogCapture log;
    sfx.DumpVox();
    EXPECT_NE(log.Text().find("DUMPVOX[audio/vox/b.spx]"), std::string::npos);
    EXPECT_TRUE(sfx.IsCached("audio/vox/a.ogg"));
    EXPECT_FALSE(sfx.IsCached("audio/vox/b.spx"));
}

// Waits until `done`; false after a limit only there so that a fault fails rather than hangs
// (the device plays in real time, and a loaded machine may be slow to run the sound thread).
bool WaitFor(const std::function<bool()>& done)
{
    // Real time, because the sound thread plays at real speed regardless of the fake game clock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A last check after the limit, so a condition met during the final sleep still counts.
    return done();
}

// The real back end plays in real time into nothing.
class SfxPlayTest : public SfxTest
{
public:
    void SetUp() override
    {
        SfxTest::SetUp();
        // The last argument is zero, so a driver choice already in the environment is kept; this
        // must come before the device is opened.
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (!manager.HasOutput())
            GTEST_SKIP() << "no OpenAL back end here";
        ASSERT_TRUE(manager.Init());
    }
    TSoundManager manager;
};

// The sound thread sees each line end and the completion reaches the tracker at the main
// thread's next notification pass.
TEST_F(SfxPlayTest, VorbisAndSpeexLinesCompleteFromTheSoundThread)
{
    // Both formats are tried on the foreground tracker, and Speex is also tried on the background
    // tracker.
    const struct
    {
        const char* name;
        const char* file;
        tVoxCompletion& tracker;
        bool background;
    } cases[] = {
        {"mira_hello", "audio/vox/mira_hello.ogg", gVoxComplete, false},
        {"gardener_roses", "audio/vox/gardener_roses.spx", gVoxComplete, false},
        {"gardener_roses", "audio/vox/gardener_roses.spx", gBGVoxComplete, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TLogCapture log;
        if (c.background)
            sfx.PlayBGVox(c.name, "Roses.");
        else
            sfx.PlayVox(c.name, "Hello there.");
        // The sound is really playing, so the line is not complete straight after the call.
        EXPECT_FALSE(c.tracker.IsQuiteComplete());
        // Mostly done after the sound's length on the game clock (0.4 s).
        EXPECT_NEAR(double(c.tracker.GetDeadline()), double(GameClockTime()) + 400.0, 30.0);
        EXPECT_TRUE(WaitFor(
            [&] {
                manager.HandleNotifications();
                return c.tracker.IsQuiteComplete();
            }));
        const std::string text = log.Text();
        EXPECT_NE(text.find(std::string(c.background ? "PlayBGVox(" : "PlayVox(") + c.file), std::string::npos) << text;
        EXPECT_NE(text.find("tVoxCompletion::OnComplete()"), std::string::npos) << text;
    }
    // The Speex file stays cached after it has played.
    EXPECT_TRUE(sfx.IsCached("audio/vox/gardener_roses.spx"));

    // A damaged file with a working device: timed from the text, never waited on for ever.
    TLogCapture log;
    sfx.PlayVox("broken", "Hello there.");
    const std::string text = log.Text();
    EXPECT_NE(text.find("No Vox file"), std::string::npos) << text;
    EXPECT_TRUE(sfx.IsVoxQuiteDone());
    // The test never advances the fake clock, so both reads of GameClockTime agree and the
    // deadline is exactly the text's 3.8 s.
    EXPECT_EQ(gVoxComplete.GetDeadline(), GameClockTime() + 3800u);
}

TEST_F(SfxPlayTest, KillingALineCompletesIt)
{
    sfx.PlayVox("mira_hello", "Hello there.");
    ASSERT_FALSE(sfx.IsVoxQuiteDone());
    // A killed line also completes through the notification pass, not at once.
    sfx.KillVox();
    EXPECT_TRUE(WaitFor(
        [&] {
            manager.HandleNotifications();
            return sfx.IsVoxQuiteDone();
        }));
}

// The end of a line that ran out just before the next one started, still waiting for the
// notification pass, is not the end of the next line; and a line plays once.
TEST_F(SfxPlayTest, EndOfTheLineBeforeDoesNotEndTheNext)
{
    sfx.PlayVox("mira_hello", "Hello there.");
    // The first line has ended on the sound thread, but its completion has not yet been delivered.
    ASSERT_TRUE(WaitFor([] { return SoundCompletions::PendingCount() > 0; }));
    sfx.PlayVox("mira_hello", "Hello again.");
    manager.HandleNotifications();
    EXPECT_FALSE(sfx.IsVoxQuiteDone());
    ASSERT_TRUE(WaitFor(
        [&] {
            manager.HandleNotifications();
            return sfx.IsVoxQuiteDone();
        }));
    // Every stream has ended by now, so neither line was left playing or started twice.
    EXPECT_EQ(manager.StreamCount(), 0u);
}

}  // namespace
