// The time a thread holds a processor: a blocked wait adds next to nothing, work adds at least
// its processor time, and the program's own calls are counted apart, nested ones once.
#include "core/time/run_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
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

// Whether the thread of that id is asleep, blocked in a call.
bool Blocked(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
}

TEST(RunTime, ABlockedWaitIsNoHeldTimeAndTheProgramsOwnCallsAreCountedApart)
{
    // Blocked on a pipe that another thread fills 300 ms after it has seen this one asleep in
    // the read: however long this thread waits for a processor around it, those 300 ms are
    // not held.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t reader = gettid();
    const auto wallFrom = std::chrono::steady_clock::now();
    const uint64_t heldFrom = ThreadRunMs();
    std::thread writer([&ends, reader] {
        while (!Blocked(reader))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    EXPECT_LT(held + 250, uint64_t(waited.count())) << held << " ms held of " << waited.count() << " ms waited";

    // The system brings the held time up to date at its ticks, some milliseconds apart.
    const uint64_t cpuFrom = CpuMs(), runFrom = ThreadRunMs();
    Work(50);
    EXPECT_GE(ThreadRunMs() - runFrom + 20, CpuMs() - cpuFrom);

    // Counted once, the spans' time is never more than the time that passed around them.
    const uint64_t ownFrom = OwnRunMs(), spansFrom = ThreadRunMs();
    {
        const TOwnRunSpan outer;
        Work(40);
        {
            const TOwnRunSpan inner;
            Work(40);
        }
    }
    const uint64_t own = OwnRunMs() - ownFrom, passed = ThreadRunMs() - spansFrom;
    // Each reading is cut to the millisecond.
    EXPECT_GE(own, 77u);
    EXPECT_LE(own, passed + 2) << "the inner span was counted twice";
    Work(50);
    EXPECT_EQ(OwnRunMs() - ownFrom, own);
}

}  // namespace
