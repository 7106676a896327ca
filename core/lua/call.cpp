/*
 * Runs calls from C and from the interpreter, protected execution, the hooks around calls and
 * returns, and coroutine resumes. precall sends a C function to precallC, which runs it and moves
 * its results with postcall. Anything else goes to precallOther, which resolves the call
 * metamethod and opens a script frame for execute to run. Errors unwind as a thrown LuaError or
 * std::bad_alloc. pcallRaw and resumeThread catch them, put the error value at a saved slot and
 * restore the counters they saved; g->nprotect counts how many of them are open, which tells
 * throwError whether anything will catch. callFunc and resumeBody wrap execute in a ScriptRun, so
 * the watch set by setRunWatch hears each start and stop.
 */
#include "core/lua/call.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/lua/closure.h"
#include "core/lua/debug_info.h"
#include "core/lua/gc.h"
#include "core/lua/mem_limit.h"
#include "core/lua/metamethod.h"
#include "core/lua/str_table.h"
#include "core/lua/table.h"
#include "core/lua/vm.h"

namespace luai {

void throwError(lua_State* L, int status) {
  // A count of zero means no pcallRaw or resumeThread is inside its try block, so a throw would
  // have no handler: panic and fatal run, and then the process exits.
  if (L->g->nprotect == 0) {
    if (L->g->panic) L->g->panic(L);
    if (L->g->fatal) L->g->fatal(L);
    // Without a panic function nothing else would say why the program ends.
    if (!L->g->panic) {
      const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "an error object that is no text";
      std::fprintf(stderr, "A Lua error outside any protected call ends the program: %s\n", text);
    }
    std::exit(EXIT_FAILURE);
  }
  throw LuaError{status};
}

// A memory error gets the text from memErrorText and an error in the error handler gets a fixed
// message; any other status copies the value on top down to oldtop. The top ends one past that
// slot, and the recorded memory error is cleared.
void setErrorObj(lua_State* L, int status, TValue* oldtop) {
  switch (status) {
    case LUA_ERRMEM: setstr(oldtop, memErrorText(L)); break;
    case LUA_ERRERR: setstr(oldtop, newStr(L, "error in error handling")); break;
    default: *oldtop = *(L->top - 1); break;
  }
  L->g->memerror.clear();
  L->top = oldtop + 1;
}

// oldtop and ef are stack offsets, turned back into pointers with restorestack after f has run.
int pcallRaw(lua_State* L, void (*f)(lua_State*, void*), void* ud, ptrdiff_t oldtop, ptrdiff_t ef) {
  ptrdiff_t oldci = L->ci - L->base_ci;
  int oldnC = L->nCcalls;
  int oldcdepth = L->g->cdepth;
  uint8_t oldallowhook = L->allowhook;
  ptrdiff_t olderrfunc = L->errfunc;
  L->errfunc = ef;
  int status = 0;
  // Raised before f runs, so an error inside f throws instead of ending the process; the saved
  // value is put back whether f fails or not.
  int oldprotect = L->g->nprotect++;
  try {
    f(L, ud);
  } catch (const LuaError& e) {
    status = e.status;
  } catch (const std::bad_alloc&) {
    status = LUA_ERRMEM;
  }
  L->g->nprotect = oldprotect;
  if (status != 0) {
    TValue* top = restorestack(L, oldtop);
    // Open upvalues at or above the error slot are closed before setErrorObj overwrites those
    // slots.
    closeUpvals(L, top);
    // setErrorObj can allocate a string; if that throws, the error value becomes nil.
    try {
      setErrorObj(L, status, top);
    } catch (...) {
      setnil(top);
      L->top = top + 1;
    }
    L->nCcalls = oldnC;
    L->g->cdepth = oldcdepth;
    L->ci = L->base_ci + oldci;
    L->base = L->ci->base;
    L->allowhook = oldallowhook;
    if (status == LUA_ERRMEM) fullGC(L);  // what the failed call made goes before anything else asks
  }
  L->errfunc = olderrfunc;
  return status;
}

void callHook(lua_State* L, int event, int line) {
  lua_Hook hook = L->hook;
  const uint8_t allowed = L->allowhook;
  if (hook == nullptr || !allowed) return;
  // In a finalizer, hooks run only when the mask holds LUA_MASKGC.
  if (allowed == kFinalizerHooks && !(L->hookmask & LUA_MASKGC)) return;
  // Both tops are kept as offsets because checkStack below can replace the stack.
  ptrdiff_t top = savestack(L, L->top);
  ptrdiff_t citop = savestack(L, L->ci->top);
  lua_Debug ar;
  ar.event = event;
  ar.currentline = line;
  ar.i_ci = static_cast<int>(L->ci - L->base_ci);
  checkStack(L, LUA_MINSTACK);
  L->ci->top = L->top + LUA_MINSTACK;
  // Hooks are off while the hook runs, so calls it makes don't re-enter it; the old setting comes
  // back on a throw as well as on return.
  L->allowhook = 0;
  try {
    hook(L, &ar);
  } catch (...) {
    L->allowhook = allowed;
    throw;
  }
  L->allowhook = allowed;
  L->ci->top = restorestack(L, citop);
  L->top = restorestack(L, top);
}

// Pads missing fixed parameters with nil and gathers the extra arguments into a table with field
// n, placed right after the fixed ones. With nfixed 2 and 5 arguments, nextra is 3, the table
// holds arguments 3 to 5 with n = 3, and the top becomes base + 3.
void adjustVarargs(lua_State* L, int nfixed, TValue* base) {
  ptrdiff_t baser = savestack(L, base);
  int actual = static_cast<int>(L->top - base);
  if (actual < nfixed) {
    checkStack(L, nfixed - actual);
    base = restorestack(L, baser);
    for (; actual < nfixed; actual++) setnil(L->top++);
  }
  int nextra = actual - nfixed;
  Table* htab = newTable(L, nextra, 1);
  // base is re-derived from its offset after each call that allocates.
  base = restorestack(L, baser);
  for (int i = 0; i < nextra; i++) htab->array[i] = base[nfixed + i];
  setnum(tableSetStr(L, htab, newStr(L, "n")), nextra);
  base = restorestack(L, baser);
  L->top = base + nfixed;
  settable(L->top, htab);
  L->top++;
  checkGC(L);  // a loop that only calls such functions makes garbage nothing else would collect
}

TValue* tryFuncTM(lua_State* L, TValue* func) {
  const TValue* tm = getTMbyObj(L, func, TM_CALL);
  if (!ttisfunction(tm)) typeError(L, func, "call");
  ptrdiff_t funcr = savestack(L, func);
  TValue tmv = *tm;
  checkStack(L, 1);
  func = restorestack(L, funcr);
  // Shifts the object and its arguments up one slot so the metamethod sits at func: [obj, a, b]
  // becomes [tm, obj, a, b].
  for (TValue* p = L->top; p > func; p--) *p = *(p - 1);
  L->top++;
  *func = tmv;
  return func;
}

namespace {

// Runs the C function at `func`: its results are in place on return.
[[gnu::always_inline]] inline PrecallResult precallC(lua_State* L, TValue* func, int nresults) {
  // Makes sure the C function has LUA_MINSTACK free slots; func is re-derived after growing.
  if (__builtin_expect(L->stack_last - L->top <= LUA_MINSTACK, 0)) {
    ptrdiff_t funcr = savestack(L, func);
    growStack(L, LUA_MINSTACK);
    func = restorestack(L, funcr);
  }
  lua_CFunction f = cclvalue(func)->f;
  CallInfo* ci = nextCI(L);
  ci->func = func;
  ci->base = func + 1;
  L->base = func + 1;
  ci->top = L->top + LUA_MINSTACK;
  ci->savedpc = nullptr;
  ci->nresults = nresults;
  ci->tailcalls = 0;
  ci->callstatus = 0;
  if (__builtin_expect(L->hookmask & LUA_MASKCALL, 0)) callHook(L, LUA_HOOKCALL, -1);
  int n = f(L);
  // A negative return is a yield: the frame stays open, and resumeBody's postcall later closes it.
  if (n < 0) return PCR_YIELD;
  postcall(L, L->top - n);
  return PCR_C;
}

// Script functions and callable objects.
[[gnu::noinline]] PrecallResult precallOther(lua_State* L, TValue* func, int nresults) {
  // A value that is not a function is swapped for its call metamethod and dispatched again;
  // tryFuncTM raises the type error when there is none.
  if (!ttisfunction(func)) return precall(L, tryFuncTM(L, func), nresults);
  ptrdiff_t funcr = savestack(L, func);
  Proto* p = lclvalue(func)->p;
  checkStack(L, p->maxstacksize);
  if (p->is_vararg) adjustVarargs(L, p->numparams, restorestack(L, funcr) + 1);
  CallInfo* ci = enterLua(L, restorestack(L, funcr), p, nresults);
  if (L->hookmask & LUA_MASKCALL) {
    // The hook sees savedpc one past the first instruction; it is put back before execute starts.
    ci->savedpc++;
    callHook(L, LUA_HOOKCALL, -1);
    ci->savedpc--;
  }
  return PCR_LUA;
}

}  // namespace

PrecallResult precall(lua_State* L, TValue* func, int nresults) {
  if (ttisfunction(func) && clvalue(func)->isC) return precallC(L, func, nresults);
  return precallOther(L, func, nresults);
}

TValue* returnHook(lua_State* L, TValue* firstResult) {
  ptrdiff_t fr = savestack(L, firstResult);
  callHook(L, LUA_HOOKRET, -1);
  // One "tail return" for every frame the tail calls folded away; counting down as they are
  // reported keeps the stack view the hook sees in step.
  if (L->ci->callstatus & CIST_LUA) {
    while (L->ci->tailcalls > 0) {
      // CIST_TAIL is cleared once the last folded frame has been reported.
      if (--L->ci->tailcalls == 0) L->ci->callstatus &= static_cast<uint8_t>(~CIST_TAIL);
      callHook(L, LUA_HOOKTAILRET, -1);
    }
  }
  return restorestack(L, fr);
}

void tailCallHooked(lua_State* L, TValue* func) {
  // The call hook runs while the calling frame is still in place, as for any call, so it sees
  // who made the call; the new frame then takes the caller's place.
  ptrdiff_t oldci = L->ci - L->base_ci;
  int nresults = L->ci->nresults;
  // CIST_FRESH is carried over so the frame that replaces the caller keeps the entered-from-C
  // mark.
  uint8_t fresh = L->ci->callstatus & CIST_FRESH;
  int tailcalls = L->ci->tailcalls;
  precall(L, func, nresults);  // a script function: its frame is open above the caller's
  CallInfo* nci = L->ci;
  CallInfo* oci = L->base_ci + oldci;
  TValue* to = oci->func;
  // Example: with the caller's function at slot 10 and the new one at 15, delta is 5, and the new
  // function, its arguments and its locals slide down to start at 10.
  ptrdiff_t delta = nci->func - to;
  for (TValue* p = nci->func; p < L->top; p++) *(p - delta) = *p;
  *oci = *nci;
  oci->func -= delta;
  oci->base -= delta;
  oci->top -= delta;
  oci->nresults = nresults;
  oci->callstatus |= static_cast<uint8_t>(fresh | CIST_TAIL);
  // Counts the folded frames that returnHook later reports as tail returns.
  oci->tailcalls = tailcalls + 1;
  L->ci = oci;
  L->base = oci->base;
  L->top = oci->top;
}

namespace {
// The host's watch (lua_setrunwatch): null while none is set.
struct RunWatch {
  lua_RunEnter enter;
  lua_RunLeave leave;
};
// Two slots, so a new pair is written into the one not currently published.
RunWatch gWatches[2];
std::atomic<const RunWatch*> gWatch{nullptr};

// Script code running from here until the end of the scope, as the host's watch is told.
class ScriptRun {
 public:
  ScriptRun() {
    if (const RunWatch* watch = gWatch.load(std::memory_order_acquire)) {
      leave_ = watch->leave;
      // leave_ is copied here, so the matching leave still runs if the watch is cleared before the
      // scope ends.
      mark_ = watch->enter();
    }
  }
  ~ScriptRun() {
    if (leave_) leave_(mark_);
  }
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

 private:
  lua_RunLeave leave_ = nullptr;
  int mark_ = 0;
};
}  // namespace

void setRunWatch(lua_RunEnter enter, lua_RunLeave leave) {
  // A null function for either side clears the watch.
  if (!enter || !leave) {
    gWatch.store(nullptr, std::memory_order_release);
    return;
  }
  // Another thread may be reading the pair in use: the new one goes in the other slot.
  const RunWatch* current = gWatch.load(std::memory_order_relaxed);
  RunWatch* next = current == &gWatches[0] ? &gWatches[1] : &gWatches[0];
  *next = {enter, leave};
  gWatch.store(next, std::memory_order_release);
}

void callFunc(lua_State* L, TValue* func, int nresults) {
  GlobalState* g = L->g;
  // cdepth counts nested C-level calls for the whole state. Exactly at the limit a run error is
  // raised; calls made while handling it may go one eighth further before LUA_ERRERR. With a limit
  // of 200, that would be 200 and 225.
  if (++g->cdepth >= kMaxCCalls) {
    if (g->cdepth == kMaxCCalls) {
      ++L->nCcalls;
      runError(L, "C stack overflow");
    }
    if (g->cdepth >= kMaxCCalls + (kMaxCCalls >> 3)) throwError(L, LUA_ERRERR);
  }
  ++L->nCcalls;
  if (precall(L, func, nresults) == PCR_LUA) {
    L->ci->callstatus |= CIST_FRESH;
    // Only script functions need execute; a C function has already run inside precall.
    ScriptRun run;
    execute(L);
  }
  --L->nCcalls;
  --g->cdepth;
  checkGC(L);
}

static void resumeBody(lua_State* L, int nargs) {
  // The first resume calls the body; later ones finish the call that yielded.
  if (!L->suspended) {
    // The body function sits just below its nargs arguments.
    TValue* func = L->top - nargs - 1;
    PrecallResult r = precall(L, func, LUA_MULTRET);
    if (r != PCR_LUA) return;
    L->ci->callstatus |= CIST_FRESH;
  } else {
    L->suspended = 0;
    CallInfo* ci = L->ci;
    int wanted = ci->nresults;
    ci->callstatus &= static_cast<uint8_t>(~CIST_YIELD);
    // The resume arguments become the results of the call that yielded.
    postcall(L, L->top - nargs);
    if (!(L->ci->callstatus & CIST_LUA)) return;  // the yielding function was the coroutine's body
    // With a fixed result count the top goes back to the frame's top; with LUA_MULTRET it stays
    // just past the results.
    if (wanted >= 0) L->top = L->ci->top;
  }
  ScriptRun run;
  execute(L);
}

int resumeThread(lua_State* L, int nargs) {
  GlobalState* g = L->g;
  int oldbase = L->baseCcalls;
  int oldnC = L->nCcalls;
  int oldcdepth = g->cdepth;
  ptrdiff_t olderrfunc = L->errfunc;
  // At the depth limit the resume fails without throwing: the arguments are replaced by a message.
  if (g->cdepth >= kMaxCCalls) {
    L->top -= nargs;
    setstr(L->top, newStr(L, "C stack overflow"));
    L->top++;
    return LUA_ERRRUN;
  }
  ++g->cdepth;
  L->run = ++g->runs;
  L->baseCcalls = ++L->nCcalls;
  L->errfunc = 0;
  // Restores the state's running thread on every way out of this function.
  struct Running {
    GlobalState* g;
    lua_State* outer;
    ~Running() { g->running.store(outer, std::memory_order_relaxed); }
  } running{g, g->running.exchange(L, std::memory_order_relaxed)};
  int status = 0;
  int oldprotect = g->nprotect++;
  try {
    resumeBody(L, nargs);
  } catch (const LuaError& e) {
    status = e.status;
  } catch (const std::bad_alloc&) {
    status = LUA_ERRMEM;
  }
  g->nprotect = oldprotect;
  if (status != 0) {
    L->suspended = 0;
    L->errored = 1;
    // An error ends the coroutine: every frame is dropped and errored marks it, which
    // lua_diedinerror reports.
    L->ci = L->base_ci;
    L->base = L->ci->base;
    closeUpvals(L, L->base);
    try {
      setErrorObj(L, status, L->base);
    } catch (...) {
      setnil(L->base);
      L->top = L->base + 1;
    }
    L->allowhook = 1;
    if (status == LUA_ERRMEM) fullGC(L);
  }
  L->nCcalls = oldnC;
  L->baseCcalls = oldbase;
  g->cdepth = oldcdepth;
  L->errfunc = olderrfunc;
  return status;
}

}  // namespace luai
