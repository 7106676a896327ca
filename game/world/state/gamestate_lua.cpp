/*
 * Binds tGamestate to Lua: the class info registers its factory and method table, LuaAdd exposes
 * its methods under script names, and AddInstanceToLua installs the state, each bag, each diary
 * and the quests as globals. SetString and EarnAward read the Lua stack themselves, so that a nil
 * value and a list of names can be handled.
 */
#include "game/world/state/gamestate_lua.h"

#include "core/debug/debug_log.h"
#include "game/world/awards/awards_manager.h"
#include "game/world/common/world_lua.h"
#include "game/world/state/gamestate.h"

#include <lua.h>

#include <vector>

tClassInfo tGamestate::civ("tGamestate", &tGamestate::Factory, &tGamestate::LuaAdd, &baseObj::civ);

int tGamestate::lf_SetString(dfLua& lua)
{
    // In a colon call (game:SetString) index 1 holds the game object, so the name is at 2 and the
    // value at 3.
    const str name = ::Get(TypeWrapper<str>(), lua, 2);
    // A nil value is passed on as a null pointer, which SetString takes as removing the text
    // variable.
    SetString(name, lua_isnil(lua.GetState(), 3) ? nullptr : ::Get(TypeWrapper<const char*>(), lua, 3));
    return 0;
}

int tGamestate::lf_EarnAward(dfLua& lua)
{
    lua_State* L = lua.GetState();
    std::vector<str> names;
    if (lua_istable(L, 2)) {
        // Raw reads of entries 1, 2, 3 and on until the first nil. Entries that are not strings
        // are logged and skipped without ending the walk: {"a", 5, "b"} earns "a" and "b".
        for (int i = 1;; ++i) {
            lua_rawgeti(L, 2, i);
            const bool end = lua_isnil(L, -1);
            if (!end && lua_type(L, -1) == LUA_TSTRING)
                names.push_back(lua_tostring(L, -1));
            else if (!end)
                WriteDbg("game:EarnAward: entry %d of the list is no award's name; left out", i);
            // The pop comes before the break, so the stack is balanced after the closing nil as
            // well.
            lua_pop(L, 1);
            if (end)
                break;
        }
    } else if (lua_type(L, 2) == LUA_TSTRING) {
        names.push_back(lua_tostring(L, 2));
    } else {
        WriteDbg("game:EarnAward: neither an award's name nor a list of them; nothing earned");
    }
    // Every collected name goes to the awards manager in a single call, even when the list is
    // empty.
    gAwardsManager.EarnAwards(names);
    return 0;
}

void tGamestate::LuaAdd(dfLua& lua)
{
    lua.setmethod(&tGamestate::GetLastScene, "GetLastScene");
    lua.setmethod(&tGamestate::GetCurrentScene, "GetCurrentScene");
    lua.setmethod(&tGamestate::SetReturnFromScene, "SetReturnFromScene");
    lua.setmethod(&tGamestate::UseInventory, "UseInventory");
    lua.setmethod(&tGamestate::GetInvUsage, "GetInvUsage");
    lua.setmethod(&tGamestate::GetInvUsage_CantUse, "GetInvUsage_CantUse");
    lua.setmethod(&tGamestate::GetString, "GetString");
    lua.setmethod(&tGamestate::lf_SetString, "SetString");
    lua.setmethod(&tGamestate::Set, "Set");
    lua.setmethod(&tGamestate::Get, "Get");
    // Scripts call these SaveGame and LoadGame, but they reach the slot-0, current-player
    // versions.
    lua.setmethod(&tGamestate::SaveCurrentGame, "SaveGame");
    lua.setmethod(&tGamestate::LoadCurrentGame, "LoadGame");
    lua.setmethod(&tGamestate::lf_EarnAward, "EarnAward");
    lua.setmethod(&tGamestate::HasAward, "HasAward");
    lua.setmethod(&tGamestate::TaskComplete, "TaskComplete");
}

void tGamestate::AddInstanceToLua(dfLua& lua)
{
    SetWorldGlobal(lua, "game", civ, this);
    // Each bag and each diary becomes a global under its own GetName.
    for (tInventory& bag : mBags)
        SetWorldGlobal(lua, bag.GetName().c_str(), tInventory::civ, &bag);
    for (tDiary& book : mDiaries)
        SetWorldGlobal(lua, book.GetName().c_str(), tDiary::civ, &book);
    SetWorldGlobal(lua, "quest", tQuestset::civ, &mQuests);
}

// Wraps a raw lua_State for callers that have no dfLua.
void AddInstanceToLua(tGamestate& state, lua_State* L)
{
    dfLua lua(L);
    state.AddInstanceToLua(lua);
}
