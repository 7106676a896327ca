/*
 * Loads award definitions from the Lua global "awardlist" into mDefs and publishes their names as
 * numbered medal-name config entries. Whether an award is earned is answered by scanning the
 * medals in the attached score tables. The score is recomputed from those tables on each call, so
 * EarnAwards keeps the new medals first and then the score, inside one batch of the tables.
 */
#include "game/world/awards/awards_manager.h"

#include "core/debug/debug_log.h"
#include "core/platform/platform.h"
#include "core/script/lua_number.h"
#include "core/script/lua_table.h"
#include "online/scores/zv_hiscores.h"

#include <lua.h>

#include <algorithm>
#include <climits>
#include <memory>

tAwardsManager gAwardsManager;

void tAwardsManager::InitializeAwardInfo(lua_State* L)
{
    // Cleared before any check, so a null state or a missing list leaves no awards rather than the
    // previous ones.
    mDefs.clear();
    if (!L)
        return;
    lua_getglobal(L, "awardlist");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    TLuaTable list(L);
    // Entries are read from index 1 up to the first index that is not a table, so a gap ends the
    // list and any later entries are dropped.
    for (int i = 1;; ++i) {
        std::unique_ptr<TLuaTable> desc(list.GetTable(double(i)));
        if (!desc)
            break;
        // Each entry is {name, points}; a missing name gives "" and missing points give 0.
        AddAwardDef(desc->GetString(1.0, ""), NumberToInt(desc->GetNumber(2.0, 0.0)));
    }
    for (size_t j = 0; j < mDefs.size(); ++j) {
        // Keys are 1-based: the first award is published as "zvgamemedalname1", the third as
        // "zvgamemedalname3".
        const str key = str::getFormatted("%s%d", "zvgamemedalname", int(j + 1));
        WriteDbg("TPlatform::SetConfig(%s, %s)", key.c_str(), mDefs[j].name.c_str());
        TPlatform::SetConfig(key, mDefs[j].name);
    }
}

void tAwardsManager::AddAwardDef(const str& name, int points)
{
    mDefs.push_back({name, points});
}

const tAwardDef* tAwardsManager::GetAwardDef(int index) const
{
    // Any index outside 0 to count-1, negatives included, gives null.
    return index >= 0 && index < GetAwardCount() ? &mDefs[size_t(index)] : nullptr;
}

bool tAwardsManager::HasAward(const str& name) const
{
    if (!mTables)
        return false;
    // A linear scan of the earned medals; GetScore calls this once per definition, so a score
    // costs definitions times medals.
    const int n = mTables->GetNumMedalsEarned();
    for (int i = 0; i < n; ++i) {
        str medal;
        if (mTables->GetEarnedMedalInfo(i, &medal, nullptr, nullptr, nullptr) && medal == name)
            return true;
    }
    return false;
}

int tAwardsManager::GetScore() const
{
    // Summed wide and held in range: points from the script may be as large as an int.
    long long score = 0;
    for (const tAwardDef& def : mDefs)
        if (HasAward(def.name))
            score += def.points;
    return int(std::clamp<long long>(score, INT_MIN, INT_MAX));
}

void tAwardsManager::EarnAwards(const std::vector<str>& names)
{
    for (const str& name : names)
        WriteDbg("tAwardsManager::EarnAward(%s)", name.c_str());
    if (names.empty())
        return;
    if (!mTables) {
        WriteDbg("tAwardsManager::EarnAward: no score tables; the awards are not kept");
        return;
    }
    const TOneSave one(mTables->Batch());
    for (const str& name : names)
        mTables->KeepMedal(name.c_str(), TZvHiscores::kMedalGame, "unused_soec_storage");
    // Computed after the medals are kept, so the awards just earned count in the score written.
    mTables->KeepScore(GetScore(), true, nullptr);
    WriteDbg("TSettings::LogHighScore()");
}
