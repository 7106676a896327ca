/*
 * Counts per-thread processor time: only the outermost of nested TOwnCpuSpan objects reads the
 * clock, and OwnCpuMs adds an open span's elapsed time to the closed total.
 */
#include "core/time/cpu_time.h"

#include <ctime>

namespace {

thread_local int tDepth = 0;
thread_local uint64_t tBeganNs = 0;
thread_local uint64_t tSpentNs = 0;

uint64_t ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

}  // namespace

uint64_t ThreadCpuMs()
{
    return ThreadCpuNs() / 1000000u;
}

uint64_t OwnCpuMs()
{
    const uint64_t running = tDepth > 0 ? ThreadCpuNs() - tBeganNs : 0;
    return (tSpentNs + running) / 1000000u;
}

TOwnCpuSpan::TOwnCpuSpan()
{
    // Only the step from depth 0 to 1 starts the count.
    if (tDepth++ == 0)
        tBeganNs = ThreadCpuNs();
}

TOwnCpuSpan::~TOwnCpuSpan()
{
    if (--tDepth == 0)
        tSpentNs += ThreadCpuNs() - tBeganNs;
}
