#include "core/script/script_interrupt.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "core/debug/debug_log.h"

namespace {

// Host states and coroutines alive at once stay far below this; beyond it a state is simply
// not watched.
constexpr int kMaxStates = 1024;

std::atomic<lua_State*> gStates[kMaxStates];
std::atomic<bool> gArmed{false};
static_assert(std::atomic<lua_State*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the list is read from a signal handler");

TScriptInterruptCheck& Check()
{
    static TScriptInterruptCheck check;
    return check;
}

std::function<void()>& HoldEnd()
{
    static std::function<void()> end;
    return end;
}

// The first stop's message for each state stopped since the interrupt was armed, in the run it
// was stopped in. A script that catches the error (pcall round a helper it reads) meets it again
// in its own code, and the log must still name where it was running, not the line of the pcall.
struct TStop
{
    lua_State* L;
    unsigned run;
    std::string message;
};
std::vector<TStop>& Stops()
{
    static std::vector<TStop> stops;
    return stops;
}

// L's stop in its current run; a stop of an earlier run (the host started another script on
// the state) is forgotten.
std::vector<TStop>::iterator CurrentStop(lua_State* L)
{
    std::vector<TStop>& stops = Stops();
    auto stop = std::find_if(stops.begin(), stops.end(), [L](const TStop& s) { return s.L == L; });
    if (stop != stops.end() && stop->run != lua_runcount(L)) {
        stops.erase(stop);
        return stops.end();
    }
    return stop;
}

void ForgetStop(lua_State* L)
{
    std::erase_if(Stops(), [L](const TStop& s) { return s.L == L; });
}

// The chunk name in full (a file name is never cut); source text run as a chunk is cut short.
std::string ScriptName(const lua_Debug* ar)
{
    constexpr size_t kLongest = 160;
    std::string name = ar->source ? ar->source : "?";
    if (!name.empty() && (name[0] == '@' || name[0] == '='))
        name.erase(0, 1);
    if (name.size() > kLongest)
        name = name.substr(0, kLongest) + "...";
    return name;
}

void InterruptHook(lua_State* L, lua_Debug* ar);

// Also inside __gc finalizers: one that never returns holds the main thread like any script.
void Hook(lua_State* L, int count)
{
    lua_sethook(L, &InterruptHook, LUA_MASKCOUNT | LUA_MASKGC, count);
}

void InterruptHook(lua_State* L, lua_Debug* ar)
{
    // A coroutine hooked while it ran, or made by a hooked one, outlives the arming.
    if (!gArmed.load(std::memory_order_relaxed)) {
        lua_sethook(L, nullptr, 0, 0);
        return;
    }
    // A stopped script meets its stop at every instruction, whatever the check says now: one
    // that catches the error (pcall in a loop) meets it again in its own code at once, until it
    // has unwound to the host.
    auto stop = CurrentStop(L);
    if (stop != Stops().end()) {
        lua_pushstring(L, stop->message.c_str());
        lua_error(L);
    }
    const TScriptInterruptCheck& check = Check();
    if (!check || !check()) {
        if (lua_gethookcount(L) != kScriptInterruptInterval)
            Hook(L, kScriptInterruptInterval);
        return;
    }
    Hook(L, 1);
    lua_getinfo(L, "Sl", ar);
    lua_pushfstring(L, "script %s stopped at line %d: it held the main thread while the program was asked to close",
                    ScriptName(ar).c_str(), ar->currentline);
    Stops().push_back({L, lua_runcount(L), lua_tostring(L, -1)});
    // Told here too: the error of a finalizer's stop, or of one below a C++ caller, ends where
    // nobody reports it.
    WriteDbg("%s", Stops().back().message.c_str());
    // The hold is over with its holder stopped: what runs next (the error's handlers, the
    // dialog that tells the player, the scripts of the same turn) starts a hold of its own. The
    // hooks stay on, as the stop must still reach the holder while it unwinds.
    if (HoldEnd())
        HoldEnd()();
    lua_error(L);
}

}  // namespace

void SetScriptInterruptCheck(TScriptInterruptCheck check)
{
    Check() = std::move(check);
}

void RegisterScriptState(lua_State* L)
{
    int free = -1;
    for (int i = 0; i < kMaxStates; ++i) {
        lua_State* s = gStates[i].load(std::memory_order_relaxed);
        if (s == L)
            return;
        if (!s && free < 0)
            free = i;
    }
    if (free < 0) {
        static bool told = false;
        if (!told)
            WriteDbg("More than %d Lua states: the ones beyond are not stopped when they hold the main thread",
                     kMaxStates);
        told = true;
        return;
    }
    gStates[free].store(L, std::memory_order_relaxed);
    if (gArmed.load(std::memory_order_relaxed))
        Hook(L, kScriptInterruptInterval);
}

void UnregisterScriptState(lua_State* L)
{
    ForgetStop(L);
    for (std::atomic<lua_State*>& s : gStates) {
        lua_State* expected = L;
        if (s.compare_exchange_strong(expected, nullptr, std::memory_order_relaxed))
            return;
    }
}

void ArmScriptInterrupt()
{
    gArmed.store(true, std::memory_order_relaxed);
    // The next instruction asks: the platform arms at a steady rate in time, and one
    // instruction may take long (a call that builds a large string).
    for (std::atomic<lua_State*>& s : gStates) {
        if (lua_State* L = s.load(std::memory_order_relaxed)) {
            Hook(L, 1);
            // A coroutine nobody registered (coroutine.create in a script) is alive while it runs.
            if (lua_State* running = lua_runningthread(L))
                Hook(running, 1);
        }
    }
}

void DisarmScriptInterrupt()
{
    Stops().clear();
    if (!gArmed.exchange(false, std::memory_order_relaxed))
        return;
    for (std::atomic<lua_State*>& s : gStates)
        if (lua_State* L = s.load(std::memory_order_relaxed))
            lua_sethook(L, nullptr, 0, 0);
}

bool IsScriptInterruptArmed()
{
    return gArmed.load(std::memory_order_relaxed);
}

void SetScriptHoldEnd(std::function<void()> end)
{
    HoldEnd() = std::move(end);
}

void EndScriptHold()
{
    if (HoldEnd())
        HoldEnd()();
    DisarmScriptInterrupt();
}

bool WasStoppedForHolding(lua_State* L)
{
    return CurrentStop(L) != Stops().end();
}
