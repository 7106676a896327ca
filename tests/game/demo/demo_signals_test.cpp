// What comes from outside or from a script's own calls never ends the game behind its quit
// path: a finalizer that never returns is stopped like any runaway script, SIGPIPE and a log
// whose reader went away leave play and its saves going on, and os.exit quits the game.

#include "game/demo/demo_data.h"
#include "game/demo/demo_hops.h"
#include "game/demo/demo_run.h"
#include "game/demo/demo_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

namespace {

TEST(DemoSignals, AFinalizerThatNeverReturnsIsStoppedWhenAskedToClose)
{
    const char kFinalizerLoops[] = "do local p = newproxy(true) getmetatable(p).__gc = function() "
                                   "_ALERT('Finalizer loops') while true do end end p = nil collectgarbage() end\n";
    for (const int sig : {SIGTERM, 0}) {
        SCOPED_TRACE(sig ? "SIGTERM" : "close box");
        TDataCopy data;
        const std::string file = "scripts/mainloop.lua";
        data.Write(file, kFinalizerLoops + ReadBytes(data.Dir() + "/assets/" + file));
        TDemoRun run(data.Dir());
        ASSERT_TRUE(run.WaitFor("Finalizer loops")) << run.Log();
        if (sig)
            run.Signal(sig);
        else
            run.Send("0 close");
        // The stopped interface could not go on: the status says so.
        EXPECT_EQ(run.Finish(), 1) << run.Log();
        EXPECT_NE(run.Log().find(file + " stopped at line 1"), std::string::npos) << run.Log();
    }
}

// A script held in one library call, where no script stop reaches (a pattern that backtracks
// for ever): the signal still ends the game, the main thread's span to take it (2.5 s) past,
// with status 0.
TEST(DemoSignals, AScriptHeldInOneLongCallStillEndsTheGameAfterTheSignal)
{
    const char kHeld[] = "_ALERT('Held in one call') string.find(string.rep('a', 60), string.rep('a-', 14) .. 'b')\n";
    TDataCopy data;
    const std::string file = "scripts/mainloop.lua";
    data.Write(file, kHeld + ReadBytes(data.Dir() + "/assets/" + file));
    TDemoRun run(data.Dir());
    ASSERT_TRUE(run.WaitFor("Held in one call")) << run.Log();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Finish(), 0) << run.Log();
    EXPECT_NE(run.Log().find("did not take the quit signal in time"), std::string::npos) << run.Log();
}

// Once the game has logged `armedAt`, its next save syncs a temporary file for `ms` (below 0:
// for ever), and SIGTERM comes as that sync begins.
std::vector<std::string> SlowSaveWithSignal(const std::string& armedAt, int ms)
{
    return {"LD_PRELOAD=" + BuildRoot() + "/tests/libtv_fault_preload.so", "TV_FAULT_ARM_AT=" + armedAt,
            "TV_FAULT_SLOW_SYNC_MS=" + std::to_string(ms), "TV_FAULT_SIGNAL=" + std::to_string(SIGTERM)};
}

// The save the signal met, whose sync takes longer than the main thread's span to take the
// signal (2.5 s), finishes before the game ends: a new player's, and the last one of the
// player's quit already under way. Nothing is left half saved, and the time of the save is
// nobody's hold: no script is stopped and nothing is told to the player.
TEST(DemoSignals, ASignalDuringASlowSaveLetsTheSaveFinish)
{
    for (const char* armedAt : {"Asking for a name", "Quit dialog answered"}) {
        SCOPED_TRACE(armedAt);
        TDataCopy data;
        TDemoRun run(data.Dir(), std::string(), {}, std::string(), SlowSaveWithSignal(armedAt, 4000));
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        if (std::string(armedAt) == "Asking for a name") {
            ASSERT_TRUE(ClickUntil(run, kPlayX, kPlayY, "Opening layouts/chooseplayer.lua", 0)) << run.Log();
            run.Send(Click(kNewX, kPageButtonY));
            EnterName(run, "Ann");
            EXPECT_TRUE(run.WaitFor("QUITTING THE APP!")) << run.Log();
            EXPECT_EQ(run.Finish(), 0) << run.Log();
        } else {
            ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
            ASSERT_TRUE(run.WaitFor("SAVED GAME IN SCENE")) << run.Log();
            QuitThroughTheDialog(run);
        }
        EXPECT_NE(run.Log().find("Fault: a signal as a save's sync begins"), std::string::npos) << run.Log();
        EXPECT_EQ(run.Log().find("did not take the quit signal in time"), std::string::npos) << run.Log();
        EXPECT_EQ(run.Log().find("it held the main thread"), std::string::npos) << run.Log();
        EXPECT_EQ(run.Log().find("Error reported to the player"), std::string::npos) << run.Log();
        for (const auto& entry : std::filesystem::directory_iterator(run.Home() + "/share/tessivander"))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
        const TDumpedSlot slot = ReadDumpedSlot(DumpPrefs(run), 0);
        EXPECT_TRUE(slot.whole) << DumpPrefs(run);
        EXPECT_EQ(slot.values.count("name") ? slot.values.at("name") : "", "Ann") << DumpPrefs(run);
    }
}

// The game's own slow work is no script's hold: a read that waits on a slow disk as the menu's
// script opens the player page, or the first scene's picture taking 3 s of processor time to
// open (a slow machine, a large picture). A quit signal during it ends the game through its
// quit path, or through its bound for the main thread to take it (2.5 s); the close box asks
// whether to quit once the scene is in, and "keep playing" goes on in it. Either way no script
// is stopped and nothing is told to the player.
TEST(DemoSignals, TheGamesOwnSlowWorkStopsNoScript)
{
    const struct
    {
        const char* what;
        const char* file;  // opened slowly, the first time
        int ms;
        bool processor;    // spends processor time, else waits
        int sig;           // 0: the close box
    } cases[] = {
        {"a slow read, a signal", "layouts/chooseplayer.lua", 1500, false, SIGTERM},
        {"a scene's picture taking processor time, a signal", "quest/cottage/cottage.png", 1500, true, SIGTERM},
        {"a scene's picture taking processor time past the bound, a signal", "quest/cottage/cottage.png", 3000, true,
         SIGTERM},
        {"a scene's picture taking processor time, the close box", "quest/cottage/cottage.png", 3000, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDataCopy data;
        TDemoRun run(data.Dir(), std::string(), {}, std::string(),
                     {"LD_PRELOAD=" + BuildRoot() + "/tests/libtv_fault_preload.so",
                      std::string("TV_FAULT_SLOW_OPEN=") + c.file, "TV_FAULT_SLOW_OPEN_MS=" + std::to_string(c.ms),
                      std::string("TV_FAULT_SLOW_OPEN_CPU=") + (c.processor ? "1" : "0")});
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        const std::string begins = std::string("Fault: a slow open of ") + c.file + " begins";
        if (c.processor)
            ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
        else
            ASSERT_TRUE(ClickUntil(run, kPlayX, kPlayY, begins, 0)) << run.Log();
        ASSERT_TRUE(run.WaitFor(begins)) << run.Log();
        const size_t mark = run.Log().size();
        if (c.sig) {
            run.Signal(c.sig);
            EXPECT_EQ(run.Finish(), 0) << run.Log();
            // The slow read ends well within the bound; the processor's time may outlast it.
            if (!c.processor) {
                EXPECT_EQ(run.Log().find("did not take the quit signal in time"), std::string::npos) << run.Log();
            }
            EXPECT_TRUE(run.Log().find("QUITTING THE APP!", mark) != std::string::npos ||
                        run.Log().find("did not take the quit signal in time", mark) != std::string::npos)
                << run.Log();
        } else {
            run.Send("0 close");
            // Beside busy programs the thread may take a minute to get its 3 s of processor time.
            ASSERT_TRUE(run.WaitFor("Asking whether to quit", 120000, mark)) << run.Log();
            EXPECT_NE(run.Log().find("Game shown: layouts/game.lua", mark), std::string::npos) << run.Log();
            FrameShown(run);
            run.Send("0 key escape");
            ASSERT_TRUE(run.WaitFor("Quit dialog answered: quit_no", 20000, mark)) << run.Log();
            // Play goes on in the scene: Mira says her opening line.
            EXPECT_TRUE(run.WaitFor("mira_opening", 20000, run.Log().size())) << run.Log();
            EndCleanly(run);
        }
        EXPECT_EQ(run.Log().find("it held the main thread"), std::string::npos) << run.Log();
        EXPECT_EQ(run.Log().find("Error reported to the player"), std::string::npos) << run.Log();
        EXPECT_EQ(run.Log().find("stopped on an error"), std::string::npos) << run.Log();
    }
}

// The files of the player's folder by name, with their bytes; a save's staged files left out.
std::map<std::string, std::string> SavedFiles(const TDemoRun& run)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(run.Home() + "/share/tessivander"))
        if (entry.is_regular_file() && entry.path().filename().string().find(".tmp.") == std::string::npos)
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// A save's sync that never returns, on a thread that still takes signals or on one stuck where
// it takes none: the game ends by itself within its bounds of the signal (10 s; 2.5 s of a
// second one) with status 1, says that it left a save unfinished, and the saved files are as
// they were before that save.
TEST(DemoSignals, ASyncThatNeverReturnsStillEndsTheGameAndLeavesTheFilesAsTheyWere)
{
    const struct
    {
        const char* what;
        bool deaf;    // the syncing thread takes no signal
        bool second;  // a second SIGTERM once the first has come
        const char* said;
    } cases[] = {
        {"one signal", false, false, "save unfinished, as the quit signal's time ran out"},
        {"one signal, the syncing thread deaf", true, false, "save unfinished, as the quit signal's time ran out"},
        {"two signals", false, true, "save unfinished, as a second quit signal came"},
        {"two signals, the syncing thread deaf", true, true, "save unfinished, as a second quit signal came"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDataCopy data;
        std::vector<std::string> set = SlowSaveWithSignal("Asking for a name", -1);
        if (c.deaf)
            set.push_back("TV_FAULT_SYNC_DEAF=1");
        TDemoRun run(data.Dir(), std::string(), {}, std::string(), set);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_TRUE(ClickUntil(run, kPlayX, kPlayY, "Opening layouts/chooseplayer.lua", 0)) << run.Log();
        run.Send(Click(kNewX, kPageButtonY));
        EnterName(run, "Ann");
        ASSERT_TRUE(run.WaitFor("Fault: a signal as a save's sync begins")) << run.Log();
        // The save is held in its sync, before any of its renames.
        const std::map<std::string, std::string> before = SavedFiles(run);
        EXPECT_EQ(before.count("prefs.dat"), 1u);
        if (c.second)
            run.Signal(SIGTERM);
        EXPECT_EQ(run.Finish(60000), 1) << run.Log();
        EXPECT_NE(run.Log().find(c.said), std::string::npos) << run.Log();
        EXPECT_TRUE(SavedFiles(run) == before) << DumpPrefs(run);
    }
}

// The highest hop in the log.
int LastHop(const std::string& log)
{
    int n = 0;
    while (log.find(HopLine(n + 1)) != std::string::npos)
        ++n;
    return n;
}

// Hoppers save the game every few frames: after the signal, or once nobody reads the log, play
// and its saves go on until the quit.
TEST(DemoSignals, SigpipeAndALogWithoutReaderLeavePlayAndItsSavesGoingOn)
{
    for (const bool closeLog : {false, true}) {
        SCOPED_TRACE(closeLog ? "log reader gone" : "SIGPIPE");
        TDataCopy data;
        AddHoppers(data, 3);
        TDemoRun run(data.Dir());
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
        ASSERT_TRUE(run.WaitFor(HopLine(1))) << run.Log();
        if (closeLog) {
            const int seen = LastHop(run.Log());
            run.CloseLog();
            // With no log to read, the saves themselves tell that play goes on.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (ReadHopSave(ReadDumpedSlot(DumpPrefs(run), 0)).hops <= seen + 1 &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            run.Signal(SIGTERM);
            EXPECT_EQ(run.Finish(), 0);
            EXPECT_GT(ReadHopSave(ReadDumpedSlot(DumpPrefs(run), 0)).hops, seen + 1) << DumpPrefs(run);
        } else {
            run.Signal(SIGPIPE);
            const size_t mark = run.Log().size();
            const int seen = LastHop(run.Log());
            EXPECT_TRUE(run.WaitFor(HopLine(seen + 2), 20000, mark)) << run.Log();
            EXPECT_TRUE(run.WaitFor("SAVED GAME IN SCENE", 20000, run.Log().find(HopLine(seen + 2)))) << run.Log();
            run.Signal(SIGTERM);
            EXPECT_TRUE(run.WaitFor("QUITTING THE APP!", 20000, mark)) << run.Log();
            EXPECT_EQ(run.Finish(), 0) << run.Log();
        }
    }
}

TEST(DemoSignals, OsExitInAScriptEndsTheGameThroughItsQuitPath)
{
    TDataCopy data;
    data.Append("quest/cottage/cottage.lua", "\ntable.insert(scene_spec.actorlist, { name = 'QUITTER', command = "
                                             "function(self) coroutine.yield(RESUME.ON_DELAY, 2) os.exit(3) end })\n");
    TDemoRun run(data.Dir());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
    ASSERT_TRUE(run.WaitFor("A script ends the game: ")) << run.Log();
    const size_t asked = run.Log().find("A script ends the game: ");
    EXPECT_NE(run.Log().find("cottage.lua", asked), std::string::npos) << run.Log();
    EXPECT_TRUE(run.WaitFor("QUITTING THE APP!", 20000, asked)) << run.Log();
    EXPECT_EQ(run.Finish(), 0) << run.Log();
    EXPECT_NE(run.Log().find("MET_EndSession()", asked), std::string::npos) << run.Log();
}

}  // namespace
