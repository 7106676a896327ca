#include "platform/sdl/display_loss.h"

#include "core/debug/debug_log.h"
#include "platform/sdl/held_output.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

std::atomic<bool> gLost{false};
std::atomic<Display*> gWatched{nullptr};
pid_t gMainThread = 0;
// The game's: SDL shows its message box from a process of its own.
pid_t gProcess = 0;
std::atomic<bool> gVideoStarted{false};
std::atomic<bool> gInDriverSetUp{false};
std::atomic<bool> gClosing{false};
std::atomic<int> gClosingStatus{0};
// Held while the connection is looked at, so that it is never looked at once closed (its
// number may then be another file's).
std::mutex gConnectionLock;
int gConnection = -1;

// As a start with no display to show the game on ends.
constexpr int kCannotStart = -2;

// Returning lets the X library fail the call that met the loss and every later one.
void OnLossWatched(Display*, void*) {}

// One line on standard error through write(2) alone: the X library holds its own locks here,
// and the process may end right after.
void Say(std::initializer_list<const char*> parts)
{
    char line[512];
    size_t n = 0;
    for (const char* part : parts)
        for (; part && *part && n < sizeof line - 1; ++part)
            line[n++] = *part;
    line[n++] = '\n';
    WriteToStderr(line, n);
}

// Where no quit path can run: what SDL's video held of standard error as it started goes out
// first, with the word on the loss in it, so that the last line says why.
[[noreturn]] void EndNow(const char* why, int status)
{
    WriteOutHeldOutput();
    Say({why});
    _exit(status);
}

int OnLoss(Display* display)
{
    // Nothing of the game is there to end: the box is not shown, and the game hears so.
    if (getpid() != gProcess) {
        Say({"The message box lost its display ", DisplayString(display), ": it is not shown"});
        _exit(1);
    }
    if (!gLost.exchange(true))
        Say({"The display ", DisplayString(display), " went away"});
    if (gInDriverSetUp.load() && gettid() == gMainThread) {
        // The GL driver goes on with the connection after a failed call and crashes on it;
        // the game has made nothing yet that its quit path would save.
        EndNow("The game cannot start: its display went away while its window was being made", kCannotStart);
    }
    if (display == gWatched.load())
        return 0;
    // A connection of SDL's own that the host cannot reach: returning would end the process
    // through the exit handlers, which tear the sound down under its own thread. Another
    // thread waits here for the main thread's quit path to end the process.
    if (gettid() != gMainThread) {
        for (;;)
            pause();
    }
    // On the main thread SDL opens or closes its connections: the game has not started, or its
    // quit path is done. Any other is a message box of SDL's shown in the game's own process.
    if (!gVideoStarted.load())
        EndNow("The game cannot start: its display went away as its video started", kCannotStart);
    if (gClosing.load())
        EndNow("The game ends without its display", gClosingStatus.load());
    EndNow("The game ends at once: its display went away under a connection of SDL's own", 1);
}

Display* DisplayOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

// Drivers that draw where nobody sees; SDL falls back to one when no display answers.
bool ShowsNothing(const char* driver)
{
    for (const char* hidden : {"offscreen", "dummy", "evdev"})
        if (driver && std::strcmp(driver, hidden) == 0)
            return true;
    return false;
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

void CatchDisplayLoss()
{
    gMainThread = gettid();
    gProcess = getpid();
    XSetIOErrorHandler(&OnLoss);
}

void WatchDisplay()
{
    if (!SDL_GetCurrentVideoDriver() || std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0)
        return;
    // SDL names its display only through a window: one that is never shown, and not made for
    // GL, costs the server a few requests.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (Display* display = DisplayOf(probe)) {
        XSetIOErrorExitHandler(display, &OnLossWatched, nullptr);
        gWatched.store(display);
        WatchDisplayConnection(ConnectionNumber(display));
    }
    if (probe)
        SDL_DestroyWindow(probe);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    gVideoStarted.store(true);
}

void DisplayClosing(int status)
{
    gClosingStatus.store(status);
    gClosing.store(true);
}

TDriverSetUp::TDriverSetUp()
{
    gInDriverSetUp.store(true);
}

TDriverSetUp::~TDriverSetUp()
{
    gInDriverSetUp.store(false);
}

bool DisplayLost()
{
    return gLost.load();
}

void WatchDisplayConnection(int fd)
{
    const std::lock_guard<std::mutex> lock(gConnectionLock);
    gConnection = fd;
}

bool DisplayHungUp()
{
    const std::lock_guard<std::mutex> lock(gConnectionLock);
    if (gConnection < 0)
        return false;
    pollfd watched = {gConnection, POLLRDHUP, 0};
    return poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLRDHUP | POLLERR));
}

bool DisplayAnswers(SDL_Window* window)
{
    if (Display* display = DisplayOf(window); display && !gLost.load())
        XSync(display, False);
    return !gLost.load();
}

std::string NoDisplay(bool videoStarted)
{
    const std::string display = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
    const std::string where = display.empty() && wayland.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                              : display.empty()                  ? "no display answers at WAYLAND_DISPLAY=" + wayland
                                                                 : "no display answers at DISPLAY=" + display;
    if (!videoStarted)
        return std::string("SDL video could not start (") + SDL_GetError() + "); " + where;
    // The hint is read from the environment too.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (ShowsNothing(SDL_GetCurrentVideoDriver()) && (!asked || !*asked))
        return where;
    return std::string();
}
