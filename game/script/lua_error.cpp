/*
 * Turns Lua errors into a log line and an OK dialog. ScriptFileOfError finds the script a message
 * names, and GlobalScriptError uses that file as the dialog's title, falling back to the caller's
 * `where`. The dfLua overload adds the calling script's file and line before reporting.
 * InstallGlobalLuaError makes that overload the report every Lua error goes through.
 */
#include "game/script/lua_error.h"

#include "game/script/df_log.h"
#include "ui/window/window_manager.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr const char* kErrorDialog = "scripts/ok.lua";

str CallerLocation(lua_State* L)
{
    lua_Debug ar{};
    // Level 1 is the function that called the one now running, which is where the error was raised
    // from.
    if (!L || !lua_getstack(L, 1, &ar)) {
        LOGIT("lua_getstack failed\n");
        return str();
    }
    if (!lua_getinfo(L, "nSl", &ar)) {
        LOGIT("lua_getinfo failed\n");
        return str();
    }
    return str::getFormatted("File %s\nLine %d", ar.source ? ar.source : "", ar.currentline);
}

// The first word ending in ".lua" ("cannot open layouts/x.lua"), for errors raised with no place.
std::string NamedLuaFile(const std::string& text)
{
    const size_t end = text.find(".lua");
    if (end == std::string::npos)
        return std::string();
    size_t start = end;
    // The scan walks back to a space, quote, '@' or line break. For example, "cannot open
    // layouts/x.lua" starts at 'l' and yields "layouts/x.lua".
    while (start > 0 && !std::strchr(" \"'@\n\t", text[start - 1]))
        --start;
    return text.substr(start, end + 4 - start);
}

str WithoutDataFolder(const std::string& file)
{
    // For example, "assets/scripts/a.lua" becomes "scripts/a.lua".
    return str((file.rfind("assets/", 0) == 0 ? file.substr(7) : file).c_str());
}

}  // namespace

str ScriptFileOfError(const str& message)
{
    const std::string text = message.c_str();
    const std::string stop = "script ";
    const size_t stopped = text.find(" stopped at line ");
    if (text.compare(0, stop.size(), stop) == 0 && stopped != std::string::npos && stopped > stop.size())
        return WithoutDataFolder(text.substr(stop.size(), stopped - stop.size()));
    for (size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        size_t end = colon + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // This matches "file:digits:", as in "layouts/menu.lua:12: attempt..." giving
        // "layouts/menu.lua". Chunks loaded from a "[string ...]" have no file and give empty.
        if (colon > 0 && end > colon + 1 && end < text.size() && text[end] == ':')
            return text.compare(0, 8, "[string ") == 0 ? str() : WithoutDataFolder(text.substr(0, colon));
    }
    return WithoutDataFolder(NamedLuaFile(text));
}

void GlobalLuaError(dfLua& lua, const char* where, const str& message)
{
    GlobalLuaError(where, message + "\n" + CallerLocation(lua.GetState()));
}

void GlobalLuaError(const char* where, const str& message)
{
    LOGIT("GLOBAL LUA ERROR:%s:%s\n", where, message.c_str());
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->DisplayDialog(kErrorDialog, str("#") + message, str("#") + (where ? where : ""), str());
}

void GlobalScriptError(const char* where, const str& message)
{
    const str file = ScriptFileOfError(message);
    // When no file can be found, the dialog is titled with `where` instead.
    GlobalLuaError(file.empty() ? where : file.c_str(), message);
}

void InstallGlobalLuaError()
{
    SetLuaErrorReport(static_cast<void (*)(dfLua&, const char*, const str&)>(&GlobalLuaError));
}
