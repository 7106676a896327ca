// The time a thread holds a processor: a blocked wait adds next to nothing, work adds at least
// its processor time, and the program's own calls are counted apart, nested ones once.
#include "core/time/run_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace {

uint64_t CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

// Works until the thread has held a processor `ms` longer.
void Work(uint64_t ms)
{
    const uint64_t end = ThreadRunMs() + ms;
    volatile uint64_t n = 0;
    while (ThreadRunMs() < end)
        n = n + 1;
}

TEST(RunTime, ABlockedWaitIsNoHeldTimeAndTheProgramsOwnCallsAreCountedApart)
{
    // Blocked on a pipe that another thread fills later.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const auto wallFrom = std::chrono::steady_clock::now();
    const uint64_t heldFrom = ThreadRunMs();
    std::thread writer([&ends] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(write(ends[1], "x", 1), 1);
    });
    char c = 0;
    EXPECT_EQ(read(ends[0], &c, 1), 1);
    const uint64_t held = ThreadRunMs() - heldFrom;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallFrom);
    writer.join();
    close(ends[0]);
    close(ends[1]);
    EXPECT_LT(held * 2, uint64_t(waited.count())) << held << " ms held of " << waited.count() << " ms waited";

    // The system brings the held time up to date at its ticks, a few milliseconds apart.
    const uint64_t cpuFrom = CpuMs(), runFrom = ThreadRunMs();
    Work(50);
    EXPECT_GE(ThreadRunMs() - runFrom + 10, CpuMs() - cpuFrom);

    const uint64_t ownFrom = OwnRunMs();
    {
        const TOwnRunSpan outer;
        Work(40);
        {
            const TOwnRunSpan inner;
            Work(40);
        }
        // Each reading is cut to the millisecond.
        EXPECT_GE(OwnRunMs() - ownFrom, 77u);
    }
    const uint64_t own = OwnRunMs() - ownFrom;
    EXPECT_GE(own, 77u);
    EXPECT_LT(own, 110u) << "the inner span was counted twice";
    Work(50);
    EXPECT_EQ(OwnRunMs() - ownFrom, own);
}

}  // namespace
