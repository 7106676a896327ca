// When a script that holds the main thread is stopped: only after the hold limit of the main
// thread's time on a processor, counting no time the program spent in its own long calls nor
// any blocked wait, only while a close request waits, and the request is looked for at a low
// rate of the wall clock.
#include "platform/sdl/close_watch.h"

#include <gtest/gtest.h>

namespace {

TEST(CloseWatch, StopsAHoldOnlyPastTheLimitWhileARequestWaits)
{
    const uint32_t limit = TCloseWatch::kHoldLimitMs;
    struct Case
    {
        const char* what;
        uint32_t turnAt;   // the main loop's last turn, in time held
        uint32_t askAt;    // the hook asks
        uint32_t notHeld;  // of the time between, spent in a save or the display's set-up
        uint32_t waited;   // on the wall clock beside it, blocked
        bool pending;
        bool stop;
    };
    const Case cases[] = {
        {"just under the limit", 0, limit - 1, 0, 0, true, false},
        {"at the limit", 0, limit, 0, 0, true, true},
        {"long hold, nobody asks", 0, 10 * limit, 0, 0, false, false},
        {"a script that yielded recently", 5 * limit, 5 * limit + 10, 0, 0, true, false},
        {"across the clock's wrap", 0xFFFFFF00u, 0xFFFFFF00u + limit, 0, 0, true, true},
        {"a long save, the script's own time under the limit", 0, 5 * limit + limit - 1, 5 * limit, 0, true, false},
        {"a long save, the script's own time at the limit", 0, 5 * limit + limit, 5 * limit, 0, true, true},
        {"the display's set-up counted on another clock", 0, limit, 2 * limit, 0, true, false},
        {"a slow read or a display's answer: the wall clock far past the limit", 0, limit - 1, 0, 30 * limit, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t now = 0, wall = 5, notHeld = 7;
        TCloseWatch watch([&] { return now; }, [&] { return wall; }, [&] { return c.pending; }, [&] { return notHeld; });
        now = c.turnAt;
        watch.MainLoopTurned();
        wall += c.askAt - c.turnAt + c.waited;
        now = c.askAt;
        notHeld += c.notHeld;
        EXPECT_EQ(watch.ShouldStopScript(), c.stop);
    }
}

// Looked for at the wall clock's rate, however slowly the held time goes.
TEST(CloseWatch, LooksForARequestAtALowRateAndForgetsTheAnswerWhenTheLoopTurns)
{
    uint32_t now = 0, wall = 0;
    int looks = 0;
    bool pending = false;
    TCloseWatch watch(
        [&] { return now; }, [&] { return wall; },
        [&] {
            ++looks;
            return pending;
        },
        [] { return 0u; });
    now = TCloseWatch::kHoldLimitMs;
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(watch.ShouldStopScript());
    EXPECT_EQ(looks, 1);
    // The close box is clicked: seen at the next look, not before.
    pending = true;
    wall += TCloseWatch::kLookIntervalMs - 1;
    EXPECT_FALSE(watch.ShouldStopScript());
    wall += 1;
    EXPECT_TRUE(watch.ShouldStopScript());
    EXPECT_EQ(looks, 2);
    // The stopped script unwound to the main loop, which handles the request.
    pending = false;
    watch.MainLoopTurned();
    now += TCloseWatch::kHoldLimitMs;
    EXPECT_FALSE(watch.ShouldStopScript());
}

}  // namespace
