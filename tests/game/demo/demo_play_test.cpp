// Play itself, end to end: a new player's new game shows the cottage inside the game window
// with its interface, Mira walks where the floor is clicked, Escape pauses and resumes, the
// pause screen leads back to the menu, the menu continues the saved game, and the save names
// the scene and holds what was done in it.

#include "game/demo/demo_steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Where Mira stands when the cottage starts, and a floor point to the right to walk to.
constexpr int kMiraLeft = 260, kMiraTop = 330, kMiraRight = 340, kMiraBottom = 490;
constexpr int kFloorX = 550, kFloorY = 440;

TEST(DemoPlay, TheCottageIsPlayedInTheGameWindowAndLeftForTheMenu)
{
    TDemoRun run(BuildRoot());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
    ASSERT_TRUE(run.WaitFor("Game shown: layouts/game.lua")) << run.Log();
    EXPECT_NE(run.Log().find("TGame::PostChildrenInit()"), std::string::npos) << run.Log();
    // The player has the control once Mira's opening line has been heard.
    ASSERT_TRUE(run.WaitFor("EarnAward(award_woke_up)")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(
        CloseAwardNotice(run, run.Log().find("EarnAward(award_woke_up)"), run.TempDir() + "/award.png"));

    const std::string shot = ArtifactDir() + "/cottage.png";
    std::remove(shot.c_str());
    const TPicture cottage = Shot(run, shot);
    std::printf("The cottage as played: %s\n", shot.c_str());
    ExpectLikeReference(cottage, shot, "cottage_reference.png", {kLivelyInterface});

    // A click on the floor: she sets off, and goes on moving from one frame to the next.
    const std::string dir = run.TempDir();
    size_t mark = run.Log().size();
    run.Send(Click(kFloorX, kFloorY));
    ASSERT_TRUE(run.WaitFor("MET_Event(ClickedOnZone, Ground, )", 20000, mark)) << run.Log();
    const TPicture early = Shot(run, dir + "/early.png");
    const TPicture later = Shot(run, dir + "/later.png");
    EXPECT_GT(CountDifferingPixels(cottage, early, 8, kMiraLeft, kMiraTop, kMiraRight, kMiraBottom), 500u);
    EXPECT_GT(CountDifferingPixels(early, later, 8, kMiraLeft, kMiraTop, kFloorX + 40, kMiraBottom), 500u);

    // Escape pauses: the panel slides in over the stopped game; Escape again resumes.
    mark = run.Log().size();
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Pause screen shown", 20000, mark)) << run.Log();
    // The panel slides in over several frames (slowly under the sanitizers): look until it is in.
    size_t covered = 0;
    for (int i = 0; i < 20 && covered <= 40000u; ++i) {
        const TPicture paused = Shot(run, dir + "/paused.png");
        covered = CountDifferingPixels(later, paused, 8, kPauseLeft, kPauseTop, kPauseRight, kPauseBottom);
    }
    EXPECT_GT(covered, 40000u);
    EXPECT_TRUE(run.WaitFor("PlaySFX(audio/sfx/window_in)", 20000, mark)) << run.Log();
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("PAUSE:::::::::::::::::: EXITED", 20000, mark)) << run.Log();
    // It slid out before it closed.
    EXPECT_TRUE(run.WaitFor("PlaySFX(audio/sfx/window_out.ogg)", 20000, mark)) << run.Log();
    EXPECT_LT(run.Log().find("window_out", mark), run.Log().find("PAUSE:::::::::::::::::: EXITED", mark));
    const TPicture resumed = Shot(run, dir + "/resumed.png");
    // Above where Mira now stands, the wall is as it was.
    EXPECT_EQ(CountDifferingPixels(cottage, resumed, 8, kPauseLeft, kPauseTop, kPauseRight, kPauseTop + 100), 0u)
        << "the panel is gone";

    // The pause screen's "Main menu" ends play and the menu comes back.
    mark = run.Log().size();
    ASSERT_NO_FATAL_FAILURE(LeavePlayForTheMenu(run));
    EXPECT_NE(run.Log().find("MET_EndPlay()", mark), std::string::npos) << run.Log();
    // Leaving is not finishing: no score entry, no credits.
    EXPECT_EQ(run.Log().find("Score entry shown", mark), std::string::npos) << run.Log();

    // The menu now offers to continue: the saved game comes back in the game window, and a
    // close request asked over the game ends the program.
    mark = run.Log().size();
    ASSERT_TRUE(ClickUntil(run, kContinueX, kContinueY, "Continuing the saved game", mark)) << run.Log();
    ASSERT_TRUE(run.WaitFor("Game shown: layouts/game.lua", 20000, mark)) << run.Log();
    EXPECT_NE(run.Log().find("MET_BeginScene(cottage)", mark), std::string::npos) << run.Log();
    QuitThroughTheDialog(run);
    EXPECT_EQ(run.Log().find("Lua error"), std::string::npos) << run.Log();
    const std::string dump = DumpPrefs(run);
    EXPECT_NE(dump.find("S0:SCENE = cottage\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("name = Ann\n"), std::string::npos) << dump;
    // Progress made in a scene is kept without a change of scene: her first walk retired the
    // walking hint for good.
    EXPECT_NE(dump.find(":key = hint_walked\n"), std::string::npos) << dump;
}

// One click is one write of the player's file. A plain walk keeps where Mira comes to rest; a
// walk whose end starts a step is kept by the step's own save alone: the drawer and the note
// (each keeps its award with it), the door (its award, then the change of scene).
TEST(DemoPlay, EachClickInTheCottageWritesThePlayersFileOnce)
{
    TDemoRun run(BuildRoot(), std::string(), {}, std::string(), RenamesLogged());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
    ASSERT_TRUE(run.WaitFor("EarnAward(award_woke_up)", 30000)) << run.Log();
    ASSERT_NO_FATAL_FAILURE(
        CloseAwardNotice(run, run.Log().find("EarnAward(award_woke_up)"), run.TempDir() + "/award.png"));
    const std::string written = " to " + run.Home() + "/share/tessivander/prefs.dat\n";
    const struct
    {
        const char* what;
        int x, y;
        const char* met;    // what the click met
        const char* award;  // earned, its notice closed; none: the save is waited for
        const char* done;   // the act over
    } acts[] = {
        {"a plain walk", kFloorX, kFloorY, "MET_Event(ClickedOnZone, Ground, )", nullptr, nullptr},
        {"the drawer", 415, 335, "MET_Event(ClickedOnActor, DRAWER, )", "award_found_key", nullptr},
        {"the note", 423, 292, "MET_Event(ClickedOnActor, NOTE, )", "award_read_note", "PlayVox(audio/vox/cottage_note_think"},
        {"the door", 635, 300, "MET_Event(ClickedOnActor, DOOR, )", "award_left_home", "MET_BeginScene(garden)"},
    };
    std::vector<size_t> marks;
    for (const auto& act : acts) {
        SCOPED_TRACE(act.what);
        // A click made while the last step still holds Mira is not hers: made again.
        size_t mark = std::string::npos;
        for (int i = 0; i < 30 && mark == std::string::npos; ++i) {
            const size_t before = run.Log().size();
            run.Send("300 move " + std::to_string(act.x) + " " + std::to_string(act.y));
            FrameShown(run);
            run.Send(Click(act.x, act.y));
            if (ClickMet(run, {act.met}, before) == 0)
                mark = before;
        }
        ASSERT_NE(mark, std::string::npos) << run.Log();
        marks.push_back(mark);
        if (act.award) {
            ASSERT_NO_FATAL_FAILURE(CloseAwardNotice(run, mark, run.TempDir() + "/award.png"));
        } else {
            ASSERT_TRUE(run.WaitFor(written, 20000, mark)) << run.Log().substr(mark);
        }
        if (act.done) {
            ASSERT_TRUE(run.WaitFor(act.done, 30000, mark)) << run.Log().substr(mark);
        }
    }
    // Whatever an act wrote, it wrote before the next began; the last, before the quit.
    FrameShown(run);
    marks.push_back(run.Log().size());
    for (size_t i = 0; i + 1 < marks.size(); ++i) {
        SCOPED_TRACE(acts[i].what);
        EXPECT_EQ(WritesOf(run, "prefs.dat", marks[i], marks[i + 1]), 1u)
            << run.Log().substr(marks[i], marks[i + 1] - marks[i]);
        EXPECT_EQ(WritesOf(run, "hiscore.dat", marks[i], marks[i + 1]), acts[i].award ? 1u : 0u);
    }
    QuitThroughTheDialog(run);
}

// A stream of clicks on the spot where OK will be, running on from before an award's notice
// appears until well after it has slid in: the notice stays while the clicks go on, however
// fast or slow they come (the notice, or its OK, refuses them all), and a calm click after them
// closes it at once.
TEST(DemoPlay, AStreamOfClicksRunningIntoAnAwardNoticeClosesItOnlyOnceItStops)
{
    const std::string refused = "click of a stream begun before", closed = "PlaySFX(audio/sfx/window_out.ogg)";
    for (const int everyMs : {30, 200, 350}) {
        SCOPED_TRACE("a click every " + std::to_string(everyMs) + " ms");
        TDemoRun run(BuildRoot());
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
        // The award's fanfare plays a moment before its notice: the stream starts with it.
        ASSERT_TRUE(run.WaitFor("tSFXManager::Play(audio/sfx/award.ogg", 30000)) << run.Log();
        const size_t fanfare = run.Log().find("tSFXManager::Play(audio/sfx/award.ogg");
        const std::string at = std::to_string(kPopupOkX) + " " + std::to_string(kPopupOkY);
        std::string stream = "0 move " + at;
        for (int sent = 0; sent < 2500; sent += everyMs)
            stream += "\n" + std::to_string(everyMs - everyMs / 2) + " press " + at + "\n" +
                      std::to_string(everyMs / 2) + " release " + at;
        run.Send(stream);
        // Once a frame has followed the last click, all of them have been taken or refused.
        FrameShown(run);
        const size_t streamed = run.Log().size();
        const size_t shown = run.Log().find("DEFERRED POPUP (icons/award.png", fanfare);
        ASSERT_LT(shown, streamed) << "the notice came after the stream\n" << run.Log().substr(fanfare);
        EXPECT_NE(run.Log().find(refused, shown), std::string::npos) << run.Log().substr(fanfare);
        EXPECT_EQ(run.Log().find(closed, shown), std::string::npos) << run.Log().substr(fanfare);

        run.Send("600 move " + at + "\n" + Click(kPopupOkX, kPopupOkY));
        ASSERT_TRUE(run.WaitFor("PAUSE:::::::::::::::::: EXITED", 20000, streamed)) << run.Log().substr(streamed);
        EXPECT_EQ(run.Log().find(refused, streamed), std::string::npos) << run.Log().substr(streamed);
        QuitThroughTheDialog(run);
    }
}

}  // namespace
