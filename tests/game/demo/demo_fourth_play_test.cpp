// What a fourth new player met, played again on a data copy that starts where it happened: the
// gardener's talk (its farewell always in view, the new questions first, Escape leaving it, his
// diary page once he has lent his lantern), Escape in the lantern puzzle (once, and twice in a
// row), the awards paged by the arrow keys and the options saying what the talking speed times.
// And what the game keeps when play is left in the middle of a step: the drawer's award during
// its line, a wrong shutter inside the puzzle; the lantern's explanation, left up, is shown again,
// and so is the forest's arrival line, and an award whose step a kill cut from the save.
// And Mira come into a scene: named where she stands, the way she came free where she came in.

#include "game/demo/demo_data.h"
#include "game/demo/demo_steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The choices' rows, 36 pixels apart from the box's top.
constexpr int kChoiceX = 300;
constexpr int ChoiceY(int row)
{
    return 30 + 36 * row;
}
constexpr int kGardenerY = 370, kGardenerFromX = 380, kGardenerToX = 640;
constexpr int kMagicIconX = 652, kIconY = 565;
constexpr int kStumpX = 400, kStumpY = 455;

// A new game that skips the cottage: `setup` (Lua) runs there, then the game goes on in `scene`.
void StartIn(const TDataCopy& data, const std::string& scene, const std::string& setup)
{
    data.Append("quest/cottage/cottage.lua", "\ntable.insert(scene_spec.actorlist, {\n"
                                             "    name = \"SHORTCUT\",\n"
                                             "    command = function(self)\n"
                                             "        game:Set(\"cottage_opening\", 1)\n" +
                                                 setup +
                                                 "\n        coroutine.yield(RESUME.ON_DELAY, 5)\n"
                                                 "        scene:ChainTo(\"" +
                                                 scene +
                                                 "\")\n"
                                                 "    end,\n"
                                                 "})\n");
}

// The keys of the choices offered after `from`, in the order shown.
std::vector<std::string> Offered(const std::string& log, size_t from)
{
    const std::string seeing = "SEEING CHOICE ", offer = "::OfferChoices()";
    const size_t offered = log.find(offer, from);
    if (offered == std::string::npos)
        return {};
    const size_t next = log.find(offer, offered + offer.size());
    std::vector<std::string> keys;
    for (size_t at = log.find(seeing, offered); at < next; at = log.find(seeing, at + 1)) {
        const size_t key = at + seeing.size();
        keys.push_back(log.substr(key, log.find('|', key) - key));
    }
    return keys;
}

// Pixels of the box brighter than the page behind it: written words.
size_t Written(const TPicture& picture, const TBox& box)
{
    size_t bright = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            bright += picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4 + 1] > 150;
    return bright;
}

// Escape, sent after `record` (input records), leads to `left` and `ended` with no pause; then,
// out of what it left, Escape pauses as ever.
void EscapeLeaves(TDemoRun& run, const std::string& record, const std::string& left, const std::string& ended)
{
    size_t mark = run.Log().size();
    run.Send(record + "\n500 key escape");
    ASSERT_TRUE(run.WaitFor(left, 20000, mark)) << run.Log().substr(mark);
    ASSERT_TRUE(run.WaitFor(ended, 20000, mark)) << run.Log().substr(mark);
    EXPECT_EQ(run.Log().find("Pause screen shown", mark), std::string::npos) << run.Log().substr(mark);
    mark = run.Log().size();
    FrameShown(run);
    run.Send("600 key escape");
    EXPECT_TRUE(run.WaitFor("Pause screen shown", 20000, mark)) << run.Log().substr(mark);
    FrameShown(run);
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("PAUSE:::::::::::::::::: EXITED", 20000, mark)) << run.Log().substr(mark);
    QuitThroughTheDialog(run);
}

// The gardener, found by his name under the pointer and clicked: Mira goes over to talk. The
// log's offset before the click that reached him, or npos when none did.
size_t ClickTheGardener(TDemoRun& run)
{
    for (int i = 0; i < 5; ++i)
        for (int x = kGardenerFromX; x <= kGardenerToX; x += 20) {
            const size_t mark = run.Log().size();
            run.Send("30 move " + std::to_string(x) + " " + std::to_string(kGardenerY));
            FrameShown(run);
            if (run.Log().find(">Gardener]", mark) == std::string::npos)
                continue;
            run.Send(Click(x, kGardenerY));
            if (ClickMet(run, {"MET_Event(ClickedOnActor, GARDENER, )"}, mark) == 0)
                return mark;
        }
    return std::string::npos;
}

TEST(DemoFourthPlay, TheGardenersTalkKeepsItsFarewellInViewAndEscapeLeavesIt)
{
    TDataCopy data;
    StartIn(data, "garden", "        game:Set(\"met_gardener\", 1)");
    TDemoRun run(data.Dir());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
    ASSERT_TRUE(run.WaitFor("MET_BeginScene(garden)", 30000)) << run.Log();

    // He potters about.
    size_t mark = ClickTheGardener(run);
    ASSERT_NE(mark, std::string::npos) << run.Log();
    ASSERT_TRUE(run.WaitFor("SEEING CHOICE garden_ask_weather", 30000, mark)) << run.Log();
    // The farewell first, in view with the first three questions.
    EXPECT_EQ(Offered(run.Log(), mark),
              (std::vector<std::string>{"garden_ask_bye", "garden_ask_pip", "garden_ask_roses", "garden_ask_gate",
                                        "garden_ask_lantern", "garden_ask_weather"}));

    // The roses: his page in the diary; asked, the question goes below the new ones.
    ASSERT_TRUE(WaitForChoices(run, mark)) << run.Log().substr(mark);
    mark = run.Log().size();
    run.Send(Click(kChoiceX, ChoiceY(2)));
    ASSERT_TRUE(run.WaitFor("MET_Event(ClickedChoice, garden_ask_roses, )", 20000, mark)) << run.Log();
    ASSERT_TRUE(run.WaitFor("SEEING CHOICE garden_ask_roses", 30000, mark)) << run.Log();
    EXPECT_EQ(Offered(run.Log(), mark),
              (std::vector<std::string>{"garden_ask_bye", "garden_ask_pip", "garden_ask_gate", "garden_ask_lantern",
                                        "garden_ask_weather", "garden_ask_roses"}));

    // The lantern: lent, and his page no longer says he might lend it.
    ASSERT_TRUE(WaitForChoices(run, mark)) << run.Log().substr(mark);
    mark = run.Log().size();
    run.Send(Click(kChoiceX, ChoiceY(3)));
    ASSERT_TRUE(run.WaitFor("MET_Event(ClickedChoice, garden_ask_lantern, )", 20000, mark)) << run.Log();
    ASSERT_NO_FATAL_FAILURE(CloseAwardNotice(run, mark, run.TempDir() + "/award.png"));
    ASSERT_TRUE(run.WaitFor("SEEING CHOICE garden_ask_lantern", 30000, mark)) << run.Log();
    const std::string dump = DumpPrefs(run);
    EXPECT_NE(dump.find("diary_roseslent_1"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("diary_roses_1"), std::string::npos) << dump;

    // Escape takes the farewell.
    ASSERT_TRUE(WaitForChoices(run, mark)) << run.Log().substr(mark);
    EscapeLeaves(run, "10 move 400 300", "MET_Event(ClickedChoice, garden_ask_bye, )",
                 "tGirl[GARDENER]::SayRaw([], 0)");
}

// A new game in the forest, the puzzle explained unless `explained` is false; the lantern comes
// into the bag (again, in a game continued) once the bar is there to show it.
void ForestWithTheLantern(const TDataCopy& data, bool explained = true)
{
    StartIn(data, "forest",
            std::string("        game:Set(\"forest_arrived\", 1)\n        game:Set(\"lantern_explained\", ") +
                (explained ? "1)" : "0)"));
    data.Append("quest/forest/forest.lua", "\ntable.insert(scene_spec.actorlist, {\n"
                                           "    name = \"LENDER\",\n"
                                           "    command = function(self)\n"
                                           "        coroutine.yield(RESUME.ON_FADE)\n"
                                           "        if quest:CheckQuest(\"lantern\") == nil then AddQuest(quests.lantern) end\n"
                                           "        local new = not BAG_MAGIC:CheckInventory(\"lantern\")\n"
                                           "        BAG_MAGIC:AddInventory(items.lantern)\n"
                                           "        game:TaskComplete(new and \"lantern lent, flying\" or \"lantern lent\")\n"
                                           "    end,\n"
                                           "})\n");
}

// The lantern from the bag on the stump. The bag takes no click while Mira speaks (her line as
// the puzzle closes), nor on a lantern new to it before it has flown into its place.
void LanternOnTheStump(TDemoRun& run)
{
    const std::string lent = "MET_TaskEvent(scripted-task, lantern lent";
    ASSERT_TRUE(run.WaitFor(lent, 30000)) << run.Log();
    const size_t at = run.Log().rfind(lent);
    if (run.Log().compare(at + lent.size(), 8, ", flying") == 0) {
        ASSERT_TRUE(run.WaitFor("COMPLETED ZOOM SLIDE", 20000, at)) << run.Log().substr(at);
    }
    ASSERT_TRUE(TakeIntoHand(run, kMagicIconX, kIconY, "tGamestate::UseInventory(1, lantern)"))
        << run.Log().substr(at);
    run.Send(Click(kStumpX, kStumpY));
}

// The lantern on the stump: the puzzle opens.
void OpenThePuzzle(TDemoRun& run)
{
    const size_t mark = run.Log().size();
    ASSERT_NO_FATAL_FAILURE(LanternOnTheStump(run));
    ASSERT_TRUE(run.WaitFor("MET_BeginScene(quest/forest/lantern.lua)", 20000, mark)) << run.Log().substr(mark);
}

// The puzzle's shutters, left to right; their stars are 3, 1, 4, 2.
std::string Shutter(int i)
{
    return Click(290 + 72 * (i - 1), 290);
}

// Escape twice, 20 ms apart, `after` ms from now: the puzzle closes once, and the forest stays and
// goes on to `next`, its own line or an award's fanfare. A second Escape that comes once the
// puzzle has gone pauses the game (within a frame): the pause is left.
void EscapeTwice(TDemoRun& run, int after, const std::string& next)
{
    const size_t mark = run.Log().size();
    // (A record waits its delay after the one before it, which may have been long ago.)
    run.Send("10 move 400 300\n" + std::to_string(after) + " key escape\n20 key escape");
    ASSERT_TRUE(run.WaitFor("RESTORING LASTSCENE(forest)", 20000, mark)) << run.Log().substr(mark);
    ASSERT_GE(run.WaitForAny({"Pause screen shown", next}, 20000, mark), 0) << run.Log().substr(mark);
    // Whether the second Escape paused is known once it has been handled.
    InputHandled(run);
    if (run.Log().find("Pause screen shown", mark) != std::string::npos) {
        run.Send("10 move 400 301\n600 key escape");
        ASSERT_TRUE(run.WaitFor("Pause screen: resume", 20000, mark)) << run.Log().substr(mark);
        // Its panel slides out before play goes on.
        ASSERT_TRUE(PlayResumed(run, run.Log().find("Pause screen: resume", mark))) << run.Log().substr(mark);
    }
    ASSERT_TRUE(run.WaitFor(next, 20000, mark)) << run.Log().substr(mark);
    EXPECT_EQ(run.Log().find("MET_BeginScene(forest)", mark), std::string::npos) << run.Log().substr(mark);
}

// The shutters opened in the order of their stars: the lantern is lit, and the puzzle closes
// by itself.
void SolveThePuzzle(TDemoRun& run)
{
    for (int i : {2, 4, 1, 3})
        run.Send(Shutter(i));
}

// Opened in the order of their stars, the shutters light the lantern; Escape twice while it is
// seen burning. Back in the forest the awards are told (`firstTry`: "Steady hands" too) and the
// lantern's line is said.
void SolveAndEscapeTwice(TDemoRun& run, bool firstTry)
{
    size_t mark = run.Log().size();
    SolveThePuzzle(run);
    ASSERT_TRUE(run.WaitFor("PlaySFX(audio/sfx/lantern_lit", 20000, mark)) << run.Log().substr(mark);
    ASSERT_NO_FATAL_FAILURE(EscapeTwice(run, 100, "tSFXManager::Play(audio/sfx/award.ogg"));
    EXPECT_NE(run.Log().find("EarnAward(award_lit_forest)", mark), std::string::npos) << run.Log().substr(mark);
    EXPECT_EQ(run.Log().find("EarnAward(award_first_try)", mark) != std::string::npos, firstTry)
        << run.Log().substr(mark);
    for (int told = 0; told < (firstTry ? 2 : 1); ++told) {
        ASSERT_NO_FATAL_FAILURE(CloseAwardNotice(run, mark, run.TempDir() + "/award.png"));
        mark = run.Log().find("PAUSE:::::::::::::::::: EXITED", run.Log().find("DEFERRED POPUP (icons/award", mark));
    }
    ASSERT_TRUE(run.WaitFor("PlayVox(audio/vox/mira_lantern_lit", 20000, mark)) << run.Log().substr(mark);
}

// Solved, the puzzle is left by two Escapes; then the program quits, and the lantern lit is
// kept with all it gave: out of the bag, its quest done.
void LightTheLanternAndQuit(TDemoRun& run, bool firstTry)
{
    ASSERT_NO_FATAL_FAILURE(OpenThePuzzle(run));
    ASSERT_NO_FATAL_FAILURE(SolveAndEscapeTwice(run, firstTry));
    QuitThroughTheDialog(run);
    const std::string dump = DumpPrefs(run);
    for (const char* line : {"S0:SCENE = forest\n", "I:S0:I0:B[BAG_MAGIC]key = \n", "Q:S0:I0key = lantern\n",
                             "Q:S0:I0complete = 1\n", ":key = lantern_lit\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << " in\n" << dump;
}

// A new game started, up to the puzzle open.
void NewGameAtThePuzzle(TDemoRun& run)
{
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
    ASSERT_NO_FATAL_FAILURE(OpenThePuzzle(run));
}

TEST(DemoFourthPlay, EscapeLeavesTheLanternPuzzleAndThenPauses)
{
    TDataCopy data;
    ForestWithTheLantern(data);
    TDemoRun run(data.Dir());
    ASSERT_NO_FATAL_FAILURE(NewGameAtThePuzzle(run));

    // Escape once the puzzle has had a moment to set itself up; back in the forest the back
    // button has gone with it.
    EscapeLeaves(run, "10 move 400 300", "RESTORING LASTSCENE(forest)", "PlayVox(audio/vox/forest_lantern_later");
}

// Two Escapes 20 ms apart leave the puzzle, unsolved or solved, and never reload the forest.
// Solved at the first try, it earns two awards, kept in one write of the scores.
TEST(DemoFourthPlay, TwoEscapesInARowLeaveThePuzzleOnceSolvedOrNot)
{
    TDataCopy data;
    ForestWithTheLantern(data);
    TDemoRun run(data.Dir(), std::string(), {}, std::string(), RenamesLogged());
    ASSERT_NO_FATAL_FAILURE(NewGameAtThePuzzle(run));
    ASSERT_NO_FATAL_FAILURE(EscapeTwice(run, 500, "PlayVox(audio/vox/forest_lantern_later"));
    const size_t mark = run.Log().size();
    LightTheLanternAndQuit(run, true);
    const size_t opened = run.Log().find("MET_BeginScene(quest/forest/lantern.lua)", mark);
    const size_t solved = run.Log().find("PlaySFX(audio/sfx/lantern_lit", opened);
    ASSERT_NE(solved, std::string::npos);
    EXPECT_EQ(WritesOf(run, "hiscore.dat", opened, solved), 1u) << run.Log().substr(opened, solved - opened);
    EXPECT_EQ(WritesOf(run, "prefs.dat", opened, solved), 1u) << run.Log().substr(opened, solved - opened);
}

// Where Mira stands as the forest is taken up ("stands at x,y"), and as a puzzle opens over it
// ("under a puzzle at x,y"), reported by an actor of the forest.
void ReportWhereMiraStands(const TDataCopy& data)
{
    data.Append("quest/forest/forest.lua",
                "\ntable.insert(scene_spec.actorlist, { name = 'WHERE', command = function(self)\n"
                "    coroutine.yield(RESUME.ON_FADE)\n"
                "    local mira = ActorNamed('NELKA')\n"
                "    local function At()\n"
                "        local p = mira:GetPosition()\n"
                "        return math.floor(p.x + 0.5) .. ',' .. math.floor(p.y + 0.5)\n"
                "    end\n"
                "    game:TaskComplete('stands at ' .. At())\n"
                "    while true do\n"
                "        repeat Wait(1) until game:GetCurrentScene() ~= 'forest'\n"
                "        game:TaskComplete('under a puzzle at ' .. At())\n"
                "        repeat Wait(1) until game:GetCurrentScene() == 'forest'\n"
                "    end\n"
                "end })\n");
}

// The place of the last report `what` ("stands at ", "under a puzzle at ") between `from` and `to` in the log.
std::string ReportedPlace(const std::string& log, const std::string& what, size_t from, size_t to)
{
    const std::string line = "MET_TaskEvent(scripted-task, " + what;
    const size_t at = log.rfind(line, to);
    if (at == std::string::npos || at < from)
        return {};
    const size_t place = at + line.size();
    return log.substr(place, log.find_first_of(",)", log.find(',', place) + 1) - place);
}

// A wrong shutter, and play left inside the puzzle: continued, the game still knows of it, and
// Mira stands by the stump where she opened the puzzle; the lantern lit earns no "Steady
// hands". Solved and left by two Escapes, all it gave is kept.
TEST(DemoFourthPlay, AWrongShutterIsKeptWhenPlayIsLeftInsideThePuzzle)
{
    TDataCopy data;
    ForestWithTheLantern(data);
    ReportWhereMiraStands(data);
    const std::string home = data.Dir() + "/home";
    std::string stood;
    {
        TDemoRun run(data.Dir(), home);
        ASSERT_NO_FATAL_FAILURE(NewGameAtThePuzzle(run));
        ASSERT_TRUE(run.WaitFor("MET_TaskEvent(scripted-task, under a puzzle at ")) << run.Log();
        stood = ReportedPlace(run.Log(), "under a puzzle at ", 0, std::string::npos);
        const size_t mark = run.Log().size();
        run.Send("500 move 400 300");
        run.Send(Shutter(1));
        ASSERT_TRUE(run.WaitFor("PlaySFX(audio/sfx/shutter_stuck", 20000, mark)) << run.Log().substr(mark);
        QuitThroughTheDialog(run);
        const std::string dump = DumpPrefs(run);
        EXPECT_NE(dump.find("S0:SCENE = forest\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find(":key = lantern_mistakes\n"), std::string::npos) << dump;
    }
    TDemoRun run(data.Dir(), home);
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_TRUE(ClickUntil(run, kContinueX, kContinueY, "Continuing the saved game", 0)) << run.Log();
    ASSERT_TRUE(run.WaitFor("MET_BeginScene(forest)")) << run.Log();
    ASSERT_TRUE(run.WaitFor("MET_TaskEvent(scripted-task, stands at ")) << run.Log();
    EXPECT_EQ(ReportedPlace(run.Log(), "stands at ", 0, std::string::npos), stood);
    LightTheLanternAndQuit(run, false);
}

// Play left while Mira names the key from the drawer: continued, the drawer's award is held.
TEST(DemoFourthPlay, TheDrawersAwardIsKeptWhenPlayIsLeftDuringItsLine)
{
    TDataCopy data;
    data.Append("quest/cottage/cottage.lua",
                "\ntable.insert(scene_spec.actorlist, { name = 'REPORTER', command = function(self)\n"
                "    coroutine.yield(RESUME.ON_FADE)\n"
                "    game:TaskComplete('key award held: ' .. tostring(game:HasAward('award_found_key')))\n"
                "end })\n");
    const std::string home = data.Dir() + "/home";
    {
        TDemoRun run(data.Dir(), home);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
        ASSERT_TRUE(run.WaitFor("EarnAward(award_woke_up)")) << run.Log();
        ASSERT_NO_FATAL_FAILURE(
            CloseAwardNotice(run, run.Log().find("EarnAward(award_woke_up)"), run.TempDir() + "/award.png"));
        const size_t mark = run.Log().size();
        run.Send("300 move 415 335");
        run.Send(Click(415, 335));
        ASSERT_TRUE(run.WaitFor("PlayVox(audio/vox/mira_drawer", 20000, mark)) << run.Log().substr(mark);
        QuitThroughTheDialog(run);
    }
    TDemoRun run(data.Dir(), home);
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_TRUE(ClickUntil(run, kContinueX, kContinueY, "Continuing the saved game", 0)) << run.Log();
    ASSERT_TRUE(run.WaitFor("MET_TaskEvent(scripted-task, key award held: ", 30000)) << run.Log();
    EXPECT_NE(run.Log().find("MET_TaskEvent(scripted-task, key award held: true"), std::string::npos) << run.Log();
    QuitThroughTheDialog(run);
}

// Killed once a step's awards are in the scores and before the game is saved: continued, the
// step is done again (the opening's line; the lantern lit at the first try) and tells the
// awards it had earned, which the scores hold once.
TEST(DemoFourthPlay, AnAwardAKillCutFromTheSaveIsToldWhenItsStepIsDoneAgain)
{
    const struct
    {
        const char* award;  // the first the step earns
        bool lantern;       // the lantern's step, else the opening's
        std::vector<std::string> told;  // the titles of the awards told
    } rows[] = {{"award_woke_up", false, {"Rise and shine"}},
                {"award_lit_forest", true, {"Order of the stars", "Steady hands"}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.award);
        TDataCopy data;
        if (r.lantern)
            ForestWithTheLantern(data);
        const std::string home = data.Dir() + "/home";
        {
            std::vector<std::string> faults = RenamesLogged(std::string("tAwardsManager::EarnAward(") + r.award + ")");
            faults.push_back("TV_FAULT_KILL_AT_RENAME=2");
            TDemoRun run(data.Dir(), home, {}, std::string(), faults);
            ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
            ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
            if (r.lantern) {
                ASSERT_NO_FATAL_FAILURE(OpenThePuzzle(run));
                SolveThePuzzle(run);
            }
            // The scores written, the game's save not.
            ASSERT_TRUE(run.WaitFor("Fault: rename 1 to " + home + "/share/tessivander/hiscore.dat", 30000))
                << run.Log();
            ASSERT_TRUE(run.WaitFor("Fault: killed before rename 2 to " + home + "/share/tessivander/prefs.dat"))
                << run.Log();
            run.Finish();
        }
        TDemoRun run(data.Dir(), home);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_TRUE(ClickUntil(run, kContinueX, kContinueY, "Continuing the saved game", 0)) << run.Log();
        if (r.lantern) {
            ASSERT_NO_FATAL_FAILURE(OpenThePuzzle(run));
            SolveThePuzzle(run);
        }
        size_t mark = 0;
        for (const std::string& title : r.told) {
            ASSERT_NO_FATAL_FAILURE(CloseAwardNotice(run, mark, run.TempDir() + "/award.png"));
            const std::string popup = "DEFERRED POPUP (icons/award.png, Award earned: ";
            const size_t shown = run.Log().find(popup, mark);
            EXPECT_EQ(run.Log().compare(shown + popup.size(), title.size(), title), 0) << run.Log().substr(shown, 80);
            mark = run.Log().find("PAUSE:::::::::::::::::: EXITED", shown);
        }
        EXPECT_EQ(run.Log().find("tAwardsManager::EarnAward("), std::string::npos) << run.Log();
        QuitThroughTheDialog(run);
    }
}

// Leaves play: by a quit signal, or by the close box and "Quit" in its dialog.
void LeavePlay(TDemoRun& run, bool bySignal)
{
    if (bySignal)
        return EndCleanly(run);
    QuitThroughTheDialog(run);
}

// Mira goes over to the one she talks with in `scene` and the talk's list is offered; the log's
// offset before it.
size_t StartTheTalk(TDemoRun& run, const std::string& scene)
{
    if (scene == "garden")
        return ClickTheGardener(run);
    // Pip, once Mira has walked in and takes clicks.
    for (int i = 0; i < 20; ++i) {
        const size_t mark = run.Log().size();
        run.Send("300 move 575 385");
        FrameShown(run);
        run.Send(Click(575, 385));
        if (ClickMet(run, {"MET_Event(ClickedOnActor, PIP, )"}, mark) == 0)
            return mark;
    }
    return std::string::npos;
}

// Play left while a question is answered: continued, the question counts as asked (listed after
// the new ones, so that those the answers lead to come into view) with all that its answer gave.
TEST(DemoFourthPlay, AQuestionCountsAsAskedWhenPlayIsLeftDuringItsAnswer)
{
    const struct
    {
        const char* question;
        const char* scene;
        const char* setup;  // Lua, before the game goes on in the scene
        int row;            // the question's row in the talk's list
        const char* answer;  // the answer's voice line
        bool bySignal;
        std::vector<std::string> then;  // the talk's list, taken up again
        std::vector<std::string> kept;  // in the saved game
    } rows[] = {
        {"garden_ask_pip", "garden", "", 1, "garden_pip_answer", true,
         {"garden_ask_bye", "garden_ask_roses", "garden_ask_gate", "garden_ask_lantern", "garden_ask_weather",
          "garden_ask_pip"},
         {}},
        {"garden_ask_roses", "garden", "", 2, "gardener_roses", false,
         {"garden_ask_bye", "garden_ask_pip", "garden_ask_gate", "garden_ask_lantern", "garden_ask_weather",
          "garden_ask_roses"},
         {"diary_roses_1"}},
        {"garden_ask_lantern", "garden", "game:Set('asked_garden_ask_pip', 1)", 3, "gardener_lantern", true,
         {"garden_ask_bye", "garden_ask_roses", "garden_ask_gate", "garden_ask_weather", "garden_ask_pip",
          "garden_ask_lantern"},
         {"I:S0:I0:B[BAG_MAGIC]key = lantern\n", "Q:S0:I0key = lantern\n", ":key = lantern_given\n"}},
        {"clearing_ask_moon", "clearing", "", 1, "clearing_moon_answer", false,
         {"clearing_ask_later", "clearing_ask_worried", "clearing_ask_home", "clearing_ask_moon"},
         {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.question);
        TDataCopy data;
        StartIn(data, r.scene, std::string("        game:Set('met_gardener', 1)\n        ") + r.setup);
        const std::string home = data.Dir() + "/home";
        {
            TDemoRun run(data.Dir(), home);
            ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
            ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
            ASSERT_TRUE(run.WaitFor(std::string("MET_BeginScene(") + r.scene + ")", 30000)) << run.Log();
            const size_t mark = StartTheTalk(run, r.scene);
            ASSERT_NE(mark, std::string::npos) << run.Log();
            ASSERT_TRUE(run.WaitFor(std::string("SEEING CHOICE ") + r.question, 30000, mark)) << run.Log();
            ASSERT_EQ(Offered(run.Log(), mark).at(size_t(r.row)), r.question) << run.Log().substr(mark);
            ASSERT_TRUE(WaitForChoices(run, mark)) << run.Log().substr(mark);
            run.Send(Click(kChoiceX, ChoiceY(r.row)));
            ASSERT_TRUE(run.WaitFor(std::string("PlayVox(audio/vox/") + r.answer, 20000, mark)) << run.Log();
            ASSERT_NO_FATAL_FAILURE(LeavePlay(run, r.bySignal));
            const std::string dump = DumpPrefs(run);
            for (const std::string& line : r.kept)
                EXPECT_NE(dump.find(line), std::string::npos) << line << " in\n" << dump;
        }
        TDemoRun run(data.Dir(), home);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_TRUE(ClickUntil(run, kContinueX, kContinueY, "Continuing the saved game", 0)) << run.Log();
        ASSERT_TRUE(run.WaitFor(std::string("MET_BeginScene(") + r.scene + ")", 30000)) << run.Log();
        const size_t mark = StartTheTalk(run, r.scene);
        ASSERT_NE(mark, std::string::npos) << run.Log();
        ASSERT_TRUE(run.WaitFor(std::string("SEEING CHOICE ") + r.then.back(), 30000, mark)) << run.Log();
        EXPECT_EQ(Offered(run.Log(), mark), r.then) << run.Log().substr(mark);
        LeavePlay(run, !r.bySignal);
    }
}

// Play left while Mira says her line on coming into the forest the first time: continued, she
// says it again.
TEST(DemoFourthPlay, TheForestsArrivalLineIsSaidAgainWhenPlayIsLeftWhileItIsSpoken)
{
    const std::string line = "PlayVox(audio/vox/mira_forest_dark";
    for (bool bySignal : {true, false}) {
        SCOPED_TRACE(bySignal ? "a quit signal" : "the close box");
        TDataCopy data;
        StartIn(data, "forest", "");
        const std::string home = data.Dir() + "/home";
        {
            TDemoRun run(data.Dir(), home);
            ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
            ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
            ASSERT_TRUE(run.WaitFor(line, 30000)) << run.Log();
            ASSERT_NO_FATAL_FAILURE(LeavePlay(run, bySignal));
        }
        TDemoRun run(data.Dir(), home);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_TRUE(ClickUntil(run, kContinueX, kContinueY, "Continuing the saved game", 0)) << run.Log();
        ASSERT_TRUE(run.WaitFor("MET_BeginScene(forest)", 30000)) << run.Log();
        EXPECT_TRUE(run.WaitFor(line, 30000, run.Log().find("MET_BeginScene(forest)"))) << run.Log();
        LeavePlay(run, !bySignal);
    }
}

// The diary's Close button, and the lantern's explanation as it is shown.
constexpr int kDiaryCloseX = 694, kDiaryCloseY = 535;
const char* const kExplanation = "DEFERRED POPUP (quest/forest/lantern_popup.png";

// The lantern on the stump the first time: the diary opens on the sketch; closed, the popup
// explains the puzzle. Play left while either is up: continued, the lantern on the stump
// explains it again.
TEST(DemoFourthPlay, TheLanternIsExplainedAgainWhenPlayIsLeftBeforeItsExplanationWasClosed)
{
    const struct
    {
        const char* up;  // shown when play is left
        bool popup;      // the diary closed first
        bool bySignal;
    } rows[] = {{"the sketch", false, true}, {"the popup", true, false}, {"the popup", true, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.up) + (r.bySignal ? ", a quit signal" : ", the close box"));
        TDataCopy data;
        ForestWithTheLantern(data, false);
        const std::string home = data.Dir() + "/home";
        {
            TDemoRun run(data.Dir(), home);
            ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
            ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
            const size_t mark = run.Log().size();
            ASSERT_NO_FATAL_FAILURE(LanternOnTheStump(run));
            ASSERT_TRUE(run.WaitFor("MET_RELAY(++DiaryAccesses)", 20000, mark)) << run.Log().substr(mark);
            if (r.popup) {
                FrameShown(run);
                run.Send(Click(kDiaryCloseX, kDiaryCloseY));
                ASSERT_TRUE(run.WaitFor(kExplanation, 20000, mark)) << run.Log().substr(mark);
                FrameShown(run);
            }
            ASSERT_NO_FATAL_FAILURE(LeavePlay(run, r.bySignal));
        }
        TDemoRun run(data.Dir(), home);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_TRUE(ClickUntil(run, kContinueX, kContinueY, "Continuing the saved game", 0)) << run.Log();
        ASSERT_TRUE(run.WaitFor("MET_BeginScene(forest)", 30000)) << run.Log();
        const size_t mark = run.Log().size();
        ASSERT_NO_FATAL_FAILURE(LanternOnTheStump(run));
        const int first = run.WaitForAny({kExplanation, "MET_RELAY(++DiaryAccesses)", "MET_BeginScene(quest/forest/lantern.lua)"},
                                         30000, mark);
        ASSERT_GE(first, 0) << run.Log().substr(mark);
        if (first == 1) {
            FrameShown(run);
            run.Send(Click(kDiaryCloseX, kDiaryCloseY));
        }
        EXPECT_TRUE(run.WaitFor(kExplanation, 20000, mark)) << run.Log().substr(mark);
        LeavePlay(run, !r.bySignal);
    }
}

// The awards page's title and text; under the options' "Talking speed", the note on what it times.
constexpr TBox kAwardShown{140, 190, 660, 370};
constexpr TBox kTalkNote{kPageX + 60, kPageY + 337, kPageX + 280, kPageY + 355};

TEST(DemoFourthPlay, TheArrowKeysPageTheAwardsAndTheOptionsSayWhatTalkingSpeedTimes)
{
    TDemoRun run(BuildRoot());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    size_t mark = run.Log().size();
    ASSERT_TRUE(ClickUntil(run, kAwardsX, kAwardsY, "Opening layouts/awards.lua", mark)) << run.Log();
    run.Send("500 move 400 580");
    const TPicture first = Shot(run, run.TempDir() + "/first.png");
    const struct
    {
        const char* key;
        bool moves;
    } keys[] = {{"right", true}, {"left", false}, {"down", true}, {"up", false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        run.Send(std::string("600 key ") + k.key);
        run.Send("300 move 400 581");
        const TPicture now = Shot(run, run.TempDir() + "/" + k.key + ".png");
        const size_t differing = CountDifferingPixels(first, now, 8, kAwardShown.left, kAwardShown.top,
                                                      kAwardShown.right, kAwardShown.bottom);
        if (k.moves)
            EXPECT_GT(differing, 500u) << "another award";
        else
            EXPECT_EQ(differing, 0u) << "the first award again";
    }
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Closed layouts/awards.lua", 20000, mark)) << run.Log();

    mark = run.Log().size();
    ASSERT_TRUE(ClickUntil(run, kOptionsX, kOptionsY, "Opening layouts/options.lua", mark)) << run.Log();
    run.Send("500 move 400 580");
    EXPECT_GT(Written(Shot(run, ArtifactDir() + "/fourth_play_options.png"), kTalkNote), 40u);
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Closed layouts/options.lua", 20000, mark)) << run.Log();
    QuitThroughTheDialog(run);
}

// Mira has come into a scene and the player has control, the view still: where she stands and
// where the view is, in the world.
const char* const kArrivalWatcher = "\ntable.insert(scene_spec.actorlist, {\n"
                                    "    name = \"ARRIVAL\",\n"
                                    "    command = function(self)\n"
                                    "        local mira, view, was = ActorNamed(HEROINE), nil, nil\n"
                                    "        repeat\n"
                                    "            was = view\n"
                                    "            coroutine.yield(RESUME.ON_DELAY, 1)\n"
                                    "            view = scene:GetCameraPosition()\n"
                                    "        until mira:GetMode() == MODE.FOLLOWCLICKS and was and was.x == view.x\n"
                                    "            and was.y == view.y\n"
                                    "        local at = mira:GetPosition()\n"
                                    "        game:TaskComplete('Mira in ' .. game:GetCurrentScene() .. ' at ' ..\n"
                                    "            math.floor(at.x) .. ' ' .. math.floor(at.y) .. ' seen from ' ..\n"
                                    "            math.floor(view.x) .. ' ' .. math.floor(view.y) .. ',')\n"
                                    "    end,\n"
                                    "})\n";

// Mira just come into a scene, the player in control: the pointer on her names her, and where
// she came in (when she has walked on from there) names the way she came.
TEST(DemoFourthPlay, MiraComingInIsNamedWhereSheStandsAndTheWaySheCameWhereSheCameIn)
{
    const struct
    {
        const char* how;
        const char* start;  // the scene the new game starts in
        const char* setup;
        const char* scene;      // the scene come into: the one started in, or through its way back
        int entryX, entryY;     // where she comes in, in the world
        const char* entryName;  // named there once she has walked on (null: she stays)
    } rows[] = {
        {"the forest from the garden", "forest", "", "forest", 60, 530, nullptr},
        {"the garden from the forest", "forest", "        game:Set(\"gate_open\", 1)", "garden", 1540, 480,
         "Garden gate"},
        {"the forest from the clearing, the lantern lit", "clearing", "        game:Set(\"lantern_lit\", 1)", "forest",
         770, 478, "On to the clearing"},
    };
    // Where the way back lies on the screen, in the forest and the clearing alike.
    constexpr int kWayBackX = 16, kWayBackY = 450;
    // Her chest (and the height of the way she came), above her feet: clear of what lies above her.
    constexpr int kChest = 50;
    // Her head, under the fireflies' swarm in the forest.
    constexpr int kHead = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TDataCopy data;
        StartIn(data, row.start,
                std::string("        game:Set(\"forest_arrived\", 1)\n        game:Set(\"lantern_explained\", 1)\n") +
                    row.setup);
        for (const char* scene : {"forest", "garden", "clearing"})
            data.Append(std::string("quest/") + scene + "/" + scene + ".lua", kArrivalWatcher);
        TDemoRun run(data.Dir());
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
        ASSERT_TRUE(run.WaitFor(std::string("Mira in ") + row.start + " at ", 30000)) << run.Log();
        size_t mark = 0;
        if (std::string(row.scene) != row.start) {
            mark = run.Log().size();
            run.Send(Click(kWayBackX, kWayBackY));
        }
        const std::string arrived = std::string("Mira in ") + row.scene + " at ";
        ASSERT_TRUE(run.WaitFor(arrived, 30000, mark)) << run.Log().substr(mark);
        int x = 0, y = 0, viewX = 0, viewY = 0;
        ASSERT_EQ(std::sscanf(run.Log().c_str() + run.Log().find(arrived, mark) + arrived.size(),
                              "%d %d seen from %d %d", &x, &y, &viewX, &viewY),
                  4)
            << run.Log().substr(mark);
        for (const int height : {kChest, kHead})
            EXPECT_EQ(NameUnderThePointer(run, x - viewX, y - viewY - height), "Mira") << height;
        if (row.entryName) {
            EXPECT_GT(std::abs(x - row.entryX), 40) << "she stays where she came in";
            EXPECT_EQ(NameUnderThePointer(run, row.entryX - viewX, row.entryY - viewY - kChest), row.entryName);
        }
        EndCleanly(run);
    }
}

// Escape twice within 100 ms as the diary on the sketch closes and the lantern's explanation
// comes up: the second Escape is of the stream that closed the diary, and the explanation stays
// to be read before the puzzle; a calm Escape then closes it, and the puzzle opens.
TEST(DemoFourthPlay, TwoEscapesAsTheDiaryClosesLeaveTheLanternsExplanationToBeRead)
{
    TDataCopy data;
    ForestWithTheLantern(data, false);
    TDemoRun run(data.Dir());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
    const size_t mark = run.Log().size();
    ASSERT_NO_FATAL_FAILURE(LanternOnTheStump(run));
    ASSERT_TRUE(run.WaitFor("MET_RELAY(++DiaryAccesses)", 20000, mark)) << run.Log().substr(mark);
    FrameShown(run);
    run.Send("600 key escape\n70 key escape");
    ASSERT_TRUE(run.WaitFor(kExplanation, 20000, mark)) << run.Log().substr(mark);
    const size_t shown = run.Log().find(kExplanation, mark);
    ASSERT_TRUE(run.WaitFor("Button 'popup_ok' stands to be read", 20000, shown)) << run.Log().substr(shown);
    FrameShown(run);
    EXPECT_EQ(run.Log().find("PAUSE:::::::::::::::::: EXITED", shown), std::string::npos) << run.Log().substr(shown);
    EXPECT_EQ(run.Log().find("MET_BeginScene(quest/forest/lantern.lua)", mark), std::string::npos)
        << run.Log().substr(mark);
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("PAUSE:::::::::::::::::: EXITED", 20000, shown)) << run.Log().substr(shown);
    EXPECT_TRUE(run.WaitFor("MET_BeginScene(quest/forest/lantern.lua)", 20000, shown)) << run.Log().substr(shown);
    EndCleanly(run);
}

}  // namespace
