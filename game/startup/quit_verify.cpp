#include "game/startup/quit_verify.h"

#include "core/files/file.h"
#include "core/lua/lib_support.h"
#include "core/platform/platform.h"
#include "core/script/message.h"
#include "core/script/script_code.h"
#include "core/script/script_interrupt.h"
#include "game/script/df_log.h"
#include "lauxlib.h"
#include "lua.h"
#include "ui/window/coroutine_follower.h"
#include "ui/window/message_types.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_script_base.h"

#include <string_view>

namespace {

constexpr const char* kQuitVerifyScript = "scripts/quitverify.lua";
constexpr const char* kKeepPlaying = "keep playing";
constexpr const char* kRequestQuitGlobal = "RequestQuit";

// Given the coroutine follower and its creator, gives function(load, decide, resume), which
// gives the guard: it runs the quit chunk (from load) in a coroutine of its own, driven (by
// resume) by the waits of the coroutine that runs the guard, so that the chunk may wait for its
// question and an error in it ends only the chunk; decide then rules on how the chunk ended.
const char kGuardSource[] =
    "return function(follow, create) return function(load, decide, resume)\n"
    "return function()\n"
    "  local chunk, problem = load()\n"
    "  if not chunk then return decide(false, problem) end\n"
    "  local t = create(chunk)\n"
    "  local ok, got = resume(t)\n"
    "  if ok then ok, got = follow(t, got, resume) end\n"
    "  if not ok then return decide(false, 'failed: ' .. tostring(got)) end\n"
    "  return decide(true, got)\n"
    "end\n"
    "end end\n";

// The guard's key in the registry: one guard per state, whatever a script does to the global.
const char kGuardKey = 0;
// The key of the state's flag: the quit chunk has started and not ended.
const char kAskingKey = 0;

bool IsAsking(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kAskingKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool asking = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return asking;
}

void SetAsking(lua_State* L, bool asking)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kAskingKey));
    lua_pushboolean(L, asking);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// () -> the quit chunk, or nil and what is wrong with it. A request made while the question
// is open has no question of its own.
int LoadQuitScript(lua_State* L)
{
    if (IsAsking(L)) {
        lua_pushnil(L);
        lua_pushstring(L, "is asking already");
        return 2;
    }
    if (!TFile::Exists(kQuitVerifyScript)) {
        lua_pushnil(L);
        lua_pushstring(L, "is missing");
        return 2;
    }
    str error;
    auto code = TScriptCode::Get(kQuitVerifyScript, TScript::mLuaPath, &error);
    if (code && luaL_loadbuffer(L, code->GetData(), code->GetLength(), kQuitVerifyScript) == 0) {
        SetAsking(L, true);
        return 1;
    }
    const str why = str("did not start: ") + (code ? str(lua_tostring(L, -1)) : error);
    lua_pushnil(L);
    lua_pushstring(L, why.c_str());
    return 2;
}

// Leaving: the game in play is kept by the interface's KeepTheGameInPlay, when it has one,
// then the quit goes out.
void Leave(lua_State* L)
{
    lua_pushstring(L, "KeepTheGameInPlay");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1)) {
        if (lua_pcall(L, 0, 0, 0) != 0) {
            LOGIT("The game in play was not kept: %s\n", lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    } else {
        lua_pop(L, 1);
    }
    if (TWindowManager* wm = TWindowManager::GetInstance())
        wm->PostWindowMessage(new TMessage(kQuitNow, "quit", nullptr));
    else if (TPlatform* platform = TPlatform::GetInstance())
        platform->Exit(0);
}

// (ended, answer or problem) -> true when the game leaves. Only a chunk that ended with the
// answer "keep playing" keeps it.
int DecideQuit(lua_State* L)
{
    SetAsking(L, false);
    const bool ended = lua_toboolean(L, 1) != 0;
    const char* got = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    if (ended && got && std::string_view(got) == kKeepPlaying) {
        lua_pushboolean(L, 0);
        return 1;
    }
    if (ended)
        LOGIT("The quit script %s ended without the answer \"%s\"; quitting\n", kQuitVerifyScript, kKeepPlaying);
    else
        LOGIT("The quit script %s %s; quitting\n", kQuitVerifyScript, got ? got : "failed");
    Leave(L);
    lua_pushboolean(L, 1);
    return 1;
}

// (t, ...) -> as coroutine.resume. A quit chunk stopped for holding the main thread has
// unwound to here, where the guard answers the request it was stopped for by leaving: its stop
// is over, and the guard and the game in play kept on the way out run unhooked.
int ResumeQuitScript(lua_State* L)
{
    lua_State* t = lua_tothread(L, 1);
    luaL_argcheck(L, t != nullptr, 1, "coroutine expected");
    const int results = tv_lua::ResumeCoroutine(L, t, lua_gettop(L) - 1);
    if (results < 0 && WasStoppedForHolding(t))
        EndScriptHold();
    // Below the results, or the error message.
    const int values = results < 0 ? 1 : results;
    lua_pushboolean(L, results >= 0);
    lua_insert(L, -(values + 1));
    return values + 1;
}

// Pushes the state's guard, made at its first use; false (logged, nothing pushed) when it
// cannot be made.
bool PushQuitGuard(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kGuardKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 1);
    if (!PushWithFollower(L, kGuardSource, sizeof kGuardSource - 1, "=quit guard")) {
        LOGIT("The quit guard does not compile: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    lua_pushcfunction(L, LoadQuitScript);
    lua_pushcfunction(L, DecideQuit);
    lua_pushcfunction(L, ResumeQuitScript);
    if (lua_pcall(L, 3, 1, 0) != 0 || !lua_isfunction(L, -1)) {
        LOGIT("The quit guard was not made: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    lua_pushlightuserdata(L, const_cast<char*>(&kGuardKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}

}  // namespace

void BindQuitRequest(lua_State* L)
{
    if (!L || !PushQuitGuard(L))
        return;
    lua_pushstring(L, kRequestQuitGlobal);
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

bool AskWhetherToQuit(TWindowScriptBase* script)
{
    if (!script) {
        LOGIT("No window script to run %s; quitting\n", kQuitVerifyScript);
        return false;
    }
    lua_State* L = script->GetState();
    // The question may wait for ever, yielding or not: this request is not handed to it.
    if (IsAsking(L)) {
        LOGIT("The quit script %s is asking already; quitting\n", kQuitVerifyScript);
        Leave(L);
        return true;
    }
    const int height = lua_gettop(L);
    if (!PushQuitGuard(L)) {
        LOGIT("The quit script %s cannot be run; quitting\n", kQuitVerifyScript);
        Leave(L);
        return true;
    }
    // No result is asked for: each close request would leave one.
    if (script->RunFunction(0, 0) != 0) {
        // The guard leaves only as its last step: failing, it has not left yet.
        lua_settop(L, height);
        LOGIT("The quit guard did not run; quitting\n");
        Leave(L);
    }
    return true;
}

void VerifyQuit(TPlatform* platform)
{
    TWindowManager* wm = platform ? platform->GetWindowManager() : nullptr;
    // With no script nothing can keep the game in play: the quit goes out at once.
    if (!AskWhetherToQuit(wm ? wm->GetScript() : nullptr) && platform)
        platform->Exit(0);
}
