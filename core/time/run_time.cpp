#include "core/time/run_time.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// Whether the innermost span open on the thread is one of the program's own, not script code
// run inside one.
thread_local bool tInOwn = false;
thread_local uint64_t tBeganNs = 0;
thread_local uint64_t tSpentNs = 0;

uint64_t CpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

// The thread's time on a processor plus its time waiting in the run queue, as the scheduler
// counts them; false when it does not say.
bool SchedulerRunNs(int fd, uint64_t* ns)
{
    char text[96];
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return false;
    text[n] = '\0';
    unsigned long long running = 0, waiting = 0;
    if (std::sscanf(text, "%llu %llu", &running, &waiting) != 2)
        return false;
    *ns = running + waiting;
    return true;
}

// Opened once per thread, and closed on the first failure: the clock then keeps to the
// processor time.
bool ThreadSchedulerNs(uint64_t* ns)
{
    thread_local int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && SchedulerRunNs(fd, ns))
        return true;
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    return false;
}

uint64_t RunNs()
{
    thread_local TRunClock clock(&ThreadSchedulerNs, &CpuNs);
    return clock.Ns();
}

void BeginOwn()
{
    tBeganNs = RunNs();
    tInOwn = true;
}

void EndOwn()
{
    tSpentNs += RunNs() - tBeganNs;
    tInOwn = false;
}

}  // namespace

uint64_t ThreadRunMs()
{
    return RunNs() / 1000000u;
}

uint64_t OwnRunMs()
{
    const uint64_t running = tInOwn ? RunNs() - tBeganNs : 0;
    return (tSpentNs + running) / 1000000u;
}

TOwnRunSpan::TOwnRunSpan() : mInOwn(tInOwn)
{
    if (!mInOwn)
        BeginOwn();
}

TOwnRunSpan::~TOwnRunSpan()
{
    if (!mInOwn)
        EndOwn();
}

int ScriptRunBegins()
{
    if (!tInOwn)
        return 0;
    EndOwn();
    return 1;
}

void ScriptRunEnds(int mark)
{
    if (mark)
        BeginOwn();
}

TRunClock::TRunClock(std::function<bool(uint64_t*)> scheduler, std::function<uint64_t()> processor)
    : mScheduler(std::move(scheduler)), mProcessor(std::move(processor))
{
}

uint64_t TRunClock::Ns()
{
    uint64_t count = 0;
    switch (mSource) {
    case ESource::kUnread:
        if (!mScheduler(&count)) {
            const uint64_t cpu = mProcessor();
            return TakeProcessorTime(cpu, cpu);
        }
        mFirstCount = mLast = count;
        mFirstCpuNs = mProcessor();
        mSource = ESource::kUndecided;
        return mLast;
    case ESource::kUndecided: {
        if (!mScheduler(&count))
            return TakeProcessorTime(mLast, mProcessor());
        if (count != mFirstCount) {
            mSource = ESource::kScheduler;
            return mLast = std::max(mLast, count);
        }
        const uint64_t cpu = mProcessor();
        if (cpu - mFirstCpuNs < kStillCountNs)
            return mLast;
        // Counted on from the first reading, as if the processor time had been taken then.
        TakeProcessorTime(mFirstCount, mFirstCpuNs);
        return mLast = std::max(mLast, cpu + mCpuOffset);
    }
    case ESource::kScheduler:
        if (!mScheduler(&count))
            return TakeProcessorTime(mLast, mProcessor());
        return mLast = std::max(mLast, count);
    case ESource::kProcessor:
        return mLast = std::max(mLast, mProcessor() + mCpuOffset);
    }
    return mLast;
}

uint64_t TRunClock::TakeProcessorTime(uint64_t from, uint64_t at)
{
    mSource = ESource::kProcessor;
    mCpuOffset = from - at;
    return mLast = std::max(mLast, from);
}
