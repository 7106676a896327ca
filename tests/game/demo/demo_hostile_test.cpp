// Input from outside that is meant to hurt: user files that are folders, pipes, absurdly large
// or nested without end; a score server that answers with an error page or with XML nested
// deeper than any reader should follow; screen scripts that fail; damaged data files. The
// program starts, says what it met and where, and leaves the player in control.

#include "game/demo/demo_hops.h"
#include "game/demo/demo_steps.h"
#include "online/support/test_score_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Each text may appear anywhere in the whole log, and in any order; a miss prints the text
// together with the full log.
void ExpectLogged(const TDemoRun& run, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        EXPECT_NE(run.Log().find(text), std::string::npos) << text << "\nin\n" << run.Log();
}

std::string UserFolder(const std::string& home)
{
    return home + "/share/tessivander";
}

TEST(DemoHostile, UserFilesThatCannotBeReadAreSetAsideAndTheGameStartsAndSaves)
{
    TDataCopy data;
    const struct
    {
        const char* file;
        std::function<void(const std::string& path)> make;
        const char* logged;
        fs::file_type asideType;
    } cases[] = {
        {"prefs.dat", [](const std::string& path) { fs::create_directories(path + "/inside"); },
         "Moved damaged 'user:prefs.dat' (not a regular file) aside as 'user:prefs.dat.bad'", fs::file_type::directory},
        {"prefs.dat", [](const std::string& path) { mkfifo(path.c_str(), 0644); },
         "Moved damaged 'user:prefs.dat' (not a regular file) aside as 'user:prefs.dat.bad'", fs::file_type::fifo},
        {"hiscore.dat", [](const std::string& path) { mkfifo(path.c_str(), 0644); },
         "Moved damaged 'user:hiscore.dat' (not a regular file) aside as 'user:hiscore.dat.bad'", fs::file_type::fifo},
        {"hiscore.dat", [](const std::string& path) { WriteBytes(path, ""), fs::resize_file(path, 200u << 20); },
         "Moved damaged 'user:hiscore.dat' (too large to copy) aside as 'user:hiscore.dat.bad'",
         fs::file_type::regular},
        // The older form of the preferences, its elements nested 200,000 deep.
        {"prefs.dat",
         [](const std::string& path) {
             // The opening "<>" is followed by 200,000 "<data1>" tags, none of them closed.
             std::string deep = "<>";
             for (int i = 0; i < 200000; ++i)
                 deep += "<data1>";
             WriteBytes(path, deep);
         },
         "Kept a copy of damaged 'user:prefs.dat' as 'user:prefs.dat.bad'", fs::file_type::regular},
    };
    for (const auto& c : cases) {
        // The case's index in the table, from &c - cases, names its home folder, so every case
        // starts with its own user files while all of them share one data copy.
        const std::string home = data.Dir() + "/" + std::to_string(&c - cases);
        SCOPED_TRACE(home + " " + c.file);
        fs::create_directories(UserFolder(home));
        const std::string path = UserFolder(home) + "/" + c.file;
        c.make(path);
        // The run reads the prepared user folder under this home and so meets the bad file at
        // startup.
        TDemoRun run(data.Dir(), home);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ExpectLogged(run, {c.logged});
        // Lost players are told of before anything else.
        if (std::string(c.file) == "prefs.dat") {
            ASSERT_TRUE(run.WaitFor("Error reported to the player: prefs_damaged_title")) << run.Log();
            FrameShown(run);
            run.Send("600 key return");
            // The notice must be closed before the menu will take the new game.
            ASSERT_TRUE(run.WaitFor("The player closed the notice prefs_damaged_title")) << run.Log();
        }
        ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
        ASSERT_TRUE(run.WaitFor("EarnAward(award_woke_up)")) << run.Log();
        EndCleanly(run);
        // The thing set aside keeps its kind, so a folder is still a folder and a pipe is still a
        // pipe after being moved to ".bad".
        EXPECT_EQ(fs::status(path + ".bad").type(), c.asideType);
        // The original name is either gone or holds a regular file written afresh.
        EXPECT_TRUE(!fs::exists(path) || fs::is_regular_file(path)) << path;
        const TDumpedSlot slot = ReadDumpedSlot(DumpPrefs(run), 0);
        // The new preferences must dump whole, with no "damaged" line.
        EXPECT_TRUE(slot.whole);
        // Slot 0 is the first player, who must be the newly created Ann; a missing name compares
        // as "" and fails.
        EXPECT_EQ(slot.values.count("name") ? slot.values.at("name") : "", "Ann");
    }
}

// The score server's address file in the working folder, a pipe or a folder: the game starts
// without a score server and says why.
TEST(DemoHostile, AServerAddressFileThatIsNoFileLeavesNoServerAndTheGameStarts)
{
    TDataCopy data;
    const struct
    {
        std::function<void(const std::string& path)> make;
        const char* logged;
    } cases[] = {
        {[](const std::string& path) { mkfifo(path.c_str(), 0644); },
         "Not reading 'hiscoreserver.txt': it is a pipe, not a regular file"},
        {[](const std::string& path) { fs::create_directories(path); },
         "Not reading 'hiscoreserver.txt': it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        const std::string home = data.Dir() + "/" + std::to_string(&c - cases);
        SCOPED_TRACE(c.logged);
        fs::create_directories(home);
        // The address file is made inside `home`, and the run is started with `home` as its
        // working folder.
        c.make(home + "/hiscoreserver.txt");
        TDemoRun run(data.Dir(), home);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ExpectLogged(run, {c.logged});
        EndCleanly(run);
    }
}

// The high-score screen's "View online" and "Close".
constexpr int kViewOnlineX = 640, kViewOnlineY = 310;
// Screen coordinates for the clicks, as are kViewOnlineX and kViewOnlineY above.
constexpr int kScoresCloseX = 640, kScoresCloseY = 554;

TEST(DemoHostile, AScoreServerErrorPageOrADeepReplyFailsTheRequestAndTheScreenGoesOn)
{
    TDataCopy data;
    // The reply opens "<hiscore>" and then 120,000 "<a>" elements, far past the 256-level limit
    // the log reports.
    std::string deep = "<hiscore>";
    for (int i = 0; i < 120000; ++i)
        deep += "<a>";
    const struct
    {
        const char* what;
        TestReply reply;
        const char* logged;
    } cases[] = {
        // Were it taken, the screen would go on to ask for the scores.
        {"an error page", TestReply::Error500(), "the server answered with status 500 and no score reply"},
        {"XML nested 120,000 deep", TestReply::Xml(deep), "elements nest deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string home = data.Dir() + "/" + std::to_string(&c - cases);
        fs::create_directories(home);
        TestScoreServer server;
        server.SetDefaultReply(c.reply);
        // The address file points the game at this test server, whose default reply is the case's
        // bad answer.
        std::ofstream(home + "/hiscoreserver.txt") << server.Url() << "\n";
        TDemoRun run(data.Dir(), home);
        ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
        ASSERT_TRUE(ClickUntil(run, kScoresX, kScoresY, "Opening layouts/hiscore.lua", 0)) << run.Log();
        FrameShown(run);
        run.Send(Click(kViewOnlineX, kViewOnlineY));
        // The click on "View online" has to reach the server once before the failure can be
        // logged.
        ASSERT_TRUE(server.WaitForRequests(1, 20000)) << run.Log();
        ASSERT_TRUE(run.WaitFor(c.logged)) << run.Log();
        // The mark limits the next wait to log lines written after this point, so an earlier
        // "Closed" line cannot satisfy it.
        const size_t mark = run.Log().size();
        run.Send(Click(kScoresCloseX, kScoresCloseY));
        ASSERT_TRUE(run.WaitFor("Closed layouts/hiscore.lua", 20000, mark)) << run.Log();
        // The count still being 1 after the screen closes shows the failed reply led to no further
        // request.
        EXPECT_EQ(server.RequestCount(), 1u);
        QuitThroughTheDialog(run);
    }
}

TEST(DemoHostile, AFailingScreenScriptIsReportedAndThePlayerStaysWhereTheyWere)
{
    TDataCopy data;
    // The error is appended to the script, so whatever code the options screen already had runs
    // before it fails.
    data.Append("layouts/options.lua", "\nerror(\"the options are broken\")\n");
    data.Append("scripts/pause.lua", "\nerror(\"the pause is broken\")\n");
    TDemoRun run(data.Dir());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    // Options is clicked until the failure is reported, which also shows the menu still takes
    // clicks.
    ASSERT_TRUE(ClickUntil(run, kOptionsX, kOptionsY, "Error reported to the player: layouts/options.lua", 0))
        << run.Log();
    ExpectLogged(run, {"the options are broken"});
    FrameShown(run);
    run.Send("600 key return");
    ASSERT_TRUE(run.WaitFor("Closed layouts/options.lua")) << run.Log();
    // The menu answers again.
    ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
    ASSERT_TRUE(run.WaitFor("EarnAward(award_woke_up)")) << run.Log();
    // The award notice is searched for from the award's own log line onward, so an earlier notice
    // is not taken for it.
    ASSERT_NO_FATAL_FAILURE(
        CloseAwardNotice(run, run.Log().find("EarnAward(award_woke_up)"), run.TempDir() + "/award.png"));

    size_t mark = run.Log().size();
    // Escape opens the pause screen, whose script now fails; the mark confines the wait to this
    // attempt.
    run.Send("600 key escape");
    ASSERT_TRUE(run.WaitFor("Error reported to the player: scripts/pause.lua", 20000, mark)) << run.Log();
    FrameShown(run);
    run.Send("600 key return");
    // The pause screen still exits after its script failed.
    ASSERT_TRUE(run.WaitFor("PAUSE:::::::::::::::::: EXITED", 20000, mark)) << run.Log();
    // Play goes on, and the close box still asks.
    mark = run.Log().size();
    // A click on the ground of the scene, checked by its ClickedOnZone event.
    run.Send(Click(550, 440));
    ASSERT_TRUE(run.WaitFor("MET_Event(ClickedOnZone, Ground, )", 20000, mark)) << run.Log();
    QuitThroughTheDialog(run);
}

TEST(DemoHostile, EveryDataFileThatFailsToLoadIsNamedInTheLog)
{
    TDataCopy data;
    // The bold font is removed outright, while the three files below are cut short.
    data.Remove("fonts/bold.mvec");
    for (const char* file : {"strings.xml", "quest/cottage/strings_cottage.xml", "anims/mira.xml"}) {
        const std::string path = data.Dir() + "/assets/" + file;
        const std::string whole = ReadBytes(path);
        // Each file keeps its first half, rounded down, so the reader meets an early end.
        WriteBytes(path, whole.substr(0, whole.size() / 2));
    }
    TDemoRun run(data.Dir());
    ASSERT_TRUE(run.WaitFor("Menu shown: layouts/mainmenu.lua")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(StartANewGameAs(run, "Ann"));
    ASSERT_TRUE(run.WaitFor("Game shown: layouts/game.lua")) << run.Log();
    // Every failure is named, each with its file, even though the game carried on.
    ExpectLogged(run, {"font fonts/bold.mvec is missing", "String table 'strings.xml' is cut off",
                       "String table 'quest/cottage/strings_cottage.xml' is cut off",
                       "XML warning in anims/mira.xml: the input ends inside an element"});
    EndCleanly(run);
}

}  // namespace
