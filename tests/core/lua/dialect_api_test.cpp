// The engine's C API additions: wide strings, default metatables, boxes, lua_getn, coroutine
// queries, hooks, chunks with wide constants, and the writer and locale rules.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "core/lua/lib_runner.h"
#include "core/lua/vm_test_util.h"

namespace {

using tv_lua_test::LibState;

// Writer for lua_dump that appends every block to the std::string given as ud, so the whole chunk
// ends up in one buffer in the order it was written.
int AppendBytes(lua_State*, const void* p, size_t size, void* ud) {
  static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
  return 1;  // a non-zero result must not stop the dump
}

// Dumps the function on the stack top into a fresh string and expects lua_dump to report 1; the
// function stays on the stack, which is why a caller can still run it with lua_pcall afterward.
std::string DumpTop(lua_State* L) {
  std::string bytes;
  EXPECT_EQ(lua_dump(L, AppendBytes, &bytes), 1);
  return bytes;
}

// Pushes wide strings from a zero-terminated buffer and from explicit lengths. Then checks the
// type, length, interning, nil for a null pointer, in-place conversion of a number, and refusal
// for a table or an index that is not acceptable.
TEST(DialectApi, WideStringsPushAndConvert) {
  LibState s;
  lua_State* L = s.get();
  // Three units with one outside the byte range; the trailing 0 only ends the text for
  // lua_pushwstring, so the length counted is 3.
  const lua_WChar hi[] = {'h', 0x4e2d, 'i', 0};
  lua_pushwstring(L, hi);
  EXPECT_EQ(lua_type(L, -1), LUA_TWSTRING);
  EXPECT_STREQ(lua_typename(L, LUA_TWSTRING), "wstring");
  EXPECT_EQ(lua_wstrlen(L, -1), 3u);
  EXPECT_EQ(lua_towstring(L, -1)[3], 0) << "zero-terminated";
  EXPECT_EQ(lua_tostring(L, -1), nullptr) << "not a narrow string";
  lua_pushlwstring(L, hi, 2);
  EXPECT_EQ(lua_wstrlen(L, -1), 2u);
  // Same three units as the first push, so interning makes this the very object at -3 (the stack
  // is: hi, the 2-unit string, this one).
  lua_pushlwstring(L, hi, 3);
  EXPECT_TRUE(lua_rawequal(L, -1, -3)) << "interned: equal texts are one object";
  lua_pushwstring(L, nullptr);
  EXPECT_TRUE(lua_isnil(L, -1));
  // lua_towstring turns 12.5 into wide text and replaces the stack slot with it, which the type
  // check after the comparison shows.
  lua_pushnumber(L, 12.5);
  const lua_WChar* w = lua_towstring(L, -1);
  ASSERT_NE(w, nullptr);
  // The units are read as char16_t so the result can be compared with a u"" literal.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w)), u"12.5");
  EXPECT_EQ(lua_type(L, -1), LUA_TWSTRING) << "converted in place";
  lua_newtable(L);
  EXPECT_EQ(lua_towstring(L, -1), nullptr);
  EXPECT_EQ(lua_towstring(L, 100), nullptr) << "an unacceptable index";
  // There is no terminator here: with an explicit length the embedded zero is kept and counted,
  // giving 3.
  const lua_WChar embedded[] = {'a', 0, 'b'};
  lua_pushlwstring(L, embedded, 3);
  EXPECT_EQ(lua_wstrlen(L, -1), 3u);
}

// Creates 2000 short-lived wide strings from numbers and then forces a collection. A wide string
// reachable only from a global must survive it and still equal a freshly written literal.
TEST(DialectApi, WideStringsSurviveCollection) {
  LibState s;
  lua_State* L = s.get();
  const lua_WChar text[] = {'k', 'e', 'e', 'p', 0};
  lua_pushwstring(L, text);
  lua_setglobal(L, "kept");
  for (int i = 0; i < 2000; i++) {
    lua_pushnumber(L, i);
    lua_towstring(L, -1);
    lua_pop(L, 1);
  }
  // A threshold of 0 asks for collection right away, so the converted strings, which are no longer
  // referenced, are swept before the global is read.
  lua_setgcthreshold(L, 0);
  EXPECT_EQ(s.Run("return tostring(kept) .. tostring(L\"keep\" == kept)"), "keeptrue");
  // A wide-string key in a table with weak keys is still there after a full collection, so wide
  // strings behave like values here and not like objects that weak tables drop.
  EXPECT_EQ(s.Run("local t = setmetatable({}, {__mode = 'k'}) t[L\"w\"] = 1 collectgarbage() return t[L\"w\"]"), "1");
}

// Every type from 1 to 10 has a default metatable and nil has none. Setting a non-table is
// ignored, and the registry holds the tables under names such as _number and _wstring.
TEST(DialectApi, DefaultMetatables) {
  LibState s;
  lua_State* L = s.get();
  for (int t = 1; t <= 10; t++) {
    lua_getdefaultmetatable(L, t);
    EXPECT_TRUE(lua_istable(L, -1)) << "type " << t;
    lua_pop(L, 1);
  }
  lua_getdefaultmetatable(L, LUA_TNIL);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  // a number on the top is popped and changes nothing
  lua_getdefaultmetatable(L, LUA_TNUMBER);
  lua_pushnumber(L, 5);
  lua_setdefaultmetatable(L, LUA_TNUMBER);
  // Only the number was popped; the metatable fetched before it is still at index 1 for the
  // comparison below.
  EXPECT_EQ(lua_gettop(L), 1);
  lua_getdefaultmetatable(L, LUA_TNUMBER);
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_settop(L, 0);
  // the registry names the default metatables
  lua_pushvalue(L, LUA_REGISTRYINDEX);
  lua_setglobal(L, "REG");
  EXPECT_EQ(s.Run("return rawequal(REG._number, getmetatable(1))"), "true");
  EXPECT_EQ(s.Run("return rawequal(getmetatable(''), string)"), "true") << "the string library's table";
  // Reads _wstring from the registry raw, so no metamethod is involved, then compares it with what
  // lua_getdefaultmetatable pushes.
  lua_pushstring(L, "_wstring");
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_getdefaultmetatable(L, LUA_TWSTRING);
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_settop(L, 0);
}

// Shows how default metatables act for method calls, field reads and field writes on numbers, and
// which error messages come back for types that have no handler.
TEST(DialectApi, DefaultMetatablesAsHandlers) {
  LibState s;
  lua_pushvalue(s.get(), LUA_REGISTRYINDEX);
  lua_setglobal(s.get(), "REG");
  EXPECT_EQ(s.Run("return ('abc'):upper()"), "ABC");
  // The number metatable has no field x yet, so the read gives nil rather than an error.
  EXPECT_EQ(s.Run("return (5).x"), "nil");
  // A field added to REG._number becomes readable on any number.
  EXPECT_EQ(s.Run("REG._number.x = 7 return (5).x"), "7");
  EXPECT_EQ(s.Run("local n = 5 n.y = 8 return REG._number.y"), "8") << "assignment stores there";
  // The wide-string metatable has no len field, so this reads nil instead of reaching a string
  // function.
  EXPECT_EQ(s.Run("return (L\"ab\").len"), "nil");
  EXPECT_TRUE(s.Run("local x = nil return x.y").find("attempt to index local `x' (a nil value)") != std::string::npos);
  EXPECT_TRUE(s.Run("return (5)()").find("attempt to call a number value") != std::string::npos);
  EXPECT_TRUE(s.Run("return true + 1").find("attempt to perform arithmetic on a boolean value") != std::string::npos);
  EXPECT_TRUE(s.Run("return {} .. true").find("attempt to concatenate") != std::string::npos);
  EXPECT_TRUE(s.Run("return L\"a\" < L\"b\"").find("attempt to call a table value") != std::string::npos)
      << "wide strings have no built-in order: the handler (a table) is called";
  // a metamethod of the second operand still applies when the first is a number or string
  EXPECT_EQ(s.Run("local v = setmetatable({}, {__mul = function() return 'm' end, "
                  "__concat = function() return 'c' end}) return (3 * v) .. ('!' .. v)"),
            "mc");
}

// Wraps a host pointer in a userdata whose data is that very address, attaches a plain table as
// its metatable, and checks reads, a refused write, conversion to wide text and newproxy.
TEST(DialectApi, BoxedUserdataAndIndexThroughTheMetatable) {
  LibState s;
  lua_State* L = s.get();
  int target = 0;
  lua_newuserdatabox(L, &target);
  EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);
  EXPECT_EQ(lua_touserdata(L, -1), &target);
  // The metatable gets field = 42 by rawset, so it has no __index entry at all.
  lua_newtable(L);
  lua_pushstring(L, "field");
  lua_pushnumber(L, 42);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "box");
  EXPECT_EQ(s.Run("return box.field"), "42") << "without __index the metatable itself is read";
  EXPECT_TRUE(s.Run("box.field = 1").find("attempt to index") != std::string::npos) << "writing needs __newindex";
  EXPECT_EQ(s.Run("return towstring(box) == towstring(box)"), "true");
  // Builds the expected text with %p from the same address the box holds.
  char name[64];
  std::snprintf(name, sizeof name, "userdata: %p", static_cast<void*>(&target));
  EXPECT_EQ(s.Run("return tostring(towstring(box))"), name) << "the boxed pointer is shown";
  // By contrast, a plain userdata of 8 bytes gets a block of its own, so its address is not null.
  lua_newuserdata(L, 8);
  EXPECT_NE(lua_touserdata(L, -1), nullptr);
  EXPECT_TRUE(s.Run("return newproxy().x").find("attempt to index") != std::string::npos);
}

// lua_getn uses a numeric n field when there is one, and otherwise the greatest positive numeric
// key, truncated and held within the int range.
TEST(DialectApi, GetnHonoursFieldNThenTheGreatestKey) {
  LibState s;
  lua_State* L = s.get();
  // Runs the chunk, reads lua_getn of its result and pops it; the load and pcall results are not
  // checked, so a bad chunk shows up only as a wrong count.
  auto getn = [&](const char* code) {
    luaL_loadbuffer(L, code, std::strlen(code), "=t");
    lua_pcall(L, 0, 1, 0);
    int n = lua_getn(L, -1);
    lua_pop(L, 1);
    return n;
  };
  // n = 3 wins even though ten array items are present.
  EXPECT_EQ(getn("return {1,2,3,4,5,6,7,8,9,10; n = 3}"), 3);
  // The hole between 4 and 9 does not stop the count; the greatest key, 9, is used.
  EXPECT_EQ(getn("local t = {1,2,3,4} t[9] = 1 return t"), 9);
  EXPECT_EQ(getn("return {}"), 0);
  EXPECT_EQ(getn("return {1, 2, nil}"), 2);
  // The negative key is ignored and 2.5 counts as 2, so fractional keys are truncated.
  EXPECT_EQ(getn("return {[-5] = 1, [2.5] = 1}"), 2);
  EXPECT_EQ(getn("return {[1e300] = 1}"), 2147483647) << "huge keys saturate";
  EXPECT_EQ(getn("return {n = 0/0}"), 0) << "NaN gives 0";
  // A huge negative n saturates at the lowest int instead of wrapping.
  EXPECT_EQ(getn("return {n = -1e300}"), -2147483647 - 1);
  // A non-number n is ignored and the count falls back to the keys, here 2.
  EXPECT_EQ(getn("return {n = 'x', 1, 2}"), 2);
  // A key that was set to nil no longer counts, giving 0.
  EXPECT_EQ(getn("local t = {[3] = 1} t[3] = nil return t"), 0);
}

// Drives one thread through a yield, a runtime error and a further resume, checking lua_isyielded
// and lua_diedinerror at each stage.
TEST(DialectApi, CoroutineQueries) {
  LibState s;
  lua_State* L = s.get();
  lua_State* co = lua_newthread(L);
  EXPECT_FALSE(lua_isyielded(co));
  // 32 is the exact length of the chunk text: 18 for the yield call, 1 for the space and 13 for
  // the error call.
  luaL_loadbuffer(co, "coroutine.yield(1) error('boom')", 32, "=co");
  EXPECT_EQ(lua_resume(co, 0), 0);
  EXPECT_TRUE(lua_isyielded(co));
  EXPECT_FALSE(lua_diedinerror(co));
  // The yielded value is cleared so that the next resume starts with no arguments.
  lua_settop(co, 0);
  EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
  EXPECT_FALSE(lua_isyielded(co));
  EXPECT_TRUE(lua_diedinerror(co));
  lua_settop(co, 0);
  // After dying in error the thread cannot run again; lua_resume reports a run error and leaves a
  // message on the stack instead.
  EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(co, -1), "cannot resume dead coroutine");
  // error({}) raises a value that is not a string; the thread still ends dead and a second resume
  // returns false.
  EXPECT_EQ(s.Run("local co = coroutine.create(function() error({}) end) coroutine.resume(co) "
                  "return coroutine.status(co) .. tostring(coroutine.resume(co))"),
            "deadfalse");
}

// Dumps a chunk with a wide constant and an empty one, then finds the constant's exact bytes. It
// reloads and redumps the chunk and checks that the values and interning survive the round trip.
TEST(DialectApi, DumpIgnoresTheWriterResultAndKeepsWideConstants) {
  LibState s;
  lua_State* L = s.get();
  const char* code = "local w = L\"wide\\x1234\" return w, L\"\"";
  ASSERT_EQ(luaL_loadbuffer(L, code, std::strlen(code), "=c"), 0);
  std::string first = DumpTop(L);
  // the wide constant: tag 9, a size_t count with the terminator, units in machine order
  std::string tagged("\x09", 1);
  // 'wide' is four units and \x1234 is one more, so 5 units plus the terminator give 6.
  size_t count = 6;
  tagged.append(reinterpret_cast<const char*>(&count), sizeof count);
  const uint16_t units[] = {'w', 'i', 'd', 'e', 0x1234, 0};
  tagged.append(reinterpret_cast<const char*>(units), sizeof units);
  EXPECT_NE(first.find(tagged), std::string::npos);
  lua_settop(L, 0);
  ASSERT_EQ(luaL_loadbuffer(L, first.data(), first.size(), "=c"), 0) << lua_tostring(L, -1);
  std::string second = DumpTop(L);
  EXPECT_EQ(first, second) << "byte-identical on a second dump";
  ASSERT_EQ(lua_pcall(L, 0, 2, 0), 0);
  ASSERT_EQ(lua_type(L, 1), LUA_TWSTRING);
  EXPECT_EQ(lua_wstrlen(L, 1), 5u);
  EXPECT_EQ(lua_towstring(L, 1)[4], 0x1234);
  EXPECT_EQ(lua_wstrlen(L, 2), 0u);
  // The first five units, without the terminator, rebuild the constant; rawequal shows it is the
  // same interned object as the loaded one.
  lua_pushlwstring(L, reinterpret_cast<const lua_WChar*>(units), 5);
  EXPECT_TRUE(lua_rawequal(L, 1, -1));
  lua_settop(L, 0);
  lua_pushnumber(L, 1);
  std::string none;
  EXPECT_EQ(lua_dump(L, AppendBytes, &none), 0) << "only script functions dump";
}

// Corrupts a dumped chunk in two ways, an unknown constant tag and shifted operation numbers. Each
// load must fail with LUA_ERRSYNTAX and its own message.
TEST(DialectApi, BadConstantsAndTheStockNumbering) {
  LibState s;
  lua_State* L = s.get();
  // \x0102 gives one wide unit, so the constant's count is 2, the unit plus the terminator.
  const char* code = "return L\"\\x0102\"";
  ASSERT_EQ(luaL_loadbuffer(L, code, std::strlen(code), "=c"), 0);
  std::string chunk = DumpTop(L);
  lua_settop(L, 0);
  // The pattern is tag 9 followed by the count 2 as eight little-endian bytes, matching a 64-bit
  // little-endian size_t.
  size_t tag = chunk.find(std::string("\x09\x02\0\0\0\0\0\0\0", 9));
  ASSERT_NE(tag, std::string::npos);
  std::string bad = chunk;
  // Only the tag byte changes, to 7, and the loader names that number in its error.
  bad[tag] = 7;
  ASSERT_EQ(luaL_loadbuffer(L, bad.data(), bad.size(), "=c"), LUA_ERRSYNTAX);
  EXPECT_STREQ(lua_tostring(L, -1), "bad constant type (7) in c");
  lua_settop(L, 0);
  // a chunk made for the stock numbering (operations from 20 on four lower) fails to load
  std::string stock = chunk;
  size_t ncode = 0;  // the main function's code ends the chunk, after its instruction count
  // Walks back from the end: if the code is n instructions long, the 4 bytes before it hold n. The
  // first n below 16 that matches gives the offset of that count.
  for (uint32_t n = 1; n < 16 && ncode == 0; n++) {
    uint32_t count;
    std::memcpy(&count, &stock[stock.size() - 4 * n - 4], 4);
    if (count == n) ncode = stock.size() - 4 * n - 4;
  }
  ASSERT_NE(ncode, 0u);
  // Skips the count and rewrites each 4-byte instruction in place. For example, a low-six-bit
  // value of 24 becomes 20, and values under 20 are left as they are.
  for (size_t at = ncode + 4; at < stock.size(); at += 4) {
    uint32_t ins;
    std::memcpy(&ins, &stock[at], 4);
    if ((ins & 0x3F) >= 20) ins -= 4;
    std::memcpy(&stock[at], &ins, 4);
  }
  ASSERT_EQ(luaL_loadbuffer(L, stock.data(), stock.size(), "=c"), LUA_ERRSYNTAX);
  EXPECT_STREQ(lua_tostring(L, -1), "bad code in c");
  lua_settop(L, 0);
}

// Switches LC_NUMERIC to a comma-decimal locale if one is installed, then checks that converting
// numbers to text and text to numbers still uses a dot.
TEST(DialectApi, NumbersBecomeTextInTheCLocaleWhateverTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  std::string saved = old ? old : "C";
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  LibState s;
  lua_State* L = s.get();
  lua_pushnumber(L, 2.5);
  EXPECT_STREQ(lua_tostring(L, -1), "2.5");
  EXPECT_EQ(s.Run("return 1.5 + '0.25'"), "1.75");
  // The locale is restored before a possible skip, so later tests run in the original locale
  // either way.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!switched) GTEST_SKIP() << "no comma locale installed; only the C locale was checked";
}

// Each value's text must equal printf's %.14g, including negative zero and the infinity from 1e300
// squared. For example, 1e15 needs 16 digits and so comes out as 1e+15.
TEST(DialectApi, NumberTextMatchesTheUsualFormat) {
  LibState s;
  lua_State* L = s.get();
  const double values[] = {0, -0.0, 1, -1, 0.1, 1e15, 1e16, 123456789012345, 1e100, 1.5e-7, 3.14159265358979, 1e300 * 1e300};
  for (double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.14g", v);
    lua_pushnumber(L, v);
    EXPECT_STREQ(lua_tostring(L, -1), expected);
    lua_pop(L, 1);
  }
}

// Opens a state with a counting allocator and runs code that makes a hundred tables and strings.
// Then checks that lua_close releases every block through the same hook.
TEST(DialectApi, AllocationHookSeesEveryBlock) {
  vmtest::AllocCount count;
  lua_State* L = lua_openwith(vmtest::CountingAlloc, &count, nullptr);
  ASSERT_NE(L, nullptr);
  luaopen_base(L);
  const char* code = "local t = {} for i = 1, 100 do t[i] = {tostring(i)} end return t";
  ASSERT_EQ(luaL_loadbuffer(L, code, std::strlen(code), "=a"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  // A hundred tables plus their strings need more than 100 calls to the allocator.
  EXPECT_GT(count.calls, 100u);
  EXPECT_GT(count.liveBlocks, 0u);
  lua_close(L);
  EXPECT_EQ(count.liveBlocks, 0u) << "every block is freed through the hook";
}

// Each EXPECT_EXIT runs its block in a child process. An error outside any protected call runs the
// panic hook first, then the fatal hook, whose exit code 3 is what the first check sees.
TEST(DialectApiDeathTest, UnprotectedErrorCallsPanicThenFatal) {
  EXPECT_EXIT(
      {
        lua_State* L = lua_openwith(nullptr, nullptr, [](lua_State*) {
          std::fputs("fatal hook\n", stderr);
          std::exit(3);
        });
        lua_atpanic(L, [](lua_State*) {
          std::fputs("panic hook\n", stderr);
          // The panic hook returns, so control passes on to the fatal hook given to lua_openwith.
          return 0;
        });
        lua_pushstring(L, "x");
        lua_error(L);
      },
      testing::ExitedWithCode(3), "panic hook\nfatal hook");
  // With no hooks, the default handling puts the error value in its message and exits with code 1.
  EXPECT_EXIT(
      {
        lua_State* L = lua_open();
        lua_pushstring(L, "x");
        lua_error(L);
      },
      testing::ExitedWithCode(1), "A Lua error outside any protected call ends the program: x");
}

}  // namespace

namespace {

// Holds a file's text in memory, with the position where the next ReadMemory starts.
struct MemoryFile {
  std::string text;
  size_t pos = 0;
};

// The only MemoryFile that OpenMemory hands out; the test points it at its local file and clears
// it at the end.
MemoryFile* g_file_source = nullptr;

// Opens only the name virtual.lua and rewinds it on every open; any other name gives nullptr,
// which the loader reports as a file it cannot open.
void* OpenMemory(const char* name) {
  if (std::string(name) != "virtual.lua") return nullptr;
  g_file_source->pos = 0;
  return g_file_source;
}
// Copies up to size bytes from the current position and moves forward; once pos reaches the end it
// returns 0, which ends the read.
size_t ReadMemory(void* f, void* buf, size_t size) {
  auto* m = static_cast<MemoryFile*>(f);
  size_t n = std::min(size, m->text.size() - m->pos);
  std::memcpy(buf, m->text.data() + m->pos, n);
  m->pos += n;
  return n;
}
// Nothing to release, because the test owns the MemoryFile.
void CloseMemory(void*) {}

// Routes luaL_loadfile and dofile through the three callbacks. Checks that a leading # line is
// skipped, that a refused open gives LUA_ERRFILE with its message, and that clearing the functions
// goes back to the C library's files.
TEST(DialectApi, FileLoaderReadsThroughTheHostsFileFunctions) {
  static const luaL_FileFuncs funcs = {OpenMemory, ReadMemory, CloseMemory};
  MemoryFile file;
  // The first line starts with #, which the loader skips, so the chunk proper begins at return.
  file.text = "#!shell line\nreturn 'from ' .. 'memory', L\"w\"";
  g_file_source = &file;
  LibState s;
  lua_State* L = s.get();
  luaL_setfilefuncs(L, &funcs);
  ASSERT_EQ(luaL_loadfile(L, "virtual.lua"), 0) << lua_tostring(L, -1);
  ASSERT_EQ(lua_pcall(L, 0, 2, 0), 0);
  EXPECT_STREQ(lua_tostring(L, 1), "from memory");
  EXPECT_EQ(lua_type(L, 2), LUA_TWSTRING);
  lua_settop(L, 0);
  EXPECT_EQ(luaL_loadfile(L, "missing.lua"), LUA_ERRFILE);
  EXPECT_STREQ(lua_tostring(L, -1), "cannot open missing.lua");
  lua_settop(L, 0);
  EXPECT_EQ(s.Run("return dofile('virtual.lua')"), "from memory");
  luaL_setfilefuncs(L, nullptr);
  EXPECT_EQ(luaL_loadfile(L, "virtual.lua"), LUA_ERRFILE) << "back to the C library's files";
  g_file_source = nullptr;
}

}  // namespace
