// Faults a test puts under the program it starts, through LD_PRELOAD, where nothing else can
// time them:
// - TV_FAULT_SLOW_SYNC_MS: once the program has logged a line holding TV_FAULT_ARM_AT, the
//   next sync of a save's temporary file takes that long (one sync only; below 0, for ever),
//   and the program is sent the signal TV_FAULT_SIGNAL (when given) as it begins ("Fault: a
//   save's sync is held" is logged either way). With TV_FAULT_SYNC_DEAF=1 the syncing thread
//   takes no signal meanwhile, as one stuck in the kernel on a disk that does not answer.
// - TV_FAULT_KILL_PID: the process of that id (an X server) is killed once the program has made
//   its GL window, and is gone before the program goes on to the window's GL context; with
//   TV_FAULT_KILL_IN=SDL_SetWindowFullscreen, as the window is first asked to leave full screen
//   (a switch to it refused, or given up waiting for); with TV_FAULT_KILL_IN=SDL_GL_SwapWindow,
//   just after the first frame shown once the program has logged TV_FAULT_ARM_AT; with
//   TV_FAULT_KILL_IN=SDL_GL_CreateContext, just before the window's GL context is made; with
//   TV_FAULT_KILL_IN=XInternAtom, just before the first atom asked of a display (as SDL's video
//   starts; with TV_FAULT_ARM_AT, the first after the arming line, in a message box's own
//   process too). Once it is killed, the first time the program (or its GL driver) asks the lost
//   display for a drawable's size is logged ("Fault: the lost display was asked for a drawable's
//   size").
// - TV_FAULT_RENAMES: each rename of a save's temporary file over its file is logged
//   ("Fault: rename 1 to <path>", counted from the arming line, or from the start without one);
//   TV_FAULT_KILL_AT_RENAME = n kills the program (SIGKILL) just before the n-th.
// - TV_FAULT_SLOW_OPEN: the first open of a file whose path ends in that name takes
//   TV_FAULT_SLOW_OPEN_MS before it opens, and says so as it begins ("Fault: a slow open of
//   <name> begins"), as a slow disk would; with TV_FAULT_SLOW_OPEN_CPU=1 it spends that much of
//   the thread's processor time instead, as a slow machine decoding a large file would.

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace {

int EnvNumber(const char* name)
{
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : 0;
}

bool IsSaveInProgress(int fd)
{
    char path[4096];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    return n > 0 && std::string(path, size_t(n)).find(".tmp.") != std::string::npos;
}

// The whole span, whatever signals come meanwhile; below 0, for ever.
void SleepFully(int ms)
{
    while (ms < 0)
        pause();
    timespec end;
    clock_gettime(CLOCK_MONOTONIC, &end);
    end.tv_sec += ms / 1000;
    end.tv_nsec += long(ms % 1000) * 1000000L;
    if (end.tv_nsec >= 1000000000L) {
        end.tv_sec += 1;
        end.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {}
}

// Works until the calling thread has had `ms` of processor time more.
void SpendProcessorTime(int ms)
{
    const auto cpuNs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    const int64_t end = cpuNs() + int64_t(ms) * 1000000;
    volatile uint64_t n = 0;
    while (cpuNs() < end)
        n = n + 1;
}

// Whether the process is gone or only a zombie.
bool Ended(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t close = line.rfind(')');
    return close == std::string::npos || line.compare(close, 3, ") Z") == 0;
}

std::atomic<bool> gArmed{false};

ssize_t RealWrite(int fd, const void* data, size_t size)
{
    static const auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
    return real(fd, data, size);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    const char* at = std::getenv("TV_FAULT_ARM_AT");
    // Also written from signal handlers: nothing here allocates.
    if (fd == STDERR_FILENO && at && memmem(data, size, at, std::strlen(at)))
        gArmed = true;
    return RealWrite(fd, data, size);
}

// A save's last step: its temporary file, staged beside the file, takes the file's place.
extern "C" int rename(const char* from, const char* to)
{
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    static std::atomic<int> counted{0};
    const bool armed = gArmed || !std::getenv("TV_FAULT_ARM_AT");
    if (std::getenv("TV_FAULT_RENAMES") && armed && std::strstr(from, ".tmp.")) {
        const int n = ++counted;
        if (n == EnvNumber("TV_FAULT_KILL_AT_RENAME")) {
            const std::string line = "Fault: killed before rename " + std::to_string(n) + " to " + to + "\n";
            RealWrite(STDERR_FILENO, line.data(), line.size());
            kill(getpid(), SIGKILL);
            for (;;)
                pause();
        }
        const std::string line = "Fault: rename " + std::to_string(n) + " to " + to + "\n";
        RealWrite(STDERR_FILENO, line.data(), line.size());
    }
    return real(from, to);
}

void TellSyncHeld()
{
    static const char kLine[] = "Fault: a save's sync is held\n";
    RealWrite(STDERR_FILENO, kLine, sizeof kLine - 1);
}

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    static bool done = false;
    const int ms = EnvNumber("TV_FAULT_SLOW_SYNC_MS");
    if (!done && ms != 0 && gArmed && IsSaveInProgress(fd)) {
        done = true;
        if (const int sig = EnvNumber("TV_FAULT_SIGNAL")) {
            // Taken by this thread before the line goes out: a signal the test sends on seeing
            // the line is a second one.
            kill(getpid(), sig);
            static const char kLine[] = "Fault: a signal as a save's sync begins\n";
            RealWrite(STDERR_FILENO, kLine, sizeof kLine - 1);
        }
        if (EnvNumber("TV_FAULT_SYNC_DEAF")) {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
        }
        TellSyncHeld();
        SleepFully(ms);
    }
    return real(fd);
}

// Kills the X server once, at the SDL call TV_FAULT_KILL_IN names (SDL_CreateWindow when not
// given), and waits until it is gone.
std::atomic<bool> gDisplayKilled{false};

void KillDisplayIn(const char* call)
{
    static bool done = false;
    const char* in = std::getenv("TV_FAULT_KILL_IN");
    const int pid = EnvNumber("TV_FAULT_KILL_PID");
    if (done || pid <= 0 || std::strcmp(in ? in : "SDL_CreateWindow", call) != 0)
        return;
    done = true;
    kill(pid, SIGKILL);
    for (int i = 0; i < 3000 && !Ended(pid); ++i)
        usleep(10000);
    gDisplayKilled = true;
}

// The program's own calls into SDL come through here.
extern "C" void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, uint32_t flags)
{
    static const auto real =
        reinterpret_cast<void* (*)(const char*, int, int, int, int, uint32_t)>(dlsym(RTLD_NEXT, "SDL_CreateWindow"));
    void* window = real(title, x, y, w, h, flags);
    constexpr uint32_t kOpenGL = 0x2;
    if (window && (flags & kOpenGL))
        KillDisplayIn("SDL_CreateWindow");
    return window;
}

extern "C" void SDL_GL_SwapWindow(void* window)
{
    static const auto real = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    if (gArmed || !std::getenv("TV_FAULT_ARM_AT"))
        KillDisplayIn("SDL_GL_SwapWindow");
}

// The software GL driver asks for its window's size as a frame begins; a failed answer leaves
// it sizes it never set.
extern "C" int XGetGeometry(void* display, unsigned long drawable, unsigned long* root, int* x, int* y,
                            unsigned* width, unsigned* height, unsigned* border, unsigned* depth)
{
    static const auto real = reinterpret_cast<int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned*,
                                                      unsigned*, unsigned*, unsigned*)>(
        dlsym(RTLD_NEXT, "XGetGeometry"));
    static std::atomic<bool> told{false};
    if (gDisplayKilled && !told.exchange(true)) {
        static const char kLine[] = "Fault: the lost display was asked for a drawable's size\n";
        RealWrite(STDERR_FILENO, kLine, sizeof kLine - 1);
    }
    return real(display, drawable, root, x, y, width, height, border, depth);
}

// The GL driver meets the loss as it sets up.
extern "C" void* SDL_GL_CreateContext(void* window)
{
    static const auto real = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_NEXT, "SDL_GL_CreateContext"));
    KillDisplayIn("SDL_GL_CreateContext");
    return real(window);
}

// The atom's round trip meets the loss.
extern "C" unsigned long XInternAtom(void* display, const char* name, int onlyIfExists)
{
    static const auto real = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(RTLD_NEXT, "XInternAtom"));
    if (gArmed || !std::getenv("TV_FAULT_ARM_AT"))
        KillDisplayIn("XInternAtom");
    return real(display, name, onlyIfExists);
}

extern "C" int SDL_SetWindowFullscreen(void* window, uint32_t flags)
{
    static const auto real = reinterpret_cast<int (*)(void*, uint32_t)>(dlsym(RTLD_NEXT, "SDL_SetWindowFullscreen"));
    if (flags == 0)
        KillDisplayIn("SDL_SetWindowFullscreen");
    return real(window, flags);
}

namespace {

void SlowOpen(const char* path)
{
    static std::atomic<bool> done{false};
    const char* name = std::getenv("TV_FAULT_SLOW_OPEN");
    if (!name || !*name || !path || done)
        return;
    const size_t n = std::strlen(name), length = std::strlen(path);
    if (length < n || std::strcmp(path + length - n, name) != 0 || (length > n && path[length - n - 1] != '/'))
        return;
    if (done.exchange(true))
        return;
    const std::string line = std::string("Fault: a slow open of ") + name + " begins\n";
    RealWrite(STDERR_FILENO, line.data(), line.size());
    const int ms = EnvNumber("TV_FAULT_SLOW_OPEN_MS");
    if (EnvNumber("TV_FAULT_SLOW_OPEN_CPU"))
        SpendProcessorTime(ms);
    else
        SleepFully(ms);
}

// The mode is there only for a file made.
int Open(const char* real, const char* path, int flags, va_list args)
{
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
    SlowOpen(path);
    return reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, real))(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = Open("open", path, flags, args);
    va_end(args);
    return fd;
}

// The same call under its large-file name.
extern "C" int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = Open("open64", path, flags, args);
    va_end(args);
    return fd;
}
