// The C API over the core.
#include <cstdio>

#include "core/lua/call.h"
#include "core/lua/closure.h"
#include "core/lua/debug_info.h"
#include "core/lua/dump.h"
#include "core/lua/gc.h"
#include "core/lua/lib_support.h"
#include "core/lua/metamethod.h"
#include "core/lua/parser.h"
#include "core/lua/str_table.h"
#include "core/lua/table.h"
#include "core/lua/vm.h"
#include "lauxlib.h"

using namespace luai;

namespace {

// Upvalue n of the running C function, or null.
TValue* upvalueSlot(lua_State* L, int n) {
  // With nothing running (the thread's base call info), there is no C closure and so no upvalues
  // to reach; only C closures keep their upvalues in this array.
  TValue* func = L->ci->func;
  if (L->ci == L->base_ci || !ttisfunction(func) || !clvalue(func)->isC) return nullptr;
  CClosure* cl = cclvalue(func);
  // `n` is 1-based: LUA_GLOBALSINDEX - 1 gives n = 1 and upvalue[0]; an n past the closure's count
  // gives null rather than reading beyond the array.
  return n <= cl->nupvalues ? &cl->upvalue[n - 1] : nullptr;
}

// Address of an acceptable index, or null when the index is not valid.
inline TValue* index2adrOrNull(lua_State* L, int idx) {
  // Positive indices count up from the frame's base, so 1 is base[0]; one at or above top is not a
  // value and gives null.
  if (idx > 0) {
    TValue* o = L->base + (idx - 1);
    return o >= L->top ? nullptr : o;
  }
  // Negative indices above the registry pseudo-index count down from top: -1 is top[-1], -2 the
  // one below.
  if (idx > LUA_REGISTRYINDEX) return L->top + idx;
  if (idx < LUA_GLOBALSINDEX) return upvalueSlot(L, LUA_GLOBALSINDEX - idx);
  // Only the two pseudo-indices between the upvalue range and the stack are left: the registry, or
  // the thread's own globals slot `gt`.
  return idx == LUA_REGISTRYINDEX ? &L->g->registry : &L->gt;
}

// Readers get the shared nil object for an invalid index, so their code runs on as if the slot
// held nil instead of testing for null.
inline TValue* index2adr(lua_State* L, int idx) {
  TValue* o = index2adrOrNull(L, idx);
  return o ? o : const_cast<TValue*>(&nilobject);
}

// The rare path, out of line: growStack may move the whole stack, so `top` is read only after it
// returns.
[[gnu::noinline]] TValue* pushSlotGrowing(lua_State* L) {
  growStack(L, 1);
  return L->top++;
}

inline TValue* pushSlot(lua_State* L) {
  if (__builtin_expect(L->top >= L->stack_last, 0)) return pushSlotGrowing(L);
  return L->top++;
}

// A new C closure takes the environment of the function that is running, or the global table at
// base level or when that function has none.
Table* currentEnv(lua_State* L) {
  if (L->ci == L->base_ci) return gtable(L);
  TValue* func = L->ci->func;
  if (ttisfunction(func) && clvalue(func)->env) return clvalue(func)->env;
  return gtable(L);
}

// With LUA_MULTRET the call may leave more results than the frame's limit allowed; raising
// `ci->top` keeps them inside the frame.
void adjustResults(lua_State* L, int nres) {
  if (nres == LUA_MULTRET && L->top >= L->ci->top) L->ci->top = L->top;
}

}  // namespace

// Returns the handler it replaces, so a caller can put it back.
LUA_API lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf) {
  lua_CFunction old = L->g->panic;
  L->g->panic = panicf;
  return old;
}

LUA_API lua_CFunction lua_atexit(lua_State* L, lua_CFunction exitf) {
  lua_CFunction old = L->g->exitf;
  L->g->exitf = exitf;
  return old;
}

// The thread is pushed before checkGC, so a collection run there finds it referenced from the
// stack.
LUA_API lua_State* lua_newthread(lua_State* L) {
  lua_State* L1 = newThread(L);
  setthread(pushSlot(L), L1);
  checkGC(L);
  return L1;
}

LUA_API int lua_gettop(lua_State* L) { return static_cast<int>(L->top - L->base); }

// A nonnegative index sets the absolute count and fills new slots with nil; a negative one drops
// -idx-1 values: -1 changes nothing, -2 pops one.
LUA_API void lua_settop(lua_State* L, int idx) {
  if (idx >= 0) {
    TValue* target = L->base + idx;
    if (target > L->stack_last) {
      // Growing may move the stack, which is why `target` is computed again from the new base.
      checkStack(L, static_cast<int>(target - L->top));
      target = L->base + idx;
    }
    while (L->top < target) setnil(L->top++);
    L->top = target;
  } else {
    L->top += idx + 1;
  }
}

LUA_API void lua_remove(lua_State* L, int idx) {
  TValue* p = index2adr(L, idx);
  while (++p < L->top) p[-1] = *p;
  L->top--;
}

// Shifts every value from idx up by one, which copies the top value to the free slot at L->top,
// then puts that copy into idx: [a,b,c] with idx 1 becomes [c,a,b], and top is unchanged.
LUA_API void lua_insert(lua_State* L, int idx) {
  TValue* p = index2adr(L, idx);
  for (TValue* q = L->top; q > p; q--) *q = q[-1];
  *p = *L->top;
}

LUA_API void lua_replace(lua_State* L, int idx) {
  // Only a table may become the globals; any other value is popped and the globals stay as they
  // were.
  if (idx == LUA_GLOBALSINDEX) {
    if (ttistable(L->top - 1)) L->gt = L->top[-1];
  } else {
    *index2adr(L, idx) = L->top[-1];
  }
  L->top--;
}

LUA_API void lua_pushvalue(lua_State* L, int idx) {
  // Copied to a local first: pushSlot may grow and move the stack, and the pointer into the old
  // stack would then be stale.
  TValue v = *index2adr(L, idx);
  *pushSlot(L) = v;
}

namespace {

// The growing half of lua_checkstack, kept out of line so the common case stays small.
[[gnu::noinline]] int growForCheck(lua_State* L, int size) {
  // Negative sizes, and growth that would leave fewer than 1000 slots below kMaxStack, are refused
  // with 0.
  if (size < 0 || (L->top - L->base) + size > kMaxStack - 1000) return 0;
  try {
    checkStack(L, size);
  } catch (const LuaError&) {
    return 0;
  }
  // The frame's limit is raised too, so the reserved slots count as the frame's own.
  if (L->ci->top < L->top + size) L->ci->top = L->top + size;
  return 1;
}

inline int checkStackRoom(lua_State* L, int size) {
  // The fast path: with 20 free slots above top and a request for 5, the room is already there and
  // only the frame limit moves.
  if (size >= 0 && size < L->stack_last - L->top && (L->top - L->base) + size <= kMaxStack - 1000) {
    if (L->ci->top < L->top + size) L->ci->top = L->top + size;
    return 1;
  }
  return growForCheck(L, size);
}

}  // namespace

LUA_API int lua_checkstack(lua_State* L, int size) { return checkStackRoom(L, size); }

namespace {
// Moves n values from the top of `from` to the top of `to`, which has room for them.
inline void moveValues(lua_State* from, lua_State* to, int n) {
  // Copies to the top of `to`, then lowers `from`'s top past the moved values; the callers make
  // sure `to` has room.
  TValue* src = from->top - n;
  TValue* dst = to->top;
  for (int i = 0; i < n; i++) dst[i] = src[i];
  from->top = src;
  to->top = dst + n;
}
}  // namespace

LUA_API void lua_xmove(lua_State* from, lua_State* to, int n) {
  // The same thread, or nothing to move, is a no-op; otherwise `to` is grown before any value is
  // copied.
  if (from == to || n <= 0) return;
  checkStack(to, n);
  moveValues(from, to, n);
}

LUA_API int lua_type(lua_State* L, int idx) {
  TValue* o = index2adrOrNull(L, idx);
  // An invalid index reports LUA_TNONE, not nil's type, so callers can tell an absent argument
  // from a nil one.
  return o ? o->tt : LUA_TNONE;
}

LUA_API const char* lua_typename(lua_State*, int t) {
  if (t == LUA_TNONE) return "no value";
  // Types past LUA_TWSTRING, or negative ones other than LUA_TNONE, have no name in the table.
  if (t < 0 || t > LUA_TWSTRING) return "?";
  return typenames[t];
}

LUA_API int lua_iscfunction(lua_State* L, int idx) {
  TValue* o = index2adrOrNull(L, idx);
  return o && ttisfunction(o) && clvalue(o)->isC;
}

LUA_API int lua_isnumber(lua_State* L, int idx) {
  TValue n;
  TValue* o = index2adrOrNull(L, idx);
  // The conversion goes into the local `n`, so a numeric string is counted without changing its
  // slot.
  return o && toNumber(o, &n) != nullptr;
}

LUA_API int lua_isstring(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  // Numbers count as strings because lua_tostring converts them.
  return t == LUA_TSTRING || t == LUA_TNUMBER;
}

LUA_API int lua_isuserdata(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  return t == LUA_TUSERDATA || t == LUA_TLIGHTUSERDATA;
}

LUA_API int lua_rawequal(lua_State* L, int index1, int index2) {
  TValue* o1 = index2adrOrNull(L, index1);
  TValue* o2 = index2adrOrNull(L, index2);
  return o1 && o2 && rawequalObj(o1, o2);
}

LUA_API int lua_equal(lua_State* L, int index1, int index2) {
  TValue* o1 = index2adrOrNull(L, index1);
  TValue* o2 = index2adrOrNull(L, index2);
  // Either index invalid gives 0; the values are copied since equalObj is given the state and may
  // use its stack.
  if (!o1 || !o2) return 0;
  TValue a = *o1, b = *o2;
  return equalObj(L, &a, &b);
}

LUA_API int lua_lessthan(lua_State* L, int index1, int index2) {
  TValue* o1 = index2adrOrNull(L, index1);
  TValue* o2 = index2adrOrNull(L, index2);
  if (!o1 || !o2) return 0;
  // Two numbers are compared directly, without going through lessThan.
  if (ttisnumber(o1) && ttisnumber(o2)) return nvalue(o1) < nvalue(o2);
  TValue a = *o1, b = *o2;
  return lessThan(L, &a, &b);
}

LUA_API lua_Number lua_tonumber(lua_State* L, int idx) {
  TValue n;
  // Values that do not convert, and invalid indices (read as nil), give 0.
  const TValue* o = toNumber(index2adr(L, idx), &n);
  return o ? nvalue(o) : 0;
}

LUA_API int lua_toboolean(lua_State* L, int idx) { return !isfalse(index2adr(L, idx)); }

LUA_API const char* lua_tostring(lua_State* L, int idx) {
  TValue* o = index2adrOrNull(L, idx);
  if (o == nullptr) return nullptr;
  if (ttisstring(o)) return tsvalue(o)->data();
  // A number is converted in place: after this the slot holds a string, not a number.
  if (toStringInPlace(L, o)) return tsvalue(o)->data();
  return nullptr;
}

LUA_API size_t lua_strlen(lua_State* L, int idx) {
  TValue* o = index2adrOrNull(L, idx);
  if (o == nullptr) return 0;
  if (ttisstring(o)) return tsvalue(o)->len;
  if (toStringInPlace(L, o)) return tsvalue(o)->len;
  return 0;
}

LUA_API lua_CFunction lua_tocfunction(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  return (ttisfunction(o) && clvalue(o)->isC) ? cclvalue(o)->f : nullptr;
}

LUA_API void* lua_touserdata(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  switch (o->tt) {
    // A box returns the pointer stored in it; an ordinary userdata returns its own payload.
    case LUA_TUSERDATA: return uvalue(o)->isbox ? uvalue(o)->boxed : uvalue(o)->payload();
    case LUA_TLIGHTUSERDATA: return o->v.p;
    default: return nullptr;
  }
}

LUA_API lua_State* lua_tothread(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  return ttisthread(o) ? thvalue(o) : nullptr;
}

// Tables, functions and threads give their object's address, userdata what lua_touserdata gives,
// and anything else null.
LUA_API const void* lua_topointer(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  switch (o->tt) {
    case LUA_TTABLE:
    case LUA_TFUNCTION:
    case LUA_TTHREAD: return o->v.gc;
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA: return lua_touserdata(L, idx);
    default: return nullptr;
  }
}

LUA_API void lua_pushnil(lua_State* L) { setnil(pushSlot(L)); }

LUA_API void lua_pushnumber(lua_State* L, lua_Number n) { setnum(pushSlot(L), n); }

// checkGC runs only after the string is on the stack, where a collection finds it referenced.
LUA_API void lua_pushlstring(lua_State* L, const char* s, size_t len) {
  TString* ts = newLStr(L, s, len);
  setstr(pushSlot(L), ts);
  checkGC(L);
}

LUA_API void lua_pushstring(lua_State* L, const char* s) {
  // A null string is pushed as nil.
  if (s == nullptr)
    lua_pushnil(L);
  else
    lua_pushlstring(L, s, std::strlen(s));
}

LUA_API const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp) {
  const char* ret = pushVFString(L, fmt, argp);
  checkGC(L);
  return ret;
}

LUA_API const char* lua_pushfstring(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  const char* ret = pushVFString(L, fmt, argp);
  va_end(argp);
  checkGC(L);
  return ret;
}

// The n values on top become upvalues 1..n in stack order: top-n goes to upvalue[0]. The closure
// is created while they are still on the stack, then they are replaced by the closure.
LUA_API void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n) {
  CClosure* cl = newCClosure(L, n, currentEnv(L));
  cl->f = fn;
  L->top -= n;
  for (int i = 0; i < n; i++) cl->upvalue[i] = L->top[i];
  setclosure(pushSlot(L), cl);
  checkGC(L);
}

LUA_API void lua_pushboolean(lua_State* L, int b) { setbool(pushSlot(L), b != 0); }

LUA_API void lua_pushlightuserdata(lua_State* L, void* p) { setpvalue(pushSlot(L), p); }

LUA_API void lua_gettable(lua_State* L, int idx) {
  TValue t = *index2adr(L, idx);
  // The key at top-1 is used and then overwritten by the result, so the stack keeps its height.
  getTable(L, &t, L->top - 1, L->top - 1);
}

// The key string is pushed, then replaced by the looked-up value: one value is added in all.
LUA_API void lua_getfield(lua_State* L, int idx, const char* k) {
  TValue t = *index2adr(L, idx);
  TString* key = newStr(L, k);
  setstr(pushSlot(L), key);
  getTable(L, &t, L->top - 1, L->top - 1);
}

LUA_API void lua_rawget(lua_State* L, int idx) {
  TValue* t = index2adr(L, idx);
  // Raw: the table's own slot is read, and no metamethod runs.
  L->top[-1] = *tableGet(hvalue(t), L->top - 1);
}

LUA_API void lua_rawgeti(lua_State* L, int idx, int n) {
  TValue* t = index2adr(L, idx);
  TValue v = *tableGetNum(hvalue(t), n);
  *pushSlot(L) = v;
}

int tv_lua::CountToFirstNil(lua_State* L, int idx) { return tableCountRun(hvalue(index2adr(L, idx))); }

namespace {
// The raw field "n" of t when it is a number (saturated to int), else -1.
int rawFieldN(lua_State* L, Table* t) {
  const TValue* v = tableGetStr(t, L->g->fixedtext[static_cast<int>(tv_lua::FixedText::kN)]);
  if (!ttisnumber(v)) return -1;
  lua_Number d = nvalue(v);
  // Fractions are cut (3.7 gives 3), negatives give -1, and values from 2147483647 up, and NaN,
  // give 2147483647.
  return (d >= 0 && d < 2147483647.0) ? static_cast<int>(d) : (d < 0 ? -1 : 2147483647);
}

Table* sizesTable(lua_State* L) {
  // A table kept in the registry under a fixed key; null when none was put there.
  const TValue* v = tableGetStr(registry(L), L->g->fixedtext[static_cast<int>(tv_lua::FixedText::kSizesKey)]);
  return ttistable(v) ? hvalue(v) : nullptr;
}
}  // namespace

// A numeric "n" field wins; otherwise the sizes table, keyed by the table itself, is asked; -1
// when neither knows.
int tv_lua::TableSize(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  Table* t = hvalue(o);
  int n = rawFieldN(L, t);
  if (n >= 0) return n;
  Table* sizes = sizesTable(L);
  if (sizes == nullptr) return -1;
  const TValue* v = tableGet(sizes, o);
  return ttisnumber(v) ? static_cast<int>(nvalue(v)) : -1;
}

bool tv_lua::SetTableSize(lua_State* L, int idx, int n) {
  TValue* o = index2adr(L, idx);
  Table* t = hvalue(o);
  // "n" is updated only when the table already has a numeric one; a table without it gets its size
  // recorded in the sizes table, and false comes back when there is none.
  if (rawFieldN(L, t) >= 0) {
    setnum(tableSetStr(L, t, L->g->fixedtext[static_cast<int>(tv_lua::FixedText::kN)]), n);
    return true;
  }
  Table* sizes = sizesTable(L);
  if (sizes == nullptr) return false;
  TValue key = *o;
  setnum(tableSet(L, sizes, &key), n);
  return true;
}

LUA_API void lua_newtable(lua_State* L) {
  settable(pushSlot(L), newTable(L, 0, 0));
  checkGC(L);
}

LUA_API void* lua_newuserdata(lua_State* L, size_t size) {
  Udata* u = newUdata(L, size);
  setudata(pushSlot(L), u);
  checkGC(L);
  return u->payload();
}

// With no metatable, 0 is returned and nothing is pushed.
LUA_API int lua_getmetatable(lua_State* L, int objindex) {
  Table* mt = metatableOf(L, index2adr(L, objindex));
  if (mt == nullptr) return 0;
  settable(pushSlot(L), mt);
  return 1;
}

LUA_API void lua_getfenv(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  // Only script functions have their own environment; everything else reports the global table.
  Table* env = isLfunction(o) ? clvalue(o)->env : gtable(L);
  settable(pushSlot(L), env);
}

LUA_API void lua_settable(lua_State* L, int idx) {
  TValue t = *index2adr(L, idx);
  // The key is at top-2 and the value at top-1; both are popped.
  setTable(L, &t, L->top - 2, L->top - 1);
  L->top -= 2;
}

LUA_API void lua_setfield(lua_State* L, int idx, const char* k) {
  TValue t = *index2adr(L, idx);
  TString* key = newStr(L, k);
  // The key is pushed above the value, so here top-1 is the key and top-2 the value; both are
  // popped.
  setstr(pushSlot(L), key);
  setTable(L, &t, L->top - 1, L->top - 2);
  L->top -= 2;
}

LUA_API void lua_rawset(lua_State* L, int idx) {
  TValue* t = index2adr(L, idx);
  *tableSet(L, hvalue(t), L->top - 2) = L->top[-1];
  L->top -= 2;
}

LUA_API void lua_rawseti(lua_State* L, int idx, int n) {
  TValue* t = index2adr(L, idx);
  *tableSetNum(L, hvalue(t), n) = L->top[-1];
  L->top--;
}

LUA_API int lua_setmetatable(lua_State* L, int objindex) {
  TValue* obj = index2adr(L, objindex);
  TValue* mt = L->top - 1;
  // Nil clears the metatable; any value that is neither nil nor a table is refused with 0.
  Table* m = ttisnil(mt) ? nullptr : (ttistable(mt) ? hvalue(mt) : nullptr);
  int res = 1;
  if (!ttisnil(mt) && !ttistable(mt)) {
    res = 0;
  } else {
    switch (obj->tt) {
      case LUA_TTABLE: hvalue(obj)->metatable = m; break;
      case LUA_TUSERDATA: uvalue(obj)->metatable = m; break;
      // Only tables and userdata keep a metatable; for other values 0 is returned, and the top
      // value is popped in every case.
      default: res = 0; break;
    }
  }
  L->top--;
  return res;
}

LUA_API int lua_setfenv(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  int res = 0;
  // Only a script function given a table changes; the top value is popped either way.
  if (isLfunction(o) && ttistable(L->top - 1)) {
    clvalue(o)->env = hvalue(L->top - 1);
    res = 1;
  }
  L->top--;
  return res;
}

namespace {
// A call made with nothing running on the thread starts a run of the host's.
inline void countRun(lua_State* L) {
  // A call with nothing running takes the next global run number and stamps the thread with it;
  // nested calls keep the number of their run.
  if (L->ci == L->base_ci) L->run = ++L->g->runs;
}
}  // namespace

LUA_API void lua_call(lua_State* L, int nargs, int nresults) {
  countRun(L);
  // The function sits just below its `nargs` arguments.
  TValue* func = L->top - (nargs + 1);
  callFunc(L, func, nresults);
  adjustResults(L, nresults);
}

namespace {
struct CallS {
  TValue* func;
  int nresults;
};
void fCall(lua_State* L, void* ud) {
  CallS* c = static_cast<CallS*>(ud);
  callFunc(L, c->func, c->nresults);
}
}  // namespace

LUA_API int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc) {
  ptrdiff_t func = 0;
  if (errfunc != 0) {
    TValue* o = index2adr(L, errfunc);
    // The handler is kept as an offset, because the stack may be moved during the call; 0 means no
    // handler.
    func = savestack(L, o);
  }
  countRun(L);
  CallS c;
  c.func = L->top - (nargs + 1);
  c.nresults = nresults;
  int status = pcallRaw(L, fCall, &c, savestack(L, c.func), func);
  adjustResults(L, nresults);
  return status;
}

namespace {
struct CCallS {
  lua_CFunction func;
  void* ud;
};
void fCCall(lua_State* L, void* ud) {
  CCallS* c = static_cast<CCallS*>(ud);
  // Runs inside the protected call, so a failure while building the closure or pushing is caught
  // like one in `func`; the function gets `ud` as its only argument and its results are dropped.
  CClosure* cl = newCClosure(L, 0, gtable(L));
  cl->f = c->func;
  setclosure(pushSlot(L), cl);
  setpvalue(pushSlot(L), c->ud);
  callFunc(L, L->top - 2, 0);
}
}  // namespace

LUA_API int lua_cpcall(lua_State* L, lua_CFunction func, void* ud) {
  countRun(L);
  CCallS c{func, ud};
  return pcallRaw(L, fCCall, &c, savestack(L, L->top), 0);
}

namespace {
struct LoadS {
  ZIO* z;
  const char* name;
};
void fParser(lua_State* L, void* ud) {
  LoadS* p = static_cast<LoadS*>(ud);
  Proto* f;
  {
    // The prototype and closure are built inside this scope; checkGC runs only after it closes,
    // once the closure is on the stack.
    GCBlock block(L);
    int c = p->z->lookahead();
    // A first byte of escape ('\033') marks a precompiled chunk, read by undump; any other starts
    // text for the parser.
    f = (c == '\033') ? undump(L, p->z, p->name) : parseChunk(L, p->z, p->name);
    LClosure* cl = newLClosure(L, f->nups, gtable(L));
    cl->p = f;
    // Each upvalue of the main chunk is a fresh closed upvalue holding nil, its `v` pointing at
    // its own value.
    for (int i = 0; i < f->nups; i++) {
      UpVal* uv = static_cast<UpVal*>(allocMem(L, sizeof(UpVal)));
      setnil(&uv->value);
      uv->v = &uv->value;
      uv->opennext = nullptr;
      linkObject(L, uv, TUPVAL);
      cl->upvals[i] = uv;
    }
    setclosure(pushSlot(L), cl);
  }
  checkGC(L);
}
}  // namespace

namespace luai {
int ZIO::lookahead() {
  // fill() consumes one byte when the buffer is empty; stepping `p` back and `n` up puts it back,
  // so the next read sees it again; -1 at the end of input.
  if (n == 0) {
    int c = fill();
    if (c == -1) return -1;
    n++;
    p--;
  }
  return static_cast<unsigned char>(*p);
}
}  // namespace luai

LUA_API int lua_load(lua_State* L, lua_Chunkreader reader, void* data, const char* chunkname) {
  ZIO z{L, reader, data};
  // A null chunk name is logged as "?"; the thread's own error handler is used.
  LoadS p{&z, chunkname ? chunkname : "?"};
  return pcallRaw(L, fParser, &p, savestack(L, L->top), L->errfunc);
}

LUA_API int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data) {
  // 1 for a script function, 0 for anything else; the writer's results are not looked at
  TValue* o = L->top - 1;
  // Only the function's prototype is written; the function stays on the stack.
  if (!isLfunction(o)) return 0;
  luaU_dump(L, lclvalue(o)->p, writer, data);
  return 1;
}

LUA_API int lua_yield(lua_State* L, int nresults) {
  // A yield is refused when C calls are nested beyond those the resume began with, or when nothing
  // is running.
  if (L->nCcalls > L->baseCcalls || L->ci == L->base_ci)
    runError(L, "attempt to yield across metamethod/C-call boundary");
  // The top `nresults` values become the frame, which is what the resumer receives.
  L->base = L->top - nresults;
  L->suspended = 1;
  L->ci->callstatus |= CIST_YIELD;
  return -1;
}

LUA_API int lua_resume(lua_State* L, int nargs) {
  const char* msg = nullptr;
  // A state whose last run failed is dead, unless the caller has set up a new function on it
  // (a host that reuses its main state for the next script).
  if (L->errored && !L->suspended && L->ci == L->base_ci && nargs < L->top - L->base &&
      ttisfunction(L->top - nargs - 1))
    L->errored = 0;
  if (L->errored) {
    msg = "cannot resume dead coroutine";
  } else if (!L->suspended) {
    // A thread in the middle of a call that is not suspended cannot be resumed; with no function
    // below the arguments (2 values, nargs 2) it is dead.
    if (L->ci != L->base_ci)
      msg = "cannot resume non-suspended coroutine";
    else if (nargs >= L->top - L->base)
      msg = "cannot resume dead coroutine";
  }
  if (msg) {
    // The arguments are dropped and the message pushed in their place.
    L->top -= nargs;
    setstr(pushSlot(L), newStr(L, msg));
    return LUA_ERRRUN;
  }
  return resumeThread(L, nargs);
}

int tv_lua::ResumeCoroutine(lua_State* L, lua_State* co, int narg) {
  // Dead: failed before, or back at base level with an empty stack.
  bool dead = co->errored || (co->ci == co->base_ci && co->top == co->base);
  if (dead || co == L) {
    lua_pushstring(L, dead ? "cannot resume dead coroutine" : "cannot resume non-suspended coroutine");
    return -1;
  }
  // The arguments move from the caller's stack onto the coroutine's.
  if (!checkStackRoom(co, narg)) luaL_error(L, "too many arguments to resume");
  moveValues(L, co, narg);
  // lua_resume still refuses a coroutine that is resuming another
  int status = lua_resume(co, narg);
  // On success every value left in the coroutine's frame moves back, and their count is returned.
  if (status == 0) {
    int nres = static_cast<int>(co->top - co->base);
    if (!checkStackRoom(L, nres)) luaL_error(L, "too many results to resume");
    moveValues(co, L, nres);
    return nres;
  }
  // On failure the one value on top, the error message, moves back and -1 is returned.
  checkStack(L, 1);
  moveValues(co, L, 1);
  return -1;
}

int tv_lua::ResumeWrapped(lua_State* L) {
  // The coroutine is upvalue 1 of the running C closure; every argument of the call is passed on.
  lua_State* co = thvalue(&cclvalue(L->ci->func)->upvalue[0]);
  return ResumeCoroutine(L, co, static_cast<int>(L->top - L->base));
}

// Kilobytes: 3,145,728 bytes give 3072.
LUA_API int lua_getgcthreshold(lua_State* L) { return static_cast<int>(L->g->gcthreshold >> 10); }

LUA_API int lua_getgccount(lua_State* L) { return static_cast<int>(L->g->totalbytes >> 10); }

LUA_API void lua_setgcthreshold(lua_State* L, int newthreshold) {
  // Negative thresholds become 0, and the check right after may collect at once.
  if (newthreshold < 0) newthreshold = 0;
  L->g->gcthreshold = static_cast<size_t>(newthreshold) << 10;
  checkGC(L);
}

LUA_API const char* lua_version(void) { return LUA_VERSION; }

LUA_API int lua_error(lua_State* L) { errorMsg(L); }

LUA_API int lua_next(lua_State* L, int idx) {
  TValue* t = index2adr(L, idx);
  Table* h = hvalue(t);
  // A free slot is made first, since a key found is followed by its value.
  checkStack(L, 1);
  bool more = tableNext(L, h, L->top - 1);
  // A key found is replaced by the next key and its value, one slot higher; at the end the old key
  // is popped and 0 returned.
  if (more)
    L->top++;
  else
    L->top--;
  return more;
}

LUA_API void lua_concat(lua_State* L, int n) {
  if (n >= 2) {
    // The top n values are joined into one; n = 0 pushes an empty string and n = 1 leaves the
    // stack as it is.
    concat(L, n, static_cast<int>(L->top - L->base) - 1);
    L->top -= (n - 1);
    checkGC(L);
  } else if (n == 0) {
    setstr(pushSlot(L), newLStr(L, "", 0));
    checkGC(L);
  }
}

LUA_API int lua_pushupvalues(lua_State* L) {
  TValue* func = L->ci->func;
  // Outside a running C function nothing is pushed and 0 returned.
  if (L->ci == L->base_ci || !ttisfunction(func) || !clvalue(func)->isC) return 0;
  CClosure* cl = cclvalue(func);
  int n = cl->nupvalues;
  // Room for every upvalue plus LUA_MINSTACK, taken before any is pushed.
  checkStack(L, n + LUA_MINSTACK);
  cl = cclvalue(L->ci->func);
  for (int i = 0; i < n; i++) *L->top++ = cl->upvalue[i];
  return n;
}

LUA_API int lua_isyielded(lua_State* L) { return L->suspended != 0 && L->ci != L->base_ci; }

LUA_API int lua_diedinerror(lua_State* L) { return L->errored != 0; }

LUA_API unsigned lua_runcount(lua_State* L) { return L->run; }

LUA_API void lua_setrunwatch(lua_RunEnter enter, lua_RunLeave leave) { setRunWatch(enter, leave); }

LUA_API lua_State* lua_runningthread(lua_State* L) {
  return L->g->running.load(std::memory_order_relaxed);
}

LUA_API const lua_WChar* lua_towstring(lua_State* L, int idx) {
  TValue* o = index2adrOrNull(L, idx);
  if (o == nullptr) return nullptr;
  // A value that converts is changed in place to a wide string.
  if (ttiswstring(o) || luaV_towstring(L, o)) return tsvalue(o)->wdata();
  return nullptr;
}

LUA_API size_t lua_wstrlen(lua_State* L, int idx) {
  TValue* o = index2adrOrNull(L, idx);
  if (o == nullptr) return 0;
  if (ttiswstring(o) || luaV_towstring(L, o)) return tsvalue(o)->len;
  return 0;
}

LUA_API void lua_pushlwstring(lua_State* L, const lua_WChar* s, size_t len) {
  static_assert(sizeof(lua_WChar) == sizeof(uint16_t));
  TString* ts = newLWStr(L, reinterpret_cast<const uint16_t*>(s), len);
  setwstr(pushSlot(L), ts);
  checkGC(L);
}

LUA_API void lua_pushwstring(lua_State* L, const lua_WChar* s) {
  if (s == nullptr) {
    lua_pushnil(L);
    return;
  }
  size_t len = 0;
  while (s[len]) len++;
  lua_pushlwstring(L, s, len);
}

LUA_API void lua_newuserdatabox(lua_State* L, void* p) {
  // A zero-sized userdata that holds `p`; lua_touserdata gives back `p`, not a payload.
  Udata* u = newUdata(L, 0);
  u->isbox = 1;
  u->boxed = p;
  setudata(pushSlot(L), u);
  checkGC(L);
}

LUA_API void lua_getdefaultmetatable(lua_State* L, int type) {
  // Out-of-range types push nil, so the stack grows by one in every case.
  if (type < 0 || type >= NUM_TAGS) {
    lua_pushnil(L);
    return;
  }
  *pushSlot(L) = L->g->mtv[type];
}

LUA_API void lua_setdefaultmetatable(lua_State* L, int type) {
  TValue* v = L->top - 1;
  // Type 0 and non-table values are refused; the top value is popped either way.
  if (ttistable(v) && type > 0 && type < NUM_TAGS) setDefaultMT(L->g, type, hvalue(v));
  L->top--;
}

LUA_API int lua_getn(lua_State* L, int idx) {
  TValue* o = index2adr(L, idx);
  if (!ttistable(o)) return 0;
  Table* t = hvalue(o);
  // A numeric "n" field wins; otherwise the largest index holding a value is sought.
  const TValue* n = tableGetStr(t, newStr(L, "n"));
  if (ttisnumber(n)) return num2i32(nvalue(n));
  lua_Number best = 0;
  // The highest non-nil array slot: an array of size 4 holding [a,b,nil,nil] gives 2.
  for (int i = t->sizearray; i > 0; i--) {
    if (!ttisnil(&t->array[i - 1])) {
      best = i;
      break;
    }
  }
  // The node scan is skipped when the hash part is only the single empty node; otherwise a numeric
  // key such as 10 beats the array's 2.
  if (t->lsizenode > 0 || !ttisnil(&t->node[0].key)) {
    for (int i = 0; i < sizenode(t); i++) {
      const Node* nd = &t->node[i];
      if (ttisnumber(&nd->key) && !ttisnil(&nd->val) && nvalue(&nd->key) > best) best = nvalue(&nd->key);
    }
  }
  return num2i32(best);
}
