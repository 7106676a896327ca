// Scripts that run away: one that takes memory without end is stopped at its state's bound with
// an error naming its file, and the game goes on; while one holds the main thread with heavy
// calls, each of which takes long, a signal or the close box is still answered.

#include "game/demo/demo_data.h"
#include "game/demo/demo_run.h"
#include "game/demo/demo_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

const char kTakesMemory[] =
    "_ALERT('Running away') local t = {} while true do t[table.getn(t) + 1] = string.rep('x', 1048576) .. "
    "table.getn(t) end\n";
// _ALERT logs the mark. Each call builds a large string that is garbage at once: memory stays flat, and a few
// thousand instructions take many seconds.
const char kHoldsWithHeavyCalls[] = "_ALERT('Running away') while true do local s = string.rep('x', 4194304) .. 'y' end\n";

// A scene script (run as the first scene loads) and an interface script (run as play shows).
const char* const kScripts[] = {"quest/cottage/cottage.lua", "interface/hud_glitter.lua"};

TEST(DemoRunawayScript, AScriptPastItsMemoryBoundIsStoppedNamingItsFileAndTheGameGoesOn)
{
    const struct
    {
        const char* file;
        const char* goesOn;  // logged after the stop
    } cases[] = {
        // The scene does not load: the player is told and is back on the menu.
        {kScripts[0], "Error reported to the player"},
        // Play goes on without the glitter.
        {kScripts[1], "Game shown: layouts/game.lua"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TDataCopy data;
        data.Write(c.file, kTakesMemory + ReadBytes(data.Dir() + "/assets/" + c.file));
        TDemoRun run(data.Dir());
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
        const std::string stopped = std::string(c.file) + " stopped at line 1: its memory passed the limit of 64 MB";
        ASSERT_TRUE(run.WaitFor(stopped)) << run.Log();
        EXPECT_TRUE(run.WaitFor(c.goesOn, 20000, run.Log().find(stopped))) << run.Log();
        QuitThroughTheDialog(run);
    }
}

TEST(DemoRunawayScript, ASignalOrTheCloseBoxIsAnsweredWhateverAScriptDoes)
{
    // Each holder at its first line, and a scene actor whose first step holds: it runs as the
    // scene loads, inside the game's own work, and is stopped all the same.
    struct THolder
    {
        std::string file;
        bool actor;
    };
    const THolder holders[] = {{kScripts[0], false}, {kScripts[1], false}, {kScripts[0], true}};
    for (const THolder& holder : holders) {
        for (const int sig : {SIGTERM, 0}) {
            SCOPED_TRACE(holder.file + (holder.actor ? ", its actor" : "") + (sig ? ", SIGTERM" : ", close box"));
            TDataCopy data;
            const std::string source = ReadBytes(data.Dir() + "/assets/" + holder.file);
            std::string stopped = holder.file + " stopped at line 1";
            if (holder.actor) {
                data.Append(holder.file, std::string("\ntable.insert(scene_spec.actorlist, { name = 'HOLDER', command = "
                                                     "function(self) ") +
                                             kHoldsWithHeavyCalls + " end })\n");
                stopped = holder.file + " stopped at line " +
                          std::to_string(std::count(source.begin(), source.end(), '\n') + 2);
            } else {
                data.Write(holder.file, kHoldsWithHeavyCalls + source);
            }
            TDemoRun run(data.Dir());
            ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
            ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
            ASSERT_TRUE(run.WaitFor("Running away")) << run.Log();
            const size_t mark = run.Log().size();
            if (sig) {
                run.Signal(sig);
            } else {
                // In play the close box asks first; its dialog takes a press once a frame has
                // shown it.
                run.Send("0 close");
                ASSERT_TRUE(run.WaitFor("Asking whether to quit", 20000, mark)) << run.Log();
                ASSERT_TRUE(run.Screenshot(run.TempDir() + "/question.png")) << run.Log();
                run.Send(CalmClick(kDialogYesX, kDialogButtonY));
            }
            EXPECT_EQ(run.Finish(), 0) << run.Log();
            EXPECT_NE(run.Log().find(stopped, mark), std::string::npos) << run.Log();
        }
    }
}

// A scene actor that holds the main thread a while, yields a tick and holds again, and the close
// box during its hold: the actor alone is stopped and the player is told of it; the question is
// asked, and after "keep playing" the interface's own scripts still run.
TEST(DemoRunawayScript, OnlyTheScriptThatHoldsIsStoppedAndThePlayerIsToldOfIt)
{
    TDataCopy data;
    data.Append("quest/cottage/cottage.lua",
                "\ntable.insert(scene_spec.actorlist, { name = 'HOLDER', command = function(self) "
                "coroutine.yield(RESUME.ON_DELAY, 2) while true do _ALERT('Holding') local t = os.clock() + 3 "
                "while os.clock() < t do end coroutine.yield(RESUME.ON_DELAY, 1) end end })\n");
    data.Append(kScripts[1], "\nlocal steps, update = 0, Update\nfunction Update(seconds) steps = steps + 1 "
                             "if steps == 30 then steps = 0 _ALERT('Glitter steps') end update(seconds) end\n");
    TDemoRun run(data.Dir());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
    ASSERT_TRUE(run.WaitFor("Holding")) << run.Log();
    const size_t mark = run.Log().size();
    run.Send("0 close");
    EXPECT_TRUE(run.WaitFor("Error reported to the player", 20000, mark)) << run.Log();
    ASSERT_TRUE(run.WaitFor("Asking whether to quit", 20000, mark)) << run.Log();
    ASSERT_TRUE(run.Screenshot(run.TempDir() + "/question.png")) << run.Log();
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Quit dialog answered: quit_no", 20000, mark)) << run.Log();
    // The error's words closed, play goes on, the interface's glitter with it.
    FrameShown(run);
    run.Send("600 key escape");
    EXPECT_TRUE(run.WaitFor("Glitter steps", 20000, run.Log().size())) << run.Log();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Finish(), 0) << run.Log();
    const std::string log = run.Log().substr(mark);
    EXPECT_NE(log.find("script quest/cottage/cottage.lua stopped at line"), std::string::npos) << log;
    for (size_t at = log.find(" stopped at line"); at != std::string::npos; at = log.find(" stopped at line", at + 1))
        EXPECT_EQ(log.compare(log.rfind("script ", at), 32, "script quest/cottage/cottage.lua"), 0) << log;
    EXPECT_EQ(log.find("did not run; it is closed"), std::string::npos) << log;
}

}  // namespace
