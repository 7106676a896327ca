// The time a thread holds a processor: a blocked wait adds next to nothing, work adds at least
// its processor time, and the program's own calls are counted apart, nested ones once, script
// code inside them not.
#include "core/time/run_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <ctime>
#include <thread>
#include <unistd.h>
#include <vector>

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

    // Script code that a span runs is not the span's: a script looping there is still held.
    const uint64_t ownBefore = OwnRunMs(), runBefore = ThreadRunMs();
    uint64_t script = 0;
    {
        const TOwnRunSpan loading;
        Work(40);
        const int mark = ScriptRunBegins();
        const uint64_t scriptFrom = ThreadRunMs();
        Work(80);
        script = ThreadRunMs() - scriptFrom;
        ScriptRunEnds(mark);
    }
    const uint64_t loading = OwnRunMs() - ownBefore, around = ThreadRunMs() - runBefore;
    EXPECT_GE(loading, 37u);
    EXPECT_LE(loading + script, around + 2) << "the script's code was counted as the span's";
}

// The run clock on scheduler counts as the sources give them: a count that moves is taken for
// good; one that reads zeros (a kernel that keeps none), or stops being readable, gives way to
// the processor time for good; and the clock never goes back.
TEST(RunTime, TheClockTakesTheProcessorTimeWhereTheSchedulerCountsNothing)
{
    constexpr uint64_t ms = 1000000;
    constexpr int64_t kUnreadable = -1;
    struct Reading
    {
        int64_t count;  // the scheduler's, in ms; kUnreadable: the read fails
        uint64_t cpu;   // the processor time, in ms
        uint64_t clock; // what the clock gives, in ms
    };
    const struct
    {
        const char* what;
        std::vector<Reading> readings;
    } cases[] = {
        {"a count that moves",
         {{1000, 500, 1000}, {1001, 900, 1001}, {1500, 2000, 1500}, {1500, 9000, 1500}, {1600, 9100, 1600}}},
        {"a count of zeros",
         {{0, 500, 0}, {0, 510, 0}, {0, 600, 100}, {0, 700, 200}, {5000, 800, 300}, {0, 900, 400}}},
        {"a count that stops being readable",
         {{1000, 500, 1000}, {1200, 600, 1200}, {kUnreadable, 700, 1200}, {1300, 750, 1250}}},
        {"no count to read", {{kUnreadable, 500, 500}, {kUnreadable, 520, 520}, {7000, 530, 530}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t at = 0;
        TRunClock clock(
            [&](uint64_t* ns) {
                if (c.readings[at].count == kUnreadable)
                    return false;
                *ns = uint64_t(c.readings[at].count) * ms;
                return true;
            },
            [&] { return c.readings[at].cpu * ms; });
        for (; at < c.readings.size(); ++at)
            EXPECT_EQ(clock.Ns() / ms, c.readings[at].clock) << "reading " << at;
    }
}

}  // namespace
