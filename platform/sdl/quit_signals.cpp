#include "platform/sdl/quit_signals.h"

#include "core/debug/debug_log.h"
#include "core/files/replace_file.h"
#include "core/script/script_interrupt.h"
#include "platform/sdl/display_loss.h"
#include "platform/sdl/quit_deadline.h"

#include <atomic>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace {

// One bit per kind of quit signal that arrived.
std::atomic<int> gArrived{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free,
              "the flags are set from a signal handler");
// The main thread has taken a request into the game's quit path.
std::atomic<bool> gTaken{false};
// The first signal (-1: none yet), and the time spent in saves by then.
std::atomic<int64_t> gFirstAt{-1};
std::atomic<int64_t> gSavedAtFirst{0};
// A second signal of a kind that came before, and when it came.
std::atomic<int> gSecond{0};
std::atomic<int64_t> gSecondAt{-1};
// When the watch saw the display's connection closed (-1: not seen), and the time spent in
// saves by then.
std::atomic<int64_t> gDisplayGoneAt{-1};
std::atomic<int64_t> gSavedAtDisplayGone{0};
std::atomic<bool> gStopWatch{false};
pid_t gMainThread = 0;

// How often the watch judges the times, and takes the signals nobody else could.
constexpr long kWatchTickMs = 100;

// Stops the watch; only ever sent to its thread, which blocks it.
int StopSignal()
{
    return SIGRTMIN + 4;
}

int Bit(int sig)
{
    for (size_t i = 0; i < std::size(TQuitSignals::kSignals); ++i)
        if (TQuitSignals::kSignals[i] == sig)
            return 1 << i;
    return 0;
}

sigset_t QuitSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : TQuitSignals::kSignals)
        sigaddset(&set, sig);
    return set;
}

// From a handler, where the signal is blocked until it returns, or from the watch, which
// blocks every signal: either way it comes through as soon as it is let.
[[noreturn]] void EndTheDefaultWay(int sig)
{
    static const char kLine[] =
        "A second quit signal ends the game at once, the system's way (no save was under way).\n";
    WriteToStderr(kLine, sizeof kLine - 1);
    signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// From the handler, on whichever thread the system chose, or from the watch.
void Take(int sig)
{
    const int before = gArrived.fetch_or(Bit(sig));
    if (before & Bit(sig)) {
        // The clean exit itself seems to hang. A save under way is let finish, within bounds.
        if (!SaveUnderWay())
            EndTheDefaultWay(sig);
        gSecondAt.store(QuitClockMs());
        gSecond.store(sig);
    } else if (before == 0) {
        gSavedAtFirst.store(SaveTimeMs());
        gFirstAt.store(QuitClockMs());
    }
    // A script that holds the main thread asks at once whether it must stop, not only when the
    // hold alarm comes round. The hooks are only ever set on the thread that runs the scripts.
    if (gettid() == gMainThread)
        ArmScriptInterrupt();
}

void OnQuitSignal(int sig)
{
    Take(sig);
}

// On the watch: the main thread may hold the standard error stream's lock, so the line is
// written past it.
[[noreturn]] void End(const TQuitTimes& times, EQuitEnd end)
{
    if (end == EQuitEnd::kDefaultWay)
        EndTheDefaultWay(gSecond.load());
    const char* line = QuitEndLine(times, end);
    WriteToStderr(line, strlen(line));
    _exit(end == EQuitEnd::kSaveCutShort || end == EQuitEnd::kSaveCutBySecond ? 1 : 0);
}

TQuitTimes Times()
{
    TQuitTimes times;
    times.firstAt = gFirstAt.load();
    times.secondAt = gSecond.load() ? gSecondAt.load() : -1;
    times.taken = gTaken.load();
    times.saving = SaveUnderWay();
    times.displayGoneAt = gDisplayGoneAt.load();
    times.savingMs = SaveTimeMs() - (DisplayFirst(times) ? gSavedAtDisplayGone : gSavedAtFirst).load();
    return times;
}

// Blocks every signal. Takes the quit signals that reach no handler, which the system leaves
// pending for the process when the thread it chose cannot run (stuck in the kernel), and ends
// the process once a bound has passed.
void Watch()
{
    sigset_t taken = QuitSignalSet();
    sigaddset(&taken, StopSignal());
    const timespec tick = {0, kWatchTickMs * 1000000L};
    while (!gStopWatch.load()) {
        siginfo_t info;
        const int sig = sigtimedwait(&taken, &info, &tick);
        if (gStopWatch.load())
            return;
        if (sig > 0 && Bit(sig))
            Take(sig);
        // A main thread stuck where no display call comes (a sync that never returns) would
        // never meet the loss: it is bounded as a quit signal is.
        if (gDisplayGoneAt.load() < 0 && DisplayHungUp()) {
            gSavedAtDisplayGone.store(SaveTimeMs());
            gDisplayGoneAt.store(QuitClockMs());
        }
        const TQuitTimes times = Times();
        const EQuitEnd end = JudgeQuit(times, QuitClockMs());
        if (end != EQuitEnd::kNotYet)
            End(times, end);
    }
}

}  // namespace

TQuitSignals::TQuitSignals()
{
    gMainThread = gettid();
    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and waits go on.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &mPrevious[i]);

    // The watch starts with every signal blocked; this thread's own are put back at once.
    sigset_t all, own;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &own);
    try {
        mWatch = std::thread(&Watch);
    } catch (const std::system_error& e) {
        WriteDbg("No watch over the quit signals (%s): a quit that hangs is not ended", e.what());
    }
    pthread_sigmask(SIG_SETMASK, &own, nullptr);
}

TQuitSignals::~TQuitSignals()
{
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &mPrevious[i], nullptr);
    gStopWatch.store(true);
    if (mWatch.joinable()) {
        pthread_kill(mWatch.native_handle(), StopSignal());
        mWatch.join();
    }
    gStopWatch.store(false);
    gArrived.store(0);
    gTaken.store(false);
    gFirstAt.store(-1);
    gSecond.store(0);
    gSecondAt.store(-1);
    gDisplayGoneAt.store(-1);
}

bool TQuitSignals::Arrived()
{
    return gArrived.load() != 0;
}

void TQuitSignals::Taken()
{
    gTaken.store(true);
}
