#pragma once
// Seconds of processor time the calling thread has used: a bound on work that other load on the
// machine does not stretch, as it stretches time on the wall clock.
//   const double start = ThreadCpuSeconds();
//   ...
//   EXPECT_LT(ThreadCpuSeconds() - start, 1.0 * kCpuBoundScale);

#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

// Unoptimised code under the address checker runs several times slower: bounds scale with it.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kCpuBoundScale = 8.0;
#else
constexpr double kCpuBoundScale = 1.0;
#endif

inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The same for the main thread of another process (a program a test started), read from
// /proc: its other threads (a renderer's, say) apart. -1 when it cannot be read.
inline double MainThreadCpuSeconds(int pid)
{
    const std::string id = std::to_string(pid);
    std::ifstream in("/proc/" + id + "/task/" + id + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // After the name in parentheses: the state and ten fields more, then user and system time.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 0; i < 11 && fields >> field; ++i) {}
    long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}
