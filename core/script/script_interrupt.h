#pragma once
// Stops a script that holds the main thread. The host keeps a list of the states its scripts
// run on (every TScript, animation scripts and their coroutines). Normally they carry no hook,
// so scripts run at full speed. When the main loop has not come round for a while, the
// platform arms the interrupt (from a timer signal on the main thread): every known state, and
// the coroutine each one is running, whoever made it, gets a count hook that, every few
// thousand instructions, asks the platform's check whether the running script must stop (the
// player or the system asked to close). The script then fails with a Lua error that names it,
// which unwinds to the host like any other script error. The stop ends the hold: the host
// starts counting a new one, so that only a script that itself holds the thread for the whole
// limit is stopped in turn. The next turn of the main loop also disarms the interrupt.
//   SetScriptInterruptCheck([&watch] { return watch.ShouldStopScript(); });
//   SetScriptHoldEnd([&watch] { watch.MainLoopTurned(); });
//   ArmScriptInterrupt();      // in the timer's signal handler
//   EndScriptHold();           // when the main loop comes round

#include <lua.h>

#include <functional>

using TScriptInterruptCheck = std::function<bool()>;

// Instructions between two checks while armed.
constexpr int kScriptInterruptInterval = 10000;

// An empty check never stops a script.
void SetScriptInterruptCheck(TScriptInterruptCheck check);

// Adds L to the known states (once); a state made while armed gets the hook at once. Until it
// is removed again L must stay open.
void RegisterScriptState(lua_State* L);
void UnregisterScriptState(lua_State* L);

// Puts the hook on every known state and the coroutine it runs, to ask at its next instruction
// and then every kScriptInterruptInterval. Safe in a signal handler that interrupts the main
// thread.
void ArmScriptInterrupt();
// Takes the hooks off again; on the main thread. A coroutine hooked while it ran takes its
// hook off itself when it next runs.
void DisarmScriptInterrupt();
bool IsScriptInterruptArmed();

// The host's side of a hold's end: it counts a new hold from there.
void SetScriptHoldEnd(std::function<void()> end);
// The hold is over: the main loop came round, or a stopped script has unwound to the program's
// own code that answers the request it was stopped for (the quit guard, which then leaves), so
// its stop may be forgotten and the hooks come off. Tells the host and disarms; on the main
// thread.
void EndScriptHold();
// Whether L was stopped for holding the main thread in its latest run (lua_runcount).
bool WasStoppedForHolding(lua_State* L);
