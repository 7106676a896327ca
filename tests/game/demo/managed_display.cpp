/*
 * Starts a private X server through TPrivateDisplay, checks that the needed X tools are on PATH,
 * points DISPLAY at the new server and starts openbox on it. Questions about windows are then
 * answered by running X command-line tools and reading their text output. Every tool call goes
 * through Run, which names the display and drops stderr. Most queries poll: they run a tool,
 * compare, sleep briefly and give up at a steady-clock deadline. mMissing holds why the display
 * cannot be used, and the destructor ends the manager and server and puts DISPLAY back as it was.
 */
#include "game/demo/managed_display.h"

#include "common/command_output.h"
#include "game/demo/demo_run.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Kills the process outright and reaps it so no zombie is left. A pid of 0 or below means nothing
// was started (SpawnQuietly gives -1 on failure); passing 0 or -1 to kill would signal a process
// group or every process.
void End(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Reads the integer just after the first occurrence of the label, or 0 when the label is absent.
// E.g. "  Width: 640" with "Width:" gives atoi(" 640") = 640, since atoi skips leading spaces.
int Field(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + label.size());
}

// Where xwininfo's report puts the window.
TWindowPlace PlaceIn(const std::string& info)
{
    return TWindowPlace{Field(info, "Absolute upper-left X:"), Field(info, "Absolute upper-left Y:"),
                        Field(info, "Width:"), Field(info, "Height:")};
}

}  // namespace

TManagedDisplay::TManagedDisplay(int width, int height) : mServer(width, height)
{
    // Each tool is looked up with the shell's command -v, and an empty answer means it is not on
    // PATH. Missing names are gathered into one message, e.g. "not installed: openbox, xprop".
    for (const char* tool : {"Xvfb", "openbox", "xwininfo", "xdotool", "xprop"}) {
        if (CommandOutput(std::string("command -v ") + tool).empty())
            mMissing += std::string(mMissing.empty() ? "not installed: " : ", ") + tool;
    }
    // Without the tools nothing more is tried, so DISPLAY is left untouched and mName stays empty.
    if (!mMissing.empty())
        return;
    // mServer was built in the initializer list; an empty name means Xvfb never reported a display
    // number.
    if (mServer.Name().empty()) {
        mMissing = "the display server did not start";
        return;
    }
    mName = mServer.Name();
    // The old value is saved for the destructor, and mHadDisplay tells an unset variable from one
    // set to an empty string.
    if (const char* old = std::getenv("DISPLAY")) {
        mOldDisplay = old;
        mHadDisplay = true;
    }
    // Changes DISPLAY for the whole process, so the manager spawned next and any program started
    // later inherit it.
    setenv("DISPLAY", mName.c_str(), 1);
    mMissing = StartManager();
}

std::string TManagedDisplay::StartManager()
{
    mManager = SpawnQuietly({"openbox"});
    const auto end = Clock::now() + std::chrono::seconds(30);
    // A running manager sets _NET_SUPPORTING_WM_CHECK on the root window, and xprop then prints
    // "window id". This polls every 50 ms for up to 30 s. mManager is kept even on timeout, so the
    // destructor still ends it.
    while (Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos) {
        if (Clock::now() >= end)
            return "the window manager did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::string();
}

bool TManagedDisplay::RestartManager()
{
    // The old property has to go before the new start: left in place, StartManager's wait would
    // succeed at once, before the new manager runs.
    End(mManager);
    // A manager ended by force leaves its mark on the root window: the new one sets it again.
    Run("xprop -root -remove _NET_SUPPORTING_WM_CHECK");
    return StartManager().empty();
}

// mName is set only after DISPLAY was changed, so an empty name means there is nothing to restore.
TManagedDisplay::~TManagedDisplay()
{
    End(mManager);
    mServer.Kill();
    if (mName.empty())
        return;
    if (mHadDisplay)
        setenv("DISPLAY", mOldDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

std::string TManagedDisplay::Run(const std::string& command) const
{
    // The command goes to a shell, so it may hold pipes and ';' (as Describe uses). Only stdout
    // comes back.
    return CommandOutput("DISPLAY=" + mName + " " + command + " 2>/dev/null");
}

// xdotool prints one id per line, and only the first token is taken. With ms of 0 or less the loop
// never runs and the result is empty.
std::string TManagedDisplay::FindWindow(const std::string& windowClass, int ms) const
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        std::istringstream ids(Run("xdotool search --classname " + windowClass));
        std::string id;
        if (ids >> id)
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::string();
}

TWindowPlace TManagedDisplay::Place(const std::string& window) const
{
    return PlaceIn(Run("xwininfo -id " + window));
}

bool TManagedDisplay::WaitForPlaceAt(const std::string& window, int x, int y, int ms) const
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // The place is read once even after the deadline, because the check comes before the time
    // test. Width and height are not compared.
    for (;;) {
        const TWindowPlace place = Place(window);
        if (place.x == x && place.y == y)
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TManagedDisplay::WaitForPlaceTold(const std::string& window, TDemoRun& run, size_t from, int ms) const
{
    static const std::string kTold = "The window is placed at ";
    // The word is looked for after `from`, but rfind then takes the last such line in the whole
    // log. E.g. "The window is placed at 120, 45" gives x = 120, y = 45. Both waits get the full
    // `ms`, so the total can near twice that.
    if (!run.WaitFor(kTold, ms, from))
        return false;
    const size_t at = run.Log().rfind(kTold);
    int x = 0, y = 0;
    if (std::sscanf(run.Log().c_str() + at + kTold.size(), "%d, %d", &x, &y) != 2)
        return false;
    return WaitForPlaceAt(window, x, y, ms);
}

bool TManagedDisplay::WaitForFullScreen(const std::string& window, int ms) const
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        // Size is compared as well as the corner: the client area must be exactly the server's
        // width and height at (0, 0).
        if (Place(window) == TWindowPlace{0, 0, mServer.Width(), mServer.Height()})
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool TManagedDisplay::WaitForFrameOnScreen(const std::string& window, int ms) const
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // A window flagged full screen is never accepted here. Otherwise the frame's outer corner
        // (client place minus frame left/top) must not be off screen, and top > 0 means there is a
        // title bar. E.g. client at (4, 24) with left 4 and top 24 gives corner (0, 0), which
        // passes.
        if (Run("xprop -id " + window + " _NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN") == std::string::npos) {
            const TWindowFrame frame = Frame(window);
            const TWindowPlace place = Place(window);
            if (frame.top > 0 && place.x - frame.left >= 0 && place.y - frame.top >= 0)
                return true;
        }
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TWindowFrame TManagedDisplay::Frame(const std::string& window) const
{
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const std::string extents = Run("xprop -id " + window + " _NET_FRAME_EXTENTS");
    const size_t at = extents.find(" = ");
    TWindowFrame frame;
    // sscanf fills only the fields it matches and leaves the rest at 0. If there is no " = "
    // (property unset or window gone), all four stay 0.
    if (at != std::string::npos)
        std::sscanf(extents.c_str() + at + 3, "%d, %d, %d, %d", &frame.left, &frame.right, &frame.top, &frame.bottom);
    return frame;
}

std::string TManagedDisplay::Describe(const std::string& window) const
{
    return Run("xwininfo -id " + window + " | grep -E 'Absolute|Width|Height|Map State'; xprop -id " + window +
               " WM_STATE _NET_WM_STATE _NET_FRAME_EXTENTS; xdotool getwindowfocus");
}

// Fails at the first sample that is not viewable or not covering the screen, and gives true only
// once the whole span passes. With ms of 0 or less it is true at once. One xwininfo output serves
// both checks.
bool TManagedDisplay::StaysFullScreen(const std::string& window, int ms) const
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        const std::string info = Run("xwininfo -id " + window);
        if (info.find("IsViewable") == std::string::npos ||
            !(PlaceIn(info) == TWindowPlace{0, 0, mServer.Width(), mServer.Height()}))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool TManagedDisplay::Minimise(const std::string& window, int ms) const
{
    // A busy window manager can drop the request (seen with the window just gone full screen):
    // like a player, ask again when nothing came of it.
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // The do-while sends at least one request even when `ms` is already spent. Each try waits up
    // to 3 s, so the total can pass `ms` by up to about that.
    do {
        Run("xdotool windowminimize " + window);
        if (WaitForMinimised(window, 3000))
            return true;
    } while (Clock::now() < end);
    return false;
}

bool TManagedDisplay::WaitForMinimised(const std::string& window, int ms) const
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // The WM_STATE state reads Iconic once the manager has minimised the window.
    while (Run("xprop -id " + window + " WM_STATE").find("Iconic") == std::string::npos) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void TManagedDisplay::Activate(const std::string& window) const
{
    Run("xdotool windowactivate " + window);
}

void TManagedDisplay::Pointer(int* x, int* y) const
{
    // Each coordinate is the number after its label in xdotool's output; a missing label reads as
    // 0.
    const std::string at = Run("xdotool getmouselocation");
    *x = Field(at, "x:");
    *y = Field(at, "y:");
}

void TManagedDisplay::HoldManager(bool hold)
{
    // SIGSTOP freezes the manager so requests queue up in the X server, and SIGCONT lets it handle
    // them. Nothing is sent when no manager was spawned.
    if (mManager > 0)
        kill(mManager, hold ? SIGSTOP : SIGCONT);
}
