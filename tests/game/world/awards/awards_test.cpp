/*
 * Tests the global awards manager: it reads the script's award list into definitions and
 * medal-name config entries, sums the points of awards earned into the local score tables with one
 * save per earning call, and finds earned awards again through a fresh tables object for the same
 * user name. The score stops at the largest int instead of wrapping. Each test gets its own Lua
 * state. Because gAwardsManager outlives every test, TearDown detaches it from that test's tables
 * and award info before the state is closed.
 */
#include "game/world/awards/awards_manager.h"

#include "../lua_run.h"
#include "../prefs_fixture.h"
#include "common/log_capture.h"
#include "core/files/replace_file.h"
#include "core/platform/platform.h"
#include "online/scores/zv_hiscores.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <memory>
#include <vector>

namespace {

class Awards : public WorldPrefsTest
{
public:
    void SetUp() override
    {
        WorldPrefsTest::SetUp();
        L = lua_open();
    }
    void TearDown() override
    {
        // Clears the manager's links first, so that no later test or shutdown code reaches tables
        // or a Lua state that are already gone.
        gAwardsManager.SetScoreTables(nullptr);
        gAwardsManager.InitializeAwardInfo(nullptr);
        lua_close(L);
        WorldPrefsTest::TearDown();
    }
    void Run(const char* code) { RunLua(L, code); }

    std::unique_ptr<TZvHiscores> Tables()
    {
        auto t = std::make_unique<TZvHiscores>(true);
        // HasAward is per user: the restart check at 493 relies on this name to find the earned
        // awards, and on another name not finding them.
        t->SetProperty(TZvHiscores::kPropUserName, "mira");
        return t;
    }
    static int BestScore(TZvHiscores& t)
    {
        // Stays -1 if GetUserBestScore reports no score, so a missing score fails the comparisons
        // instead of reading as zero.
        int score = -1, rank = 0;
        t.GetUserBestScore(TZvHiscores::kUserScoreLocal, &score, &rank, nullptr, 0);
        return score;
    }

    lua_State* L = nullptr;
};

TEST_F(Awards, ListFromScriptPublishesMedalNames)
{
    TPlatform::SetConfig("zvgamemedalname4", "untouched");
    // Traced: 10.9 is stored as 10 points and 'many' as 0. The bare 7 ends the reading, so the
    // count is 3, 'late' is never read and medal name 4 keeps its value. Names go to config keys
    // numbered from 1.
    Run("awardlist = { {'A', 10.9}, {'B', 5}, {'C', 'many'}, 7, {'late', 1} }");
    gAwardsManager.InitializeAwardInfo(L);
    ASSERT_EQ(gAwardsManager.GetAwardCount(), 3);
    EXPECT_EQ(S(gAwardsManager.GetAwardDef(0)->name), "A");
    EXPECT_EQ(gAwardsManager.GetAwardDef(0)->points, 10);
    EXPECT_EQ(gAwardsManager.GetAwardDef(2)->points, 0);
    EXPECT_EQ(gAwardsManager.GetAwardDef(3), nullptr);
    EXPECT_EQ(S(TPlatform::GetConfig("zvgamemedalname1", "")), "A");
    EXPECT_EQ(S(TPlatform::GetConfig("zvgamemedalname3", "")), "C");
    EXPECT_EQ(S(TPlatform::GetConfig("zvgamemedalname4", "")), "untouched");
    // The reader must leave the Lua stack as it found it, on success and on a list it rejects.
    EXPECT_EQ(lua_gettop(L), 0);

    TPlatform::SetConfig("zvgamemedalname1", "before");
    // A list that is not a table empties the definitions but does not rewrite medal names already
    // in config.
    Run("awardlist = 'none'");
    gAwardsManager.InitializeAwardInfo(L);
    EXPECT_EQ(gAwardsManager.GetAwardCount(), 0);
    EXPECT_EQ(S(TPlatform::GetConfig("zvgamemedalname1", "")), "before");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(Awards, EarnedOnceScoresSummedAndKeptAcrossARestart)
{
    Run("awardlist = { {'A', 10}, {'B', 5}, {'C', 100}, {'D', 1000}, {'E', 10000} }");
    gAwardsManager.InitializeAwardInfo(L);
    {
        auto tables = Tables();
        gAwardsManager.SetScoreTables(tables.get());
        EXPECT_FALSE(gAwardsManager.HasAward("A"));
        const struct
        {
            std::vector<str> earn;
            int score;
        } steps[] = {{{"A"}, 10}, {{"B"}, 15}, {{"A"}, 15}, {{"notlisted"}, 15}, {{"D", "E"}, 11015}};
        // The awards earned together and their score are kept in one save.
        int saves = 0;
        SetSaveReport([&](const TSaveOutcome& outcome) { saves += outcome.saved; });
        for (const auto& s : steps) {
            SCOPED_TRACE(S(s.earn.front()));
            TLogCapture log;
            saves = 0;
            gAwardsManager.EarnAwards(s.earn);
            EXPECT_NE(log.Text().find("TSettings::LogHighScore()"), std::string::npos);
            EXPECT_EQ(BestScore(*tables), s.score);
            EXPECT_EQ(saves, 1);
        }
        SetSaveReport(nullptr);
        EXPECT_EQ(tables->GetNumMedalsEarned(), 5);
        gAwardsManager.SetScoreTables(nullptr);
    }
    // A new tables object stands for a restart: it reads back what the earlier one saved for
    // "mira".
    auto again = Tables();
    gAwardsManager.SetScoreTables(again.get());
    EXPECT_TRUE(gAwardsManager.HasAward("A"));
    EXPECT_TRUE(gAwardsManager.HasAward("B"));
    EXPECT_FALSE(gAwardsManager.HasAward("C"));
    again->SetProperty(TZvHiscores::kPropUserName, "someone else");
    EXPECT_FALSE(gAwardsManager.HasAward("A"));
}

TEST_F(Awards, TheScoreHoldsAtTheLargestIntInsteadOfWrapping)
{
    // Two awards of 2147483647 points each; their sum would overflow an int, so the expected score
    // is held at 2147483647.
    Run("awardlist = { {'A', 2147483647}, {'B', 2147483647} }");
    gAwardsManager.InitializeAwardInfo(L);
    auto tables = Tables();
    gAwardsManager.SetScoreTables(tables.get());
    gAwardsManager.EarnAward("A");
    gAwardsManager.EarnAward("B");
    EXPECT_EQ(gAwardsManager.GetScore(), 2147483647);
    EXPECT_EQ(BestScore(*tables), 2147483647);
}

}  // namespace
