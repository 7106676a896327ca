// The termination signals set the flag instead of ending the process, and the previous
// handling comes back with the handlers' owner; the watch ends a process whose quit does not
// come, whatever its main thread is doing, after a signal or the display's connection closing.
#include "platform/sdl/display_loss.h"
#include "platform/sdl/quit_deadline.h"
#include "platform/sdl/quit_signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(QuitSignals, EachSignalSetsTheFlagAndTheOldHandlingReturns)
{
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        struct sigaction before = {};
        sigaction(sig, nullptr, &before);
        {
            TQuitSignals signals;
            EXPECT_FALSE(TQuitSignals::Arrived());
            ASSERT_EQ(raise(sig), 0);
            EXPECT_TRUE(TQuitSignals::Arrived());
        }
        EXPECT_FALSE(TQuitSignals::Arrived());
        struct sigaction after = {};
        sigaction(sig, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

// With no save under way, the second signal of a kind ends the process in its handler, saying
// so, before the signal's sender goes on.
TEST(QuitSignals, ASecondSignalTakesTheDefaultWay)
{
    // Run in a child: the default way ends the process.
    EXPECT_EXIT(
        {
            TQuitSignals signals;
            raise(SIGTERM);
            raise(SIGTERM);
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "A second quit signal ends the game at once");
}

// Blocks every signal on the calling thread, as a thread stuck in the kernel takes none.
void GoDeaf()
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

// Waits, with a generous limit, until a quit signal has arrived.
void AwaitArrival()
{
    for (int i = 0; i < 3000 && !TQuitSignals::Arrived(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A signal the main thread does not take in time ends the process with status 0, also when the
// main thread cannot take it at all; one it takes, or one that comes once the game's quit is
// under way, leaves the ending to the quit path within its bound. Each runs in a child.
TEST(QuitSignals, ARequestNotTakenInTimeEndsTheProcess)
{
    const struct
    {
        const char* what;
        std::function<void()> main;  // the main thread's part, after the handlers are in
        std::function<bool(int)> ends;
        const char* said;
    } cases[] = {
        {"held", [] { raise(SIGTERM); }, testing::ExitedWithCode(0), "did not take the quit signal in time"},
        {"deaf",
         [] {
             GoDeaf();
             kill(getpid(), SIGTERM);
         },
         testing::ExitedWithCode(0), "did not take the quit signal in time"},
        {"deaf, a second signal",
         [] {
             GoDeaf();
             kill(getpid(), SIGTERM);
             AwaitArrival();
             kill(getpid(), SIGTERM);
         },
         testing::KilledBySignal(SIGTERM), "A second quit signal ends the game at once"},
        {"taken, then the quit ends",
         [] {
             raise(SIGTERM);
             TQuitSignals::Taken();
             usleep((kQuitAnswerLimitMs + 500) * 1000);
             std::exit(3);
         },
         testing::ExitedWithCode(3), ""},
        {"taken before the signal, the quit does not end",
         [] {
             TQuitSignals::Taken();
             raise(SIGTERM);
         },
         testing::ExitedWithCode(0), "did not end within 10 seconds of the quit signal"},
        {"the display's connection closed, no signal",
         [] {
             int ends[2];
             if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
                 std::exit(5);
             WatchDisplayConnection(ends[0]);
             close(ends[1]);
         },
         testing::ExitedWithCode(0), "did not take the loss of its display in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                TQuitSignals signals;
                c.main();
                sleep(60);
                std::exit(4);
            },
            c.ends, c.said);
    }
}

TEST(QuitSignals, TheBoundsOfAQuitWhateverTheMainThreadAndTheDiskDo)
{
    const int64_t t0 = 1000;
    const struct
    {
        const char* what;
        TQuitTimes times;
        int64_t now;
        EQuitEnd end;
    } cases[] = {
        {"no signal", {}, 1000000, EQuitEnd::kNotYet},
        {"not taken, within the span", {t0, -1, false, false, 0}, t0 + kQuitAnswerLimitMs - 1, EQuitEnd::kNotYet},
        {"not taken, past the span", {t0, -1, false, false, 0}, t0 + kQuitAnswerLimitMs, EQuitEnd::kNotTaken},
        {"a save under way is let finish", {t0, -1, false, true, 0}, t0 + kQuitAnswerLimitMs, EQuitEnd::kNotYet},
        {"the span runs outside saves only", {t0, -1, false, false, 2000}, t0 + kQuitAnswerLimitMs + 1999,
         EQuitEnd::kNotYet},
        {"the span after a save", {t0, -1, false, false, 2000}, t0 + kQuitAnswerLimitMs + 2000,
         EQuitEnd::kNotTaken},
        {"taken, the quit path runs", {t0, -1, true, false, 0}, t0 + kQuitEndLimitMs - 1, EQuitEnd::kNotYet},
        {"taken, the quit path did not end", {t0, -1, true, false, 0}, t0 + kQuitEndLimitMs, EQuitEnd::kNotEnded},
        {"a save that never ends", {t0, -1, false, true, kQuitEndLimitMs}, t0 + kQuitEndLimitMs,
         EQuitEnd::kSaveCutShort},
        {"a save of the quit path that never ends", {t0, -1, true, true, 0}, t0 + kQuitEndLimitMs,
         EQuitEnd::kSaveCutShort},
        {"a second signal, no save", {t0, t0 + 10, false, false, 0}, t0 + 10, EQuitEnd::kDefaultWay},
        {"a second signal waits for a save", {t0, t0 + 10, true, true, 0}, t0 + 10 + kQuitSecondLimitMs - 1,
         EQuitEnd::kNotYet},
        {"a second signal and a save done", {t0, t0 + 10, true, false, 500}, t0 + 600, EQuitEnd::kDefaultWay},
        {"a second signal cuts a save short", {t0, t0 + 10, true, true, 0}, t0 + 10 + kQuitSecondLimitMs,
         EQuitEnd::kSaveCutBySecond},
        {"a late second signal within the first's bound", {t0, t0 + 9000, true, true, 0}, t0 + kQuitEndLimitMs,
         EQuitEnd::kSaveCutShort},
        {"the display gone, not taken", {-1, -1, false, false, 0, t0}, t0 + kQuitAnswerLimitMs,
         EQuitEnd::kNotTaken},
        {"the display gone in a save", {-1, -1, false, true, kQuitEndLimitMs - 1, t0}, t0 + kQuitEndLimitMs - 1,
         EQuitEnd::kNotYet},
        {"the display gone in a save that never ends", {-1, -1, false, true, kQuitEndLimitMs, t0},
         t0 + kQuitEndLimitMs, EQuitEnd::kSaveCutShort},
        {"a signal after the display: the bound counts from the display", {t0 + 5000, -1, true, true, 0, t0},
         t0 + kQuitEndLimitMs, EQuitEnd::kSaveCutShort},
        {"the display after a signal: the bound counts from the signal", {t0, -1, true, true, 0, t0 + 5000},
         t0 + kQuitEndLimitMs, EQuitEnd::kSaveCutShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JudgeQuit(c.times, c.now), c.end);
    }
    // The line told names what came first.
    EXPECT_NE(std::string(QuitEndLine({-1, -1, false, true, 0, t0}, EQuitEnd::kSaveCutShort)).find("display"),
              std::string::npos);
    EXPECT_NE(std::string(QuitEndLine({t0, -1, false, true, 0, t0 + 1}, EQuitEnd::kSaveCutShort)).find("signal"),
              std::string::npos);
}

}  // namespace
