// Ways the program ends that no quit signal covers: no display at start, the X display going
// away, an exception that nothing catches, and a test-input path that is no regular file. Each
// says why; the program ends with status 0, and what it saved stays whole, unless the game
// could not start (254).

#include "common/missing_peer.h"
#include "game/demo/demo_data.h"
#include "game/demo/demo_hops.h"
#include "game/demo/demo_run.h"
#include "game/demo/demo_steps.h"
#include "game/demo/private_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The test preload's faults, as the environment values `set`.
std::vector<std::string> Faults(std::vector<std::string> set)
{
    set.insert(set.begin(), "LD_PRELOAD=" + BuildRoot() + "/tests/libtv_fault_preload.so");
    return set;
}

// With nothing to show the game on, SDL would draw it off screen: the program says so and ends
// before anything of the game starts, so nothing runs unseen and the player's folder is free.
TEST(DemoEnds, AStartWithNoDisplaySaysSoAndEnds)
{
    for (const std::string display : {"", ":65000"}) {
        SCOPED_TRACE("DISPLAY=" + display);
        TDataCopy data;
        std::vector<std::string> unset = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, set;
        if (display.empty())
            unset.push_back("DISPLAY");
        else
            set.push_back("DISPLAY=" + display);
        TDemoRun run(data.Dir(), std::string(), unset, std::string(), set);
        EXPECT_TRUE(run.WaitFor("The game cannot start: there is no display to show it on")) << run.Log();
        EXPECT_NE(run.Finish(), -1) << run.Log();
        EXPECT_FALSE(std::filesystem::exists(run.Home() + "/share/tessivander")) << run.Log();
    }
}

// The X server killed while the game sets its display up: as SDL's video starts (standard
// error then held), just before the window's GL context is made, once its window is made
// (before its GL context: none is made on the lost display) or as the window leaves the full
// screen it was refused, after waiting for it. Before the game has a window to play in it
// cannot start, and says why; after, it ends through its quit path. Either way the set-up's
// time is no script's: no script is stopped for holding the main thread.
TEST(DemoEnds, TheDisplayGoingAwayAsTheWindowIsMadeEndsTheGameSayingWhy)
{
    const struct
    {
        const char* in;
        const char* told;  // empty: the game ends through its quit path
    } cases[] = {
        {"XInternAtom", "The game cannot start: its display went away as its video started"},
        {"SDL_GL_CreateContext", "The game cannot start: its display went away while its window was being made"},
        {"SDL_CreateWindow", ""},
        {"SDL_SetWindowFullscreen", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        TPrivateDisplay display;
        if (display.Name().empty())
            TV_SKIP_WITHOUT_PEER("Xvfb did not start (is it installed?): there is no display to take away");
        TDataCopy data;
        std::unique_ptr<TDemoRun> run = RunOnDisplay(
            data.Dir(), display.Name(),
            Faults({"TV_FAULT_KILL_PID=" + std::to_string(display.Pid()), std::string("TV_FAULT_KILL_IN=") + c.in}));
        if (*c.told) {
            EXPECT_TRUE(run->WaitFor(c.told)) << run->Log();
            EXPECT_EQ(run->Finish(), 254) << run->Log();
            EXPECT_NE(run->Log().find("The display " + display.Name() + " went away"), std::string::npos)
                << run->Log();
            // The reason is the last word.
            EXPECT_EQ(run->Log().find('\n', run->Log().find(c.told)), run->Log().size() - 1) << run->Log();
            continue;
        }
        EXPECT_TRUE(run->WaitFor("The display went away: the game ends without it.")) << run->Log();
        EXPECT_TRUE(run->WaitFor("QUITTING THE APP!")) << run->Log();
        EXPECT_EQ(run->Finish(), 0) << run->Log();
        EXPECT_NE(run->Log().find("MET_EndSession()"), std::string::npos) << run->Log();
        EXPECT_EQ(run->Log().find("it held the main thread"), std::string::npos) << run->Log();
        EXPECT_EQ(run->Log().find("The player closed the words"), std::string::npos) << run->Log();
    }
}

// SDL shows the system's box from a process of its own, on a connection of its own: the X
// server killed as that box is made, before the game's window (its data folder missing) or over
// it (its interface script broken, with no dialog of its own to tell it). The box's process says
// so and ends; the game hears that the box was not shown and ends as it would have after the
// box: before its window as it does without its data, over it through its quit path.
TEST(DemoEnds, TheDisplayGoingAwayUnderTheSystemsBoxIsTold)
{
    for (const bool overTheWindow : {false, true}) {
        SCOPED_TRACE(overTheWindow ? "over the window" : "before the window");
        TPrivateDisplay display;
        if (display.Name().empty())
            TV_SKIP_WITHOUT_PEER("Xvfb did not start (is it installed?): there is no display to take away");
        TDataCopy data;
        if (overTheWindow) {
            data.Write("scripts/mainloop.lua", "return function(\n");
            data.Remove("scripts/ok.lua");
        }
        std::vector<std::string> set =
            Faults({"DISPLAY=" + display.Name(), "TV_FAULT_KILL_PID=" + std::to_string(display.Pid()),
                    "TV_FAULT_KILL_IN=XInternAtom", "TV_FAULT_ARM_AT=Message box for the player"});
        // The box is shown only where no test input is replayed.
        TDemoRun run(overTheWindow ? data.Dir() : data.Dir() + "/nowhere", std::string(),
                     {"SDL_VIDEODRIVER", "TESSIVANDER_TEST_INPUT"}, std::string(), set);
        EXPECT_TRUE(run.WaitFor("The message box lost its display " + display.Name() + ": it is not shown"))
            << run.Log();
        EXPECT_TRUE(run.WaitFor("The message box could not be shown")) << run.Log();
        if (overTheWindow) {
            EXPECT_TRUE(run.WaitFor("The display went away: the game ends without it.")) << run.Log();
            EXPECT_TRUE(run.WaitFor("QUITTING THE APP!")) << run.Log();
        }
        // Without its data the game could not start; without its interface it could not go on.
        EXPECT_EQ(run.Finish(), 1) << run.Log();
    }
}

// The X server killed under the game, in the menu, in play, on the pause screen (also just after
// a frame of its panel sliding in: no frame begun after the loss is drawn, as the GL driver would
// take the sizes a failed request left and write past its buffers) and together with a quit
// signal: the loss is logged, the game's quit path runs, the saved game stays whole, the lost
// display is not asked to close anything and the program returns 0.
TEST(DemoEnds, TheDisplayGoingAwayEndsTheGameThroughItsQuitPath)
{
    enum EWhere
    {
        kMenu,
        kPlay,
        kPause,
        kSliding,  // the pause screen's panel sliding in, killed just after a frame
        kSignalled,
        kLooping  // the menu's layout loops for ever as it is read
    };
    for (const EWhere where : {kMenu, kPlay, kPause, kSliding, kSignalled, kLooping}) {
        SCOPED_TRACE(where == kMenu    ? "menu"
                     : where == kPlay  ? "play"
                     : where == kPause ? "pause screen"
                     : where == kSliding ? "the pause screen sliding in"
                     : where == kLooping ? "a looping layout"
                                         : "signal");
        TPrivateDisplay display;
        if (display.Name().empty())
            TV_SKIP_WITHOUT_PEER("Xvfb did not start (is it installed?): there is no display to take away");
        TDataCopy data;
        if (where == kLooping)
            data.Write("layouts/mainmenu.lua", "LOGIT('Looping for ever')\nwhile true do end\n");
        std::vector<std::string> faults;
        if (where == kSliding)
            faults = Faults({"TV_FAULT_KILL_PID=" + std::to_string(display.Pid()), "TV_FAULT_KILL_IN=SDL_GL_SwapWindow",
                             "TV_FAULT_ARM_AT=PlaySFX(audio/sfx/window_in)"});
        std::unique_ptr<TDemoRun> run = RunOnDisplay(data.Dir(), display.Name(), faults);
        ASSERT_TRUE(run->WaitFor(where == kLooping ? "Looping for ever" : "Menu shown: layouts/mainmenu.lua"))
            << run->Log();
        const bool paused = where == kPause || where == kSliding;
        const bool playing = where == kPlay || paused;
        if (playing) {
            ASSERT_NO_FATAL_FAILURE(StartANewGameAs(*run, "Ann"));
            ASSERT_TRUE(run->WaitFor("SAVED GAME IN SCENE")) << run->Log();
        }
        size_t mark = run->Log().size();
        if (paused) {
            // The game is saved before its window is made; Escape before it shows is the menu's.
            ASSERT_TRUE(run->WaitFor("Game shown: layouts/game.lua")) << run->Log();
            FrameShown(*run);
            run->Send("600 key escape");
            ASSERT_TRUE(run->WaitFor("Pause screen shown")) << run->Log();
        }
        if (where != kSliding)
            mark = run->Log().size();
        if (where == kSignalled)
            run->Signal(SIGTERM);
        if (where != kSliding)
            display.Kill();
        EXPECT_TRUE(run->WaitFor(where == kSignalled ? "A signal from the system ends the game."
                                                     : "The display went away: the game ends without it.",
                                 20000, mark))
            << run->Log();
        EXPECT_TRUE(run->WaitFor("QUITTING THE APP!", 20000, mark)) << run->Log();
        // A menu that never came up is a game that could not go on, whatever ended it.
        EXPECT_EQ(run->Finish(), where == kLooping ? 1 : 0) << run->Log();
        EXPECT_NE(run->Log().find("MET_EndSession()", mark), std::string::npos) << run->Log();
        EXPECT_EQ(run->Log().find("The game ends", mark), std::string::npos) << run->Log();
        EXPECT_EQ(run->Log().find("Fault: the lost display was asked"), std::string::npos) << run->Log();
        // The stopped layout's error is nobody's to see, and nobody closed it.
        EXPECT_EQ(run->Log().find("The player closed the words", mark), std::string::npos) << run->Log();
        if (playing) {
            const TDumpedSlot slot = ReadDumpedSlot(DumpPrefs(*run), 0);
            EXPECT_TRUE(slot.whole) << DumpPrefs(*run);
            EXPECT_EQ(slot.values.count("name") ? slot.values.at("name") : "", "Ann") << DumpPrefs(*run);
        }
    }
}

// The X server killed while a new player's save is held for ever in its sync, where no call of
// the main thread meets the loss: the game ends by itself within its bound of the loss, as of a
// quit signal, with status 1, says so, and the saved files are as they were before that save.
TEST(DemoEnds, TheDisplayGoingAwayDuringASyncThatNeverReturnsEndsTheGameWithinItsBound)
{
    TPrivateDisplay display;
    if (display.Name().empty())
        TV_SKIP_WITHOUT_PEER("Xvfb did not start (is it installed?): there is no display to take away");
    TDataCopy data;
    std::unique_ptr<TDemoRun> run = RunOnDisplay(
        data.Dir(), display.Name(), Faults({"TV_FAULT_ARM_AT=Asking for a name", "TV_FAULT_SLOW_SYNC_MS=-1"}));
    ASSERT_TRUE(run->WaitFor("Menu shown: layouts/mainmenu.lua")) << run->Log();
    ASSERT_TRUE(ClickUntil(*run, kPlayX, kPlayY, "Opening layouts/chooseplayer.lua", 0)) << run->Log();
    FrameShown(*run);
    run->Send(Click(kNewX, kPageButtonY));
    EnterName(*run, "Ann");
    ASSERT_TRUE(run->WaitFor("Fault: a save's sync is held")) << run->Log();
    const std::string prefs = run->Home() + "/share/tessivander/prefs.dat";
    const std::string before = ReadBytes(prefs);
    display.Kill();
    EXPECT_EQ(run->Finish(60000), 1) << run->Log();
    EXPECT_NE(run->Log().find("save unfinished, as its display went away"), std::string::npos) << run->Log();
    EXPECT_EQ(ReadBytes(prefs), before);
}

TEST(DemoEnds, AnExceptionFromTheMainLoopEndsTheGameWithoutAnAbort)
{
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "in play" : "in the menu");
        TDataCopy data;
        TDemoRun run(data.Dir());
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        if (playing) {
            ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
            ASSERT_TRUE(run.WaitFor("SAVED GAME IN SCENE")) << run.Log();
        }
        run.Send("0 throw a fault nothing catches");
        EXPECT_TRUE(run.WaitFor("Unhandled exception\n")) << run.Log();
        EXPECT_EQ(run.Finish(), 1) << run.Log();
        EXPECT_NE(run.Log().find("a fault nothing catches"), std::string::npos) << run.Log();
        if (playing) {
            const TDumpedSlot slot = ReadDumpedSlot(DumpPrefs(run), 0);
            EXPECT_TRUE(slot.whole) << DumpPrefs(run);
            EXPECT_EQ(slot.values.count("name") ? slot.values.at("name") : "", "Ann") << DumpPrefs(run);
        }
    }
}

// The test input is read only from a regular file: anything else is refused with a word in the
// log, and the program still answers SIGTERM through its quit path.
TEST(DemoEnds, ATestInputThatIsNoRegularFileIsRefused)
{
    struct TCase
    {
        const char* what;
        std::function<bool(const std::string&)> make;
    };
    const TCase cases[] = {
        {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
        {"a pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
        {"an endless device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TDataCopy data;
        TDemoRun run(data.Dir());
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        // The program looks at its input path anew at every poll.
        const std::string input = run.TempDir() + "/input.txt";
        ASSERT_EQ(unlink(input.c_str()), 0);
        ASSERT_TRUE(c.make(input));
        EXPECT_TRUE(run.WaitFor("is not a regular file; no input is replayed from it")) << run.Log();
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Finish(), 0) << run.Log();
        EXPECT_NE(run.Log().find("QUITTING THE APP!"), std::string::npos) << run.Log();
    }
}

}  // namespace
