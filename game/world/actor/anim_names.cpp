/*
 * Records which animation script file defines each named animation function. Register runs a
 * file's script in a Lua state of its own and records every global function against that file; a
 * later file takes over a name already held. Keep holds each file's texture, Unregister drops a
 * file's names and texture, and FileOf looks a name up. RegisterAnimFile loads a file's texture
 * and then calls Register and Keep in that order.
 */
#include "game/world/actor/anim_names.h"

#include "core/script/script_interrupt.h"
#include "game/script/best_ref.h"
#include "game/script/df_log.h"
#include "render/anim/animated_texture.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>

bool tAnimNames::Register(const str& file, const str& script)
{
    lua_State* L = lua_open();
    if (!L)
        return false;
    // Stopped like every script when it holds the main thread.
    RegisterScriptState(L);
    // On a compile or run error, the state is unregistered and closed, and nothing is recorded.
    if (luaL_loadbuffer(L, script.c_str(), script.length(), file.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        LOGIT("Animation script of %s failed: %s\n", file.c_str(), message ? message : "");
        UnregisterScriptState(L);
        lua_close(L);
        return false;
    }
    lua_pushnil(L);
    // Walks the globals table; only string-keyed functions are recorded.
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
            const str name(lua_tostring(L, -2));
            auto known = std::find_if(mNames.begin(), mNames.end(), [&](const tAnimName& n) { return n.name == name; });
            // A name seen before moves to this file: if "walk" is in a.lua and then in b.lua,
            // FileOf("walk") gives b.lua.
            if (known != mNames.end())
                known->file = file;
            else
                mNames.push_back({name, file});
        }
        // Only the value is popped, because lua_next needs the key to find the next entry.
        lua_pop(L, 1);
    }
    UnregisterScriptState(L);
    lua_close(L);
    return true;
}

void tAnimNames::Keep(const str& file, std::shared_ptr<TAnimatedTexture> texture)
{
    // A texture kept earlier for the same file is replaced.
    mKept[file] = std::move(texture);
}

void tAnimNames::Unregister(const str& file)
{
    // Only names whose current file is this one go; names another file took over stay.
    std::erase_if(mNames, [&](const tAnimName& n) { return n.file == file; });
    mKept.erase(file);
}

const str* tAnimNames::FileOf(const str& name) const
{
    // Linear search; Register never records a name twice, so the first match is the only one.
    for (const tAnimName& n : mNames)
        if (n.name == name)
            return &n.file;
    return nullptr;
}

bool RegisterAnimFile(tAnimNames& names, const str& file)
{
    std::shared_ptr<TAnimatedTexture> texture = BestAnimatedRef(file);
    if (!texture) {
        LOGIT("tGirl::RegisterAnimFile(%s) failed\n", file.c_str());
        return false;
    }
    if (!names.Register(file, texture->GetScript()))
        return false;
    // The texture is kept only once its script has registered; on failure it is dropped here.
    names.Keep(file, std::move(texture));
    return true;
}
