// The player choice and the name dialog as a player meets them, end to end: pages that hide
// the menu, Return and Escape (there, on the other pages and in the diary), typing after a
// click elsewhere in the dialog, a refused name asked for again, a delete that asks first, and
// the list against a player's habits (a double click, a choice Play keeps, a deleted player),
// and every way of leaving it once the one playing was deleted.

#include "common/missing_peer.h"
#include "game/demo/demo_data.h"
#include "game/demo/demo_hops.h"
#include "game/demo/demo_steps.h"
#include "game/demo/private_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>

namespace {

// Places on the name dialog (layouts/entername.lua: 400 x 320, centred) and the player page.
constexpr int kNameFieldX = 400, kNameFieldY = 210;
constexpr int kRulesX = 400, kRulesY = 330;
constexpr int kDialogBottom = 459;
constexpr int kDeleteX = kPageX + 400;
constexpr int kDeleteYesY = kDialogButtonY + 50;  // the question stands below the first row
constexpr int kDiaryButtonX = 400, kDiaryButtonY = 546;
// The player buttons' first column, and the page's Back; the menu's "Change player" under
// "Continue".
constexpr int kPlayerX = kPageX + 170, kFirstPlayerY = kPageY + 104, kPlayerRowStep = 56;
constexpr int kBackX = kPageX + 85, kBackY = kPageY + 40;
constexpr int kChangePlayerX = 220, kChangePlayerY = kContinueY + 64;

size_t Count(const std::string& text, const std::string& what, size_t from)
{
    size_t n = 0;
    for (size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(DemoNames, DialogsHideTheMenuAnswerTheKeysKeepTheTypingAndAskFirst)
{
    TDemoRun run(BuildRoot());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    const std::string dir = run.TempDir();

    // The page covers the menu: where the "High Scores" button lies below, one flat colour.
    run.Send(Click(kPlayX, kPlayY));
    ASSERT_TRUE(run.WaitFor("Opening layouts/chooseplayer.lua")) << run.Log();
    FrameShown(run);
    const TPicture page = Shot(run, dir + "/page.png");
    ASSERT_EQ(page.width, 800);
    TPicture flat = page;
    const uint8_t* corner = &page.rgba[(210 * 800 + 462) * 4];
    for (size_t i = 0; i < flat.rgba.size(); i += 4)
        std::copy(corner, corner + 4, &flat.rgba[i]);
    EXPECT_EQ(CountDifferingPixels(page, flat, 3, 462, 210, 660, 266), 0u) << dir << "/page.png";

    // Escape goes back to the menu without starting anything.
    size_t mark = run.Log().size();
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Closed layouts/chooseplayer.lua", 20000, mark)) << run.Log();

    // A click into the field, then on the rules: the typing still reaches the field, and
    // Return confirms the name (and only the name dialog).
    run.Send(Click(kPlayX, kPlayY));
    ASSERT_TRUE(run.WaitFor("Opening layouts/chooseplayer.lua", 20000, mark)) << run.Log();
    FrameShown(run);
    mark = run.Log().size();
    run.Send(Click(kNewX, kPageButtonY));
    ASSERT_TRUE(run.WaitFor("Asking for a name", 20000, mark)) << run.Log();
    FrameShown(run);
    run.Send(Click(kNameFieldX, kNameFieldY));
    run.Send("100 text An");
    const TPicture typed = Shot(run, dir + "/typed.png");
    run.Send(Click(kRulesX, kRulesY));
    run.Send("100 text n");
    run.Send("100 move 215 440");  // the cursor off the rules
    // The dialog has its frame all round, and the rules, shown whole, stay where they are.
    const uint8_t* edge = &typed.rgba[(kDialogBottom * 800 + 400) * 4];
    EXPECT_GT(edge[0] + edge[1] + edge[2], 300) << dir << "/typed.png";
    const TPicture clicked = Shot(run, dir + "/clicked.png");
    EXPECT_EQ(CountDifferingPixels(typed, clicked, 8, 240, 258, 560, 366), 0u) << dir << "/clicked.png";
    run.Send("600 key return");
    ASSERT_TRUE(run.WaitFor("Player created: Ann", 20000, mark)) << run.Log();

    // The same name with a blank after it is refused, said why and asked for again; Escape
    // leaves the dialog and keeps the player list.
    mark = run.Log().size();
    run.Send(Click(kNewX, kPageButtonY));
    ASSERT_TRUE(run.WaitFor("Asking for a name", 20000, mark)) << run.Log();
    FrameShown(run);
    run.Send("100 text Ann ");
    run.Send("600 key return");
    ASSERT_TRUE(run.WaitFor("Name refused: entername_taken", 20000, mark)) << run.Log();
    ASSERT_TRUE(run.WaitFor("Asking for a name", 20000, run.Log().find("Name refused", mark))) << run.Log();
    FrameShown(run);
    run.Send("600 key escape");

    // Delete asks: Escape keeps the player, "Delete" deletes.
    run.Send(Click(kDeleteX, kPageButtonY));
    ASSERT_TRUE(run.WaitFor("Asking before deleting a player", 20000, mark)) << run.Log();
    FrameShown(run);
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Delete dialog answered: delete_no", 20000, mark)) << run.Log();
    run.Send(Click(kDeleteX, kPageButtonY));
    ASSERT_TRUE(run.WaitFor("Asking before deleting a player", 20000, run.Log().find("delete_no", mark))) << run.Log();
    FrameShown(run);
    run.Send(CalmClick(kDialogYesX, kDeleteYesY));
    ASSERT_TRUE(run.WaitFor("Delete dialog answered: delete_yes", 20000, mark)) << run.Log();
    EXPECT_EQ(Count(run.Log(), "Player created", mark), 0u) << run.Log();
    EXPECT_EQ(run.Log().find("Starting a new game"), std::string::npos) << run.Log();
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Closed layouts/chooseplayer.lua", 20000, mark)) << run.Log();

    // Escape leaves the other games, the awards and, in play, the diary.
    for (const auto& [x, y, layout] : {std::tuple{kMoreGamesX, kMoreGamesY, "layouts/xsell.lua"},
                                       std::tuple{kAwardsX, kAwardsY, "layouts/awards.lua"}}) {
        mark = run.Log().size();
        run.Send(Click(x, y));
        ASSERT_TRUE(run.WaitFor(std::string("Opening ") + layout, 20000, mark)) << run.Log();
        FrameShown(run);
        run.Send("600 key escape");
        ASSERT_TRUE(run.WaitFor(std::string("Closed ") + layout, 20000, mark)) << run.Log();
    }
    StartANewGameAs(run, "Bo");
    ASSERT_TRUE(run.WaitFor("Game shown: layouts/game.lua")) << run.Log();
    FrameShown(run);
    mark = run.Log().size();
    run.Send("500 move " + std::to_string(kDiaryButtonX) + " " + std::to_string(kDiaryButtonY));
    run.Send(Click(kDiaryButtonX, kDiaryButtonY));
    ASSERT_TRUE(run.WaitFor("MET_RELAY(++DiaryAccesses)", 20000, mark)) << run.Log();
    FrameShown(run);
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("PAUSE:::::::::::::::::: EXITED", 20000, mark)) << run.Log();

    QuitThroughTheDialog(run);
    EXPECT_EQ(run.Log().find("Lua error"), std::string::npos) << run.Log();
    EXPECT_EQ(DumpPrefs(run).find("name = Ann"), std::string::npos) << DumpPrefs(run);
}

// The prefs' current player, as the dump shows it ("" when none was stored).
std::string CurrentPlayer(const TDemoRun& run)
{
    const TDumpedSlot shared = ReadDumpedSlot(DumpPrefs(run), -1);
    return shared.values.count("curuser") ? shared.values.at("curuser") : "";
}

// Two presses on a player's button, handed over together so that no slow frame can part them,
// once a frame has shown the page (a screen takes no press before that).
bool DoubleClick(TDemoRun& run, int x, int y, size_t from)
{
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y);
    FrameShown(run);
    run.Send("50 move" + at + "\n600 press" + at + "\n0 release" + at + "\n0 press" + at + "\n0 release" + at);
    return run.WaitFor("Double click on player", 30000, from);
}

// A new game begun after `from` holds its first award's notice; closed, play is left for the menu.
void LeaveTheNewGame(TDemoRun& run, size_t from)
{
    ASSERT_TRUE(run.WaitFor("EarnAward(award_woke_up)", 20000, from)) << run.Log();
    ASSERT_NO_FATAL_FAILURE(CloseAwardNotice(run, run.Log().find("EarnAward(award_woke_up)", from),
                                             run.TempDir() + "/award.png"));
    ASSERT_NO_FATAL_FAILURE(LeavePlayForTheMenu(run));
}

// Delete on the player page, and "Delete" in its question.
void DeleteTheChosenPlayer(TDemoRun& run)
{
    const size_t mark = run.Log().size();
    run.Send(Click(kDeleteX, kPageButtonY));
    ASSERT_TRUE(run.WaitFor("Asking before deleting a player", 20000, mark)) << run.Log();
    FrameShown(run);
    run.Send(CalmClick(kDialogYesX, kDeleteYesY));
    ASSERT_TRUE(run.WaitFor("Delete dialog answered: delete_yes", 20000, mark)) << run.Log();
}

TEST(DemoNames, ThePlayerListGoesWithThePlayersHabits)
{
    TDemoRun run(BuildRoot());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_TRUE(ClickUntil(run, kPlayX, kPlayY, "Opening layouts/chooseplayer.lua", 0)) << run.Log();
    FrameShown(run);
    for (const char* name : {"Ann", "Bo"}) {
        const size_t mark = run.Log().size();
        run.Send(Click(kNewX, kPageButtonY));
        ASSERT_TRUE(run.WaitFor("Asking for a name", 20000, mark)) << run.Log();
        EnterName(run, name);
        ASSERT_TRUE(run.WaitFor(std::string("Player created: ") + name, 20000, mark)) << run.Log();
    }

    // A double click on a name chooses that player and goes on: here, into a new game.
    size_t mark = run.Log().size();
    ASSERT_TRUE(DoubleClick(run, kPlayerX, kFirstPlayerY, mark)) << run.Log();
    ASSERT_TRUE(run.WaitFor("Starting a new game", 20000, mark)) << run.Log();
    EXPECT_EQ(CurrentPlayer(run), "0");
    ASSERT_NO_FATAL_FAILURE(LeaveTheNewGame(run, mark));

    // Bo chosen with "Change player": Play starts Bo's game without asking who plays.
    mark = run.Log().size();
    ASSERT_TRUE(ClickUntil(run, kChangePlayerX, kChangePlayerY, "Opening layouts/chooseplayer.lua", mark)) << run.Log();
    FrameShown(run);
    run.Send(Click(kPlayerX, kFirstPlayerY + kPlayerRowStep));
    run.Send(Click(kPlayerOkX, kPageButtonY));
    ASSERT_TRUE(run.WaitFor("Closed layouts/chooseplayer.lua", 20000, mark)) << run.Log();
    EXPECT_EQ(CurrentPlayer(run), "1");
    mark = run.Log().size();
    ASSERT_TRUE(ClickUntil(run, kPlayX, kPlayY, "Starting a new game", mark)) << run.Log();
    EXPECT_EQ(run.Log().find("Opening layouts/chooseplayer.lua", mark), std::string::npos) << run.Log();
    ASSERT_NO_FATAL_FAILURE(LeaveTheNewGame(run, mark));

    // Bo deleted, then Back: the list moved on to Ann by itself, but nobody chose her; nobody
    // plays, and Play asks again.
    mark = run.Log().size();
    ASSERT_TRUE(ClickUntil(run, kChangePlayerX, kChangePlayerY, "Opening layouts/chooseplayer.lua", mark)) << run.Log();
    FrameShown(run);
    ASSERT_NO_FATAL_FAILURE(DeleteTheChosenPlayer(run));
    run.Send(Click(kBackX, kBackY));
    ASSERT_TRUE(run.WaitFor("Closed layouts/chooseplayer.lua", 20000, mark)) << run.Log();
    EXPECT_EQ(CurrentPlayer(run), "-1");
    mark = run.Log().size();
    ASSERT_TRUE(ClickUntil(run, kPlayX, kPlayY, "Opening layouts/chooseplayer.lua", mark)) << run.Log();
    FrameShown(run);
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Closed layouts/chooseplayer.lua", 20000, mark)) << run.Log();
    EXPECT_EQ(run.Log().find("Starting a new game", mark), std::string::npos) << run.Log();

    QuitThroughTheDialog(run);
    EXPECT_EQ(run.Log().find("Lua error"), std::string::npos) << run.Log();
}

// The list left, and the one playing written, before the run ends: the run on the menu ends
// by a quit signal.
void LeaveTheList(TDemoRun& run, const std::string& records)
{
    const size_t mark = run.Log().size();
    run.Send(records);
    ASSERT_TRUE(run.WaitFor("Closed layouts/chooseplayer.lua", 20000, mark)) << run.Log();
    EndCleanly(run);
}

// Ann and Bo each have a saved game, Bo plays: Bo deleted on the player page, the page is left
// one way or another. The next start greets nobody and offers no Continue (Ann's game is not
// nobody's), unless a player was chosen or made on the page after the deletion.
TEST(DemoNames, DeletingThePlayerPlayingLeavesNobodyPlayingHoweverTheListIsLeft)
{
    TDataCopy data;
    const std::string made = data.Dir() + "/made";
    TPicture nobody;
    for (const char* name : {"Ann", "Bo"}) {
        TDemoRun run(data.Dir(), made);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        if (nobody.width == 0) {
            FrameShown(run);
            nobody = Shot(run, run.TempDir() + "/nobody.png");
        }
        ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, name));
        ASSERT_TRUE(run.WaitFor("SAVED GAME IN SCENE")) << run.Log();
        EndCleanly(run);
        ASSERT_EQ(CurrentPlayer(run), std::string(name) == "Ann" ? "0" : "1");
    }

    const auto leaveBy = [](const std::string& records) {
        return [records](TDemoRun& run, TPrivateDisplay*) { LeaveTheList(run, records); };
    };
    const struct
    {
        const char* how;
        std::function<void(TDemoRun&, TPrivateDisplay*)> leave;
        const char* playing;  // the current player written
        bool continued;       // the menu's third entry is Continue, not "Change player"
    } rows[] = {
        {"Back", leaveBy(Click(kBackX, kBackY)), "-1", false},
        {"Escape", leaveBy("600 key escape"), "-1", false},
        {"the close box, answered to quit", [](TDemoRun& run, TPrivateDisplay*) { QuitThroughTheDialog(run); }, "-1",
         false},
        {"a quit signal", [](TDemoRun& run, TPrivateDisplay*) { EndCleanly(run); }, "-1", false},
        {"Ann chosen", leaveBy(Click(kPlayerX, kFirstPlayerY) + "\n" + Click(kPlayerOkX, kPageButtonY)), "0", true},
        {"Cy made",
         [](TDemoRun& run, TPrivateDisplay*) {
             run.Send(Click(kNewX, kPageButtonY));
             ASSERT_NO_FATAL_FAILURE(EnterName(run, "Cy"));
             ASSERT_TRUE(run.WaitFor("Player created: Cy")) << run.Log();
             LeaveTheList(run, Click(kPlayerOkX, kPageButtonY));
         },
         "1", false},
        // Last: without an X server to take away the test skips here.
        {"the display going away",
         [](TDemoRun& run, TPrivateDisplay* display) {
             const size_t mark = run.Log().size();
             display->Kill();
             EXPECT_TRUE(run.WaitFor("The display went away: the game ends without it.", 20000, mark)) << run.Log();
             EXPECT_TRUE(run.WaitFor("QUITTING THE APP!", 20000, mark)) << run.Log();
             EXPECT_EQ(run.Finish(), 0) << run.Log();
         },
         "-1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        const std::string home = data.Dir() + "/" + std::to_string(&row - rows);
        std::filesystem::copy(made, home, std::filesystem::copy_options::recursive);
        const bool onDisplay = &row == &rows[std::size(rows) - 1];
        std::unique_ptr<TPrivateDisplay> display;
        std::unique_ptr<TDemoRun> run;
        if (onDisplay) {
            display = std::make_unique<TPrivateDisplay>();
            if (display->Name().empty())
                TV_SKIP_WITHOUT_PEER("Xvfb did not start (is it installed?): there is no display to take away");
            run = RunOnDisplay(data.Dir(), display->Name(), {}, home);
        } else {
            run = std::make_unique<TDemoRun>(data.Dir(), home);
        }
        ASSERT_TRUE(run->WaitFor("Menu shown: layouts/mainmenu.lua")) << run->Log();
        ASSERT_TRUE(ClickUntil(*run, kChangePlayerX, kChangePlayerY, "Opening layouts/chooseplayer.lua", 0))
            << run->Log();
        FrameShown(*run);
        ASSERT_NO_FATAL_FAILURE(DeleteTheChosenPlayer(*run));
        ASSERT_NO_FATAL_FAILURE(row.leave(*run, display.get()));

        TDemoRun again(data.Dir(), home);
        ASSERT_TRUE(again.WaitFor("Menu shown: layouts/mainmenu.lua")) << again.Log();
        EXPECT_EQ(CurrentPlayer(again), row.playing) << DumpPrefs(again);
        FrameShown(again);
        const std::string shot = ArtifactDir() + "/deleted_playing_" + std::to_string(&row - rows) + ".png";
        const bool greeted = CountDifferingPixels(nobody, Shot(again, shot), 8, 100, 100, 700, 130) > 200;
        EXPECT_EQ(greeted, std::string(row.playing) != "-1") << shot;
        const int third = ClickUntilAny(again, kContinueX, kContinueY,
                                        {"Continuing the saved game", "Opening layouts/chooseplayer.lua"}, 0);
        EXPECT_EQ(third, row.continued ? 0 : 1) << again.Log();
        EndCleanly(again);
    }
}

}  // namespace
