#include "game/demo/demo_steps.h"

#include "common/command_output.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

std::string ArtifactDir()
{
    const std::string dir = BuildRoot() + "/tests/artifacts";
    fs::create_directories(dir);
    return dir;
}

TPicture Shot(TDemoRun& run, const std::string& path)
{
    TPicture picture;
    EXPECT_TRUE(run.Screenshot(path)) << run.Log();
    EXPECT_TRUE(LoadPng(path, &picture)) << path;
    return picture;
}

namespace {

// Screenshots until `box` looks the same in `stillFor` pairs in a row, after it has changed
// when `mustMove`; the last picture, and whether it stood still.
TPicture ShotsUntilStill(TDemoRun& run, const std::string& path, const TBox& box, int stillFor, bool mustMove,
                         bool* moved)
{
    TPicture before = Shot(run, path);
    *moved = false;
    int still = 0;
    for (int i = 0; i < 60 && still < stillFor; ++i) {
        TPicture now = Shot(run, path);
        const bool same = CountDifferingPixels(before, now, 2, box.left, box.top, box.right, box.bottom) == 0;
        *moved = *moved || !same;
        still = (*moved || !mustMove) && same ? still + 1 : 0;
        before = std::move(now);
    }
    EXPECT_EQ(still, stillFor) << (*moved ? "still moving in " : "nothing moved in ") << path;
    return before;
}

}  // namespace

TPicture ArrivedShot(TDemoRun& run, const std::string& path, const TBox& walk)
{
    bool moved = false;
    return ShotsUntilStill(run, path, walk, 2, true, &moved);
}

TPicture SettledShot(TDemoRun& run, const std::string& path, const TBox& box)
{
    bool moved = false;
    return ShotsUntilStill(run, path, box, 1, false, &moved);
}

void FrameShown(TDemoRun& run)
{
    // The picture of the frame may not be written (a full disk, say): the frame was finished.
    const std::string path = run.TempDir() + "/frame.png";
    const size_t from = run.Log().size();
    run.Send("0 screenshot " + path);
    EXPECT_GE(run.WaitForAny({"screenshot written to " + path + "\n", "the screenshot " + path + " could not be"},
                             20000, from),
              0)
        << run.Log().substr(from);
}

void InputHandled(TDemoRun& run)
{
    // Records wait while a frame is asked for, and a frame is made once the input before it is
    // handled: the second frame follows all that came before the first was asked for.
    FrameShown(run);
    FrameShown(run);
}

void ExpectLikeReference(const TPicture& shot, const std::string& shotPath, const std::string& reference,
                         const std::vector<TBox>& ignored)
{
    TPicture stored;
    const std::string path = std::string(TV_TEST_SOURCE_DIR) + "/tests/game/demo/data/" + reference;
    ASSERT_TRUE(LoadPng(path, &stored)) << path;
    ASSERT_EQ(shot.width, stored.width);
    ASSERT_EQ(shot.height, stored.height);
    EXPECT_LE(CountDifferingPixelsOutside(shot, stored, 2, ignored), size_t(shot.width) * size_t(shot.height) / 200)
        << "compare " << shotPath << " with " << path;
}

std::string Click(int x, int y)
{
    // The press waits a moment after the move, as a hand does: a screen just shown takes no
    // press in its first frames, which a slow (sanitized) build stretches past 100 ms; and one
    // that follows the press before within the stream gap would be meant for what that showed.
    return "50 move " + std::to_string(x) + " " + std::to_string(y) + "\n500 press " + std::to_string(x) + " " +
           std::to_string(y) + "\n50 release " + std::to_string(x) + " " + std::to_string(y);
}

std::string CalmClick(int x, int y)
{
    return "600 move " + std::to_string(x) + " " + std::to_string(y) + "\n" + Click(x, y);
}

void EnterName(TDemoRun& run, const std::string& name)
{
    ASSERT_TRUE(run.WaitFor("Asking for a name", 20000, run.Log().size() - std::min<size_t>(run.Log().size(), 200)))
        << run.Log();
    FrameShown(run);
    run.Send("100 text " + name);
    run.Send(Click(kNameOkX, kNameOkY));
}

bool ClickUntil(TDemoRun& run, int x, int y, const std::string& expected, size_t from)
{
    return ClickUntilAny(run, x, y, {expected}, from) == 0;
}

int ClickUntilAny(TDemoRun& run, int x, int y, const std::vector<std::string>& texts, size_t from)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        FrameShown(run);
        run.Send(Click(x, y));
        const int met = run.WaitForAny(texts, 20000, from);
        if (met >= 0)
            return met;
    }
    return -1;
}

bool WaitForChoices(TDemoRun& run, size_t from)
{
    const std::string made = "tChoiceHandler::CreateChoiceText()";
    return run.WaitFor(made, 30000, from) &&
           run.WaitFor("tChoiceHandler: the choices take clicks", 20000, run.Log().find(made, from));
}

int ClickMet(TDemoRun& run, const std::vector<std::string>& met, size_t from)
{
    std::vector<std::string> outcomes = met;
    for (const char* other : {"MET_Event(Clicked", "MET_COUNT(inactiveclick)", "CLICKED ON GROUND WITH OBJECT"})
        outcomes.push_back(other);
    const int first = run.WaitForAny(outcomes, 30000, from);
    EXPECT_GE(first, 0) << "the click's outcome was never logged\n" << run.Log().substr(from);
    return first < int(met.size()) ? first : -1;
}

std::string NameUnderThePointer(TDemoRun& run, int x, int y)
{
    // From the sky, so that a name already shown is made again; and the scene sorts its actors
    // front to back only after naming what the first move meets.
    run.Send("50 move 400 30");
    const size_t mark = run.Log().size();
    FrameShown(run);
    run.Send("50 move " + std::to_string(x) + " " + std::to_string(y));
    FrameShown(run);
    const std::string made = "CREATE TEXT[";
    const size_t at = run.Log().rfind(made);
    if (at == std::string::npos || at < mark)
        return std::string();
    const size_t end = run.Log().find("]\n", at);
    const std::string shown = run.Log().substr(at + made.size(), end - at - made.size());
    // After the outline's mark-up.
    const size_t markup = shown.rfind('>');
    return markup == std::string::npos ? shown : shown.substr(markup + 1);
}

bool PlayResumed(TDemoRun& run, size_t upTo)
{
    const std::string entered = "PAUSE:::::::::::::::::: ENTERED", exited = "PAUSE:::::::::::::::::: EXITED";
    const std::string& log = run.Log();
    size_t pauses = 0;
    for (size_t at = log.find(entered); at < upTo && at != std::string::npos; at = log.find(entered, at + 1))
        ++pauses;
    // Pauses nest (the quit question over the pause screen): each entered is left in turn.
    size_t left = 0, at = 0;
    for (; left < pauses; ++left, at += exited.size()) {
        if (!run.WaitFor(exited, 30000, at))
            return false;
        at = log.find(exited, at);
    }
    return true;
}

bool TakeIntoHand(TDemoRun& run, int x, int y, const std::string& taken)
{
    for (int i = 0; i < 20; ++i) {
        if (!PlayResumed(run))
            return false;
        const size_t clicked = run.Log().size();
        run.Send("300 move " + std::to_string(x) + " " + std::to_string(y) + "\n" + Click(x, y));
        // The bag hands the item over as the click's release is handled.
        InputHandled(run);
        if (run.Log().find(taken, clicked) != std::string::npos)
            return true;
    }
    return false;
}

void StartANewGameAs(TDemoRun& run, const std::string& name)
{
    const size_t mark = run.Log().size();
    ASSERT_TRUE(ClickUntil(run, kPlayX, kPlayY, "Opening layouts/chooseplayer.lua", mark)) << run.Log();
    FrameShown(run);
    run.Send(Click(kNewX, kPageButtonY));
    EnterName(run, name);
    ASSERT_TRUE(run.WaitFor("Player created: " + name, 20000, mark)) << run.Log();
    run.Send(Click(kPlayerOkX, kPageButtonY));
    ASSERT_TRUE(run.WaitFor("Starting a new game", 20000, mark)) << run.Log();
}

void LeavePlayForTheMenu(TDemoRun& run)
{
    const size_t mark = run.Log().size();
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Pause screen shown", 20000, mark)) << run.Log();
    // The panel slides in; a click before it rests may miss the button.
    run.Send("100 move " + std::to_string(kPauseMenuX) + " " + std::to_string(kPauseMenuY));
    SettledShot(run, run.TempDir() + "/pause.png", {kPauseLeft, kPauseTop, kPauseRight, kPauseBottom});
    ASSERT_TRUE(ClickUntil(run, kPauseMenuX, kPauseMenuY, "Pause screen: main menu", mark)) << run.Log();
    ASSERT_TRUE(run.WaitFor("Play ended", 20000, mark)) << run.Log();
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua", 20000, mark)) << run.Log();
}

void CloseAwardNotice(TDemoRun& run, size_t from, const std::string& shotPath)
{
    ASSERT_TRUE(run.WaitFor("tSFXManager::Play(audio/sfx/award.ogg", 20000, from)) << run.Log().substr(from);
    const size_t played = run.Log().find("tSFXManager::Play(audio/sfx/award.ogg", from);
    ASSERT_TRUE(run.WaitFor("DEFERRED POPUP (icons/award.png, Award earned: ", 20000, played))
        << run.Log().substr(played);
    const size_t shown = run.Log().find("DEFERRED POPUP (icons/award.png", played);
    // Once OK stands where it is read (a loaded machine may show the panel only at rest), a calm
    // click.
    ASSERT_TRUE(run.WaitFor("Button 'popup_ok' stands to be read", 20000, shown)) << run.Log().substr(shown);
    Shot(run, shotPath);
    run.Send(CalmClick(kPopupOkX, kPopupOkY));
    ASSERT_TRUE(run.WaitFor("PAUSE:::::::::::::::::: EXITED", 20000, shown)) << run.Log().substr(shown);
}

void EndCleanly(TDemoRun& run)
{
    run.Signal(SIGTERM);
    EXPECT_TRUE(run.WaitFor("QUITTING THE APP!")) << run.Log();
    EXPECT_EQ(run.Finish(), 0) << run.Log();
    EXPECT_EQ(run.Log().find("Unhandled exception"), std::string::npos) << run.Log();
}

void QuitThroughTheDialog(TDemoRun& run)
{
    const size_t before = run.Log().size();
    run.Send("100 close");
    ASSERT_TRUE(run.WaitFor("Asking whether to quit", 20000, before)) << run.Log();
    FrameShown(run);
    run.Send(CalmClick(kDialogYesX, kDialogButtonY));
    EXPECT_TRUE(run.WaitFor("QUITTING THE APP!", 20000, before)) << run.Log();
    EXPECT_EQ(run.Finish(), 0) << run.Log();
    EXPECT_EQ(run.Log().find("Unhandled exception"), std::string::npos) << run.Log();
    // The game's own main function ran: its metrics session opened at start and closed at quit.
    const size_t begun = run.Log().find("MET_BeginSession()\n");
    EXPECT_NE(begun, std::string::npos) << run.Log();
    const size_t ended = run.Log().find("MET_EndSession()\n", before);
    EXPECT_NE(ended, std::string::npos) << run.Log();
    EXPECT_GT(ended, begun) << run.Log();
}

std::vector<std::string> RenamesLogged(const std::string& armedAt)
{
    std::vector<std::string> set = {"LD_PRELOAD=" + BuildRoot() + "/tests/libtv_fault_preload.so", "TV_FAULT_RENAMES=1"};
    if (!armedAt.empty())
        set.push_back("TV_FAULT_ARM_AT=" + armedAt);
    return set;
}

size_t WritesOf(const TDemoRun& run, const std::string& name, size_t from, size_t to)
{
    const std::string& log = run.Log();
    const std::string path = " to " + run.Home() + "/share/tessivander/" + name + "\n";
    size_t writes = 0;
    for (size_t at = log.find("Fault: rename ", from); at < to && at != std::string::npos;
         at = log.find("Fault: rename ", at + 1))
        writes += log.compare(log.find(" to ", at), path.size(), path) == 0;
    return writes;
}

std::unique_ptr<TDemoRun> RunOnDisplay(const std::string& resources, const std::string& display,
                                       std::vector<std::string> set, const std::string& home)
{
    set.push_back("DISPLAY=" + display);
    return std::make_unique<TDemoRun>(resources, home, std::vector<std::string>{"SDL_VIDEODRIVER"}, std::string(), set);
}

std::string DumpPrefs(const TDemoRun& run)
{
    return CommandOutput(BuildRoot() + "/tools/prefsdump/prefsdump " + run.Home() +
                         "/share/tessivander/prefs.dat 2>&1");
}
