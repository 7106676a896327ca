#include "core/time/run_time.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

thread_local int tDepth = 0;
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

uint64_t RunNs()
{
    // Opened once per thread, and given up for good on the first failure: two clocks must not
    // take turns.
    thread_local int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    uint64_t ns = 0;
    if (fd >= 0 && SchedulerRunNs(fd, &ns))
        return ns;
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    return CpuNs();
}

}  // namespace

uint64_t ThreadRunMs()
{
    return RunNs() / 1000000u;
}

uint64_t OwnRunMs()
{
    const uint64_t running = tDepth > 0 ? RunNs() - tBeganNs : 0;
    return (tSpentNs + running) / 1000000u;
}

TOwnRunSpan::TOwnRunSpan()
{
    if (tDepth++ == 0)
        tBeganNs = RunNs();
}

TOwnRunSpan::~TOwnRunSpan()
{
    if (--tDepth == 0)
        tSpentNs += RunNs() - tBeganNs;
}
