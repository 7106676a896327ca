// Lua window layouts: windows created by type name from layout files, the coroutine that waits
// for messages, dialogs, and the layout vocabulary of the built-in library.

#include "common/log_capture.h"
#include "core/files/file.h"
#include "core/script/message.h"
#include "core/strings/string_table.h"
#include "core/time/time_source.h"
#include "ui/script/window_functions.h"
#include "ui/script/window_script.h"
#include "ui/support/ui_test_support.h"
#include "ui/widgets/button.h"
#include "ui/widgets/text.h"
#include "ui/widgets/widget_services.h"
#include "ui/window/dialog.h"
#include "ui/window/message_types.h"

#include <unistd.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

// Fixture for the window-script tests. SetUp moves into the test data folder and reads its
// "assets" through the file layer. It installs a probe screen as the bottom modal and attaches a
// fresh TWindowScript. It also loads a one-row string table and records browser requests instead
// of opening them. TearDown undoes these in reverse order and returns to the saved directory last.
class ScriptTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The working directory is saved first so TearDown can restore it; a failed ASSERT here
        // ends SetUp and fails the test.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        mCwd = cwd;
        // The change of directory must come before the resource scan, because "assets" below and
        // the paths given to loadfile are relative to it.
        ASSERT_EQ(chdir((std::string(TV_TEST_SOURCE_DIR) + "/tests/ui/script/data").c_str()), 0);
        // Layouts are read through the file layer, from the data folder's "assets".
        TFile::mResourceDir = str();
        TFile::ScanFolderForResources("assets", "");
        // The screen is the lowest modal window; tests compare GetTopModalWindow with it to show
        // that every modal they opened has gone.
        screen = InstallScreen();
        // Every Lua helper below (Lua, Global, Animate) works on this script's state.
        script = new TWindowScript;
        wm->AttachWindowScript(script);
        // One row mapping the key "title" to "Main Menu": shown by the menu layout while lookup is
        // on, and read by GetString('title').
        const std::string sheet = "<Row><Cell><Data>title</Data></Cell><Cell><Data>Main Menu</Data></Cell></Row>";
        ASSERT_TRUE(strings.MergeStringData(sheet.data(), sheet.size()));
        SetWidgetStringTable(&strings);
        // The opener records each URL and reports success, so a link button's click can be checked
        // without a browser.
        TDialog::SetBrowserOpener([this](const char* url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The opener's lambda captures this fixture and the widget table points at its member, so
        // both are cleared before the fixture is gone.
        TDialog::SetBrowserOpener(nullptr);
        SetWidgetStringTable(nullptr);
        TFile::ShutDownFileSystem();
        UiTest::TearDown();
        ASSERT_EQ(chdir(mCwd.c_str()), 0);
    }
    // Runs a chunk through the script; a nonzero result fails the test and prints the code that
    // failed.
    void Lua(const char* code) { ASSERT_EQ(script->DoLuaString(code, -1, 0), 0) << code; }
    // Reads a global by raw lookup in the globals table, bypassing metamethods, and renders it as
    // text. Nil gives "nil" and booleans give "true" or "false". Strings and numbers come through
    // lua_tostring (200 gives "200"), and anything else, such as a table, gives "?". The single
    // pushed value is popped before returning, so the stack is left as found.
    std::string Global(const char* name)
    {
        lua_State* L = script->GetState();
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        const char* text = lua_tostring(L, -1);
        std::string value = lua_isnil(L, -1)       ? "nil"
                            : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                            : text                 ? text
                                                   : "?";
        lua_pop(L, 1);
        return value;
    }
    // Searches below the screen with the largest unsigned depth, where other calls pass 1 to look
    // at direct children only.
    TWindow* Find(const char* name) { return screen->GetChildWindow(name, unsigned(-1)); }
    void Idle()
    {
        // The fixture clock moves 20 before each idle event, so timed waits and the click stream's
        // gap see time pass.
        now += 20;
        Send(TEvent::kIdle);
    }
    // Clicks 2 pixels in from the window's top-left corner in screen coordinates, so even a small
    // button is hit.
    void Click(TWindow* window)
    {
        TRect r;
        window->GetWindowRect(&r);
        // A move first, as a real pointer makes: the window left before hears it. A calm
        // click: one of the stream of the click before would be meant for what that showed.
        Send(TEvent::kMouseMove, r.left + 2, r.top + 2);
        // The clock moves by the stream gap between the move and the press, as the comment above
        // requires.
        now += TWindowManager::kStreamGapMs;
        Send(TEvent::kMouseDown, r.left + 2, r.top + 2);
        Send(TEvent::kMouseUp, r.left + 2, r.top + 2);
    }

    TProbeModal* screen = nullptr;
    TWindowScript* script = nullptr;
    TStringTable strings;
    // URLs handed to the browser opener, in order.
    std::vector<std::string> opened;
    std::string mCwd;
};

TEST_F(ScriptTest, LayoutFileBuildsTheWindowTreeByTypeName)
{
    // Lookup is turned on before the layout is read, so the caption's "title" is shown as "Main
    // Menu"; the next test shows the same label with lookup off.
    wm->EnableStringTable(true);
    Lua("gId = PushModal('menu'); ReadFile('layouts/menu.lua')");
    TModalWindow* menu = wm->GetTopModalWindow();
    ASSERT_NE(menu, screen);
    EXPECT_EQ(menu->GetName(), str("menu"));
    // PushModal gives Lua the modal's id as text, eight characters long, the same text
    // WindowIdText makes from the window's id.
    EXPECT_EQ(Global("gId"), std::string(WindowIdText(menu->GetId()).c_str()));
    EXPECT_EQ(Global("gId").size(), 8u);

    // Depth 1 finds only direct children: "a" is a child of the menu, and "b" and "caption" are
    // children of "a".
    TWindow* a = menu->GetChildWindow("a", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetTypeName(), "TWindow");
    EXPECT_EQ(a->GetRect(), TRect(10, 20, 310, 220));
    auto* b = GetCast<TButton>(a->GetChildWindow("b", 1));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(b->GetLabel(), str("Play"));
    auto* caption = GetCast<TText>(a->GetChildWindow("caption", 1));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), str("Main Menu"));
    EXPECT_EQ(GetCast<TText>(a->GetChildWindow("number", 1))->GetText(), str("3.5"));
    // Building is over: the modal window is current again.
    EXPECT_EQ(script->GetCurrentWindow(), menu);
    EXPECT_EQ(script->GetWindowStackDepth(), 1u);
    EXPECT_EQ(Global("gDialogWidth"), "200");

    // GetLabel answers with a message rather than nil: "zz" does not exist, and "a" is a plain
    // TWindow, neither text nor button.
    Lua("gLabel = GetLabel('b'); gMissing = GetLabel('zz'); gWrong = GetLabel('a')");
    EXPECT_EQ(Global("gLabel"), "Play");
    EXPECT_EQ(Global("gMissing"), "zz_is_not_found");
    EXPECT_EQ(Global("gWrong"), "a_is_not_a_TText_window_or_TButton");

    // Popping by the id PushModal returned removes the menu and leaves the screen on top.
    Lua("DoPopModal(gId)");
    EXPECT_EQ(wm->GetTopModalWindow(), screen);
}

TEST_F(ScriptTest, LabelsAreShownAsWrittenWhileLookupIsOff)
{
    Lua("PushModal('menu'); ReadFile('layouts/menu.lua')");
    EXPECT_EQ(GetCast<TText>(Find("caption"))->GetText(), str("title"));
}

// A screen file that makes no window (no bytes, or comments only) would be a blank screen that
// answers nothing: it is refused as one that does not open, and the screen opened for it goes.
// A script's own loadfile still takes the file.
TEST_F(ScriptTest, AScreenThatMakesNoWindowIsRefusedAndItsScreenGoes)
{
    // An empty file, a comments-only file, and the same file through DisplayDialog's table form
    // each give nil to Lua and open nothing.
    for (const char* show : {"DoModal('layouts/empty.lua')", "DoModal('layouts/blank.lua')",
                             "DisplayDialog{'layouts/blank.lua'}"}) {
        SCOPED_TRACE(show);
        // A fresh capture for each case, so one case's log line cannot satisfy the next.
        TLogCapture log;
        Lua((std::string("gGot = ") + show).c_str());
        EXPECT_EQ(wm->GetTopModalWindow(), screen);
        EXPECT_EQ(Global("gGot"), "nil");
        EXPECT_NE(log.Text().find(" makes no window"), std::string::npos) << log.Text();
    }
    // loadfile reads from the working directory, hence the "assets/" prefix that the layout paths
    // above leave out; it compiles even the empty file to a function.
    Lua("gGot = type(loadfile('assets/layouts/empty.lua'))");
    EXPECT_EQ(Global("gGot"), "function");
}

TEST_F(ScriptTest, UnknownTypeCreatesNothingAndItsChildrenLandInTheCurrentWindow)
{
    // The unknown type's table renames the modal to "g", so a search for "g" returns the modal
    // itself, and "orphan" becomes its direct child.
    Lua("PushModal('odd'); ReadFile('layouts/unknown.lua')");
    TModalWindow* top = wm->GetTopModalWindow();
    // The table's name renames the current window; no window of that type exists.
    EXPECT_EQ(top->GetName(), str("g"));
    EXPECT_EQ(top->GetChildWindow("g", unsigned(-1)), top);
    TWindow* orphan = top->GetChildWindow("orphan", unsigned(-1));
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->GetParent(), top);
}

TEST_F(ScriptTest, DoModalReturnsTheValueSetOnClose)
{
    // A chunk that returns a function starts it as the interface coroutine; DoModal suspends it
    // until the dialog closes. The button that closed it, "ok", becomes the result, after a click
    // and two idle passes.
    Lua("return function() gResult = DoModal('layouts/dialog.lua'); gDone = true end");
    ASSERT_TRUE(script->IsWaitingForMessage());
    TWindow* ok = Find("ok");
    ASSERT_NE(ok, nullptr);
    Click(ok);
    Idle();
    Idle();
    EXPECT_EQ(Global("gDone"), "true");
    EXPECT_EQ(Global("gResult"), "ok");
    EXPECT_EQ(Global("gReturnValue"), "nil");
    EXPECT_EQ(wm->GetTopModalWindow(), screen);
}

// Buttons whose pictures are missing take the size of their label's text and a frame whose
// picture is missing the size of what it holds, so the player can still answer; a button given
// a size keeps it.
TEST_F(ScriptTest, ADialogWithoutItsPicturesStillOffersItsButtons)
{
    // "yes" has the longer label, so its button must be wider; the upper bounds show neither
    // button was stretched to fill the frame.
    const struct
    {
        const char* name;
        int minWidth;  // the label's text is at least this wide
    } cases[] = {{"yes", 60}, {"no", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass opens the dialog anew; the pass before closed it, as the last check of the
        // loop shows.
        Lua("return function() gResult = DoModal('layouts/pictureless.lua') end");
        auto* button = GetCast<TButton>(Find(c.name));
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->GetWindowWidth(), c.minWidth);
        EXPECT_LT(button->GetWindowWidth(), 200);
        EXPECT_GE(button->GetWindowHeight(), 10);
        EXPECT_LT(button->GetWindowHeight(), 50);
        // The text lies inside the button.
        auto* label = GetCast<TText>(button->GetChildWindow("label", 1));
        ASSERT_NE(label, nullptr);
        // Text bounds are relative to the label; adding the label's origin puts them in button
        // coordinates, and each edge must lie within the button.
        TRect text;
        label->GetTextBounds(&text);
        const TRect& at = label->GetRect();
        EXPECT_GE(at.left + text.left, 0);
        EXPECT_GE(at.top + text.top, 0);
        EXPECT_LE(at.left + text.right, button->GetWindowWidth());
        EXPECT_LE(at.top + text.bottom, button->GetWindowHeight());
        // The sized button keeps its rect, 300 to 350 across. The frame is therefore at least 350
        // wide, and its height ends at the bottom of the buttons it holds.
        EXPECT_EQ(Find("sized")->GetRect(), TRect(300, 10, 350, 30));
        TWindow* frame = Find("frame");
        EXPECT_GE(frame->GetWindowWidth(), 350);
        EXPECT_EQ(frame->GetWindowHeight(), button->GetRect().bottom);
        // Centred with the size it took.
        EXPECT_EQ(frame->GetRect().left, (screen->GetWindowWidth() - frame->GetWindowWidth()) / 2);
        Idle();  // seen before it is answered
        Click(button);
        Idle();
        Idle();
        EXPECT_EQ(Global("gResult"), c.name);
        EXPECT_EQ(wm->GetTopModalWindow(), screen);
    }
}

// The command replaces the button's own action; with SetClose(false) the click does not close the
// dialog. Only CloseWindow('chosen') does, and its argument becomes DoModal's result.
TEST_F(ScriptTest, ModalReturnAndCloseWindowFromACommand)
{
    Lua("return function() gResult = DoModal('layouts/dialog.lua') end");
    Lua("SetCommand('ok', function() CloseWindow('chosen') end)");
    auto* ok = GetCast<TButton>(Find("ok"));
    ASSERT_NE(ok, nullptr);
    ok->SetClose(false);
    Click(ok);
    Idle();
    Idle();
    EXPECT_EQ(Global("gResult"), "chosen");
}

// Both messages arrive before any coroutine waits, so they stay queued; each WaitForMessage then
// takes the newest first.
TEST_F(ScriptTest, MessagesQueuedWithoutACoroutineComeBackNewestFirst)
{
    wm->OnScriptMessage(new TMessage(kGeneric, "first", nullptr), nullptr);
    wm->OnScriptMessage(new TMessage(kGeneric, "second", nullptr), nullptr);
    Lua("return function() gA = WaitForMessage().name; gB = WaitForMessage().name end");
    EXPECT_EQ(Global("gA"), "second");
    EXPECT_EQ(Global("gB"), "first");
}

// A plain Yield is a suspension without a wait, so the arriving message is queued. Animate resumes
// the coroutine past Yield, and WaitForMessage takes the queued message.
TEST_F(ScriptTest, MessageArrivingDuringAPlainYieldIsQueuedNotLost)
{
    Lua("return function() Yield(); gGot = WaitForMessage().name end");
    ASSERT_TRUE(script->IsSuspended());
    EXPECT_FALSE(script->IsWaitingForMessage());
    wm->OnScriptMessage(new TMessage(kGeneric, "kept", nullptr), nullptr);
    EXPECT_EQ(Global("gGot"), "nil");
    script->Animate();
    EXPECT_EQ(Global("gGot"), "kept");
}

TEST_F(ScriptTest, WaitingCoroutineGetsMessageAndCommand)
{
    // The first WaitForMessage returns nil because it is woken by the command below rather than by
    // a message; the loop then records each later message's name and type.
    Lua("return function() local m = WaitForMessage(); gNoMessage = m == nil;"
        " while true do m = WaitForMessage(); if m then gName = m.name; gType = m.type end end end");
    // Code run while the coroutine waits runs inside it, as a command without a message.
    script->DoLuaString("gCommandRan = 1", -1, 0);
    EXPECT_EQ(Global("gCommandRan"), "1");
    EXPECT_EQ(Global("gNoMessage"), "true");
    EXPECT_TRUE(script->IsWaitingForMessage());

    // The button is adopted by the top modal, here the screen, so SetCommand can find it by name.
    auto* command = new TButton;
    command->SetName("cmd");
    wm->GetTopModalWindow()->AdoptChild(command, true);
    Lua("SetCommand('cmd', function() gCommandName = GetButtonName() end)");
    // DoCommand returns false; the command runs at once inside the waiting coroutine as a message
    // of type 8 named "LuaAction:" plus the button's name.
    EXPECT_FALSE(command->DoCommand());
    // The command ran inside the coroutine with a command-only message.
    EXPECT_EQ(Global("gCommandName"), "cmd");
    EXPECT_EQ(Global("gType"), "8");
    EXPECT_EQ(Global("gName"), "LuaAction:cmd");
    // The press message is still queued for the next dispatch.
    ASSERT_EQ(wm->GetMessageQueue().size(), 1u);
    EXPECT_EQ(wm->GetMessageQueue().front()->GetType(), kButtonPress);
}

TEST_F(ScriptTest, TimedWaitWakesWithoutAMessage)
{
    // A wait with a 50 delay wakes on the next Animate without a message, and gives nil.
    Lua("return function() gFirst = WaitForMessage(50); gWoke = true end");
    EXPECT_EQ(Global("gWoke"), "nil");
    script->Animate();
    EXPECT_EQ(Global("gWoke"), "true");
    EXPECT_EQ(Global("gFirst"), "nil");
}

TEST_F(ScriptTest, AWaitInAScriptsOwnCoroutineYieldsToItsResumerAsAWait)
{
    // Not a driver of the interface: the wait is the script's, its delay the script task's. The
    // clock stands still meanwhile, so the delay reads as it was set.
    SetTimeSource([] { return 5000u; });
    Lua("gYieldResult = 'kept'\n"
        "local t = coroutine.create(function() WaitForMessage(70) end)\n"
        "gResumed, gGave = coroutine.resume(t)\n"
        "gStatus = coroutine.status(t)");
    EXPECT_EQ(Global("gResumed"), "true");
    EXPECT_EQ(Global("gGave"), "kept");
    EXPECT_EQ(Global("gStatus"), "suspended");
    // A negative value is time left: with the clock held at 5000, the delay of 70 reads back
    // exactly.
    EXPECT_EQ(script->GetTimeUntilReady(), -70);  // due in 70 ms
    // Restores the real clock; EXPECT failures above do not return early, so this always runs.
    SetTimeSource(nullptr);
}

TEST_F(ScriptTest, DialogWaitsForItsCloseMessageAndShowsTextsAsWritten)
{
    // The dialog reads its texts from gDialogTable. The button whose name starts with "http="
    // opens what follows through the browser opener and leaves the dialog open; "ok" closes it.
    const char* ok = "MakeDialog{ Window{ name = 'dlg', w = 300, h = 100,"
                     " Text{ name = 'body', label = gDialogTable.body, w = 300, h = 40 },"
                     " Text{ name = 'title', label = gDialogTable.title, y = 40, w = 300, h = 20 },"
                     " Button{ name = 'ok', y = 60, w = 80, h = 30, close = true },"
                     " Button{ name = 'http=https://example.org/help', x = 100, y = 60, w = 80, h = 30 } } }";
    TFile::AddMemoryFile("scripts/ok.lua", ok, static_cast<unsigned>(std::strlen(ok)));
    Lua("gSeen = {}; return function() while true do local m = WaitForMessage();"
        " if m then table.insert(gSeen, m.type) end end end");

    // The body holds Lua bracket, comment and quote characters; it must show unchanged and gPwned
    // must stay nil, so the text reached Lua as a value and was not run.
    const str body = "Error ]] ; gPwned = 1 ; --[[ \"quoted\"";
    TDialog* dialog = wm->DisplayDialog("scripts/ok.lua", body, "Oops", "error");
    ASSERT_EQ(wm->GetTopModalWindow(), dialog);
    EXPECT_EQ(dialog->GetName(), str("error"));
    EXPECT_EQ(Global("gPwned"), "nil");
    auto* shown = GetCast<TText>(dialog->GetChildWindow("body", unsigned(-1)));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetText(), body);
    EXPECT_EQ(GetCast<TText>(dialog->GetChildWindow("title", unsigned(-1)))->GetText(), str("Oops"));

    // The link click calls the opener once with the part of the name after "http=", and the dialog
    // stays on top.
    Click(dialog->GetChildWindow("http=https://example.org/help", unsigned(-1)));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/help");
    EXPECT_EQ(wm->GetTopModalWindow(), dialog);
    // The dialog's wait is still running inside the main coroutine.
    Lua("gCount = table.getn(gSeen)");
    EXPECT_EQ(Global("gCount"), "0");

    // Once "ok" closes the dialog, the interface loop resumes and the last message it records has
    // type 8.
    Click(dialog->GetChildWindow("ok", unsigned(-1)));
    Idle();
    Idle();
    EXPECT_EQ(wm->GetTopModalWindow(), screen);
    ASSERT_EQ(script->DoLuaString("gCount = table.getn(gSeen); gLast = gSeen[gCount]", -1, 0), 0);
    EXPECT_EQ(Global("gLast"), "8");
}

TEST_F(ScriptTest, ADialogWhoseScriptDoesNotRunClosesAndLeavesTheInputBelow)
{
    // A script that builds a window and then fails, and one holding only blank lines and a
    // comment.
    const char* broken = "MakeDialog{ Window{ name = 'half', w = 10, h = 10 } }\nerror('half way')";
    TFile::AddMemoryFile("scripts/broken.lua", broken, static_cast<unsigned>(std::strlen(broken)));
    const char* blank = "\n  \n-- nothing here\n";
    TFile::AddMemoryFile("scripts/blank.lua", blank, static_cast<unsigned>(std::strlen(blank)));
    const struct
    {
        const char* file;
        const char* told;
    } cases[] = {
        {"scripts/missing.lua", "did not run"},
        {"scripts/broken.lua", "did not run"},
        {"scripts/blank.lua", "made no window"},
    };
    // Each case, a missing file included, closes its dialog, logs why with the file's name, and
    // leaves the screen on top.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TLogCapture log;
        wm->DisplayDialog(c.file, "#Something failed", "#Where", "");
        Idle();
        Idle();
        EXPECT_EQ(wm->GetTopModalWindow(), screen);
        EXPECT_NE(log.Text().find(std::string("Dialog '") + c.file + "' " + c.told + "; it is closed"),
                  std::string::npos)
            << log.Text();
    }
}

TEST_F(ScriptTest, DisplayDialogWithoutAScriptDoesNothing)
{
    // An empty table and one whose script name is empty both return nil and open nothing.
    Lua("gR = DisplayDialog({}); gR2 = DisplayDialog({ '' })");
    EXPECT_EQ(Global("gR"), "nil");
    EXPECT_EQ(Global("gR2"), "nil");
    EXPECT_EQ(wm->GetTopModalWindow(), screen);
}

TEST_F(ScriptTest, ButtonNameReachesACommandAsAValueNeverAsCode)
{
    // The interface loops on WaitForMessage, so the command below runs inside it.
    Lua("PushModal('m'); return function() while true do WaitForMessage() end end");
    auto* button = new TButton;
    // A name made of Lua bracket and comment characters, 20 by 20, on the top modal.
    button->SetName("x]]; gPwned = 1; --[[");
    button->SetWindowSize(20, 20);
    wm->GetTopModalWindow()->AdoptChild(button, true);
    Lua("SetCommand('x]]; gPwned = 1; --[[', function() gName = GetButtonName() end)");
    // GetButtonName hands back the name exactly, and gPwned stays nil, so the name was passed as a
    // value.
    EXPECT_FALSE(button->DoCommand());
    EXPECT_EQ(Global("gName"), "x]]; gPwned = 1; --[[");
    EXPECT_EQ(Global("gPwned"), "nil");
}

TEST_F(ScriptTest, LabelAndHotKeyHelpers)
{
    // StripKeyFromLabel drops "&" and gives "@" plus the following letter in upper case. A
    // trailing "&" is dropped with no key, and a label without one is kept with an empty key.
    // TagHotKey underlines the first letter matching an "@" key regardless of case, and leaves the
    // label as it is for a key without "@" or an empty key.
    str stripped, key;
    StripKeyFromLabel("&Quit", &stripped, &key);
    EXPECT_EQ(stripped, str("Quit"));
    EXPECT_EQ(key, str("@Q"));
    StripKeyFromLabel("Save&", &stripped, &key);
    EXPECT_EQ(stripped, str("Save"));
    EXPECT_EQ(key, str());
    StripKeyFromLabel("Plain", &stripped, &key);
    EXPECT_EQ(stripped, str("Plain"));
    EXPECT_EQ(key, str());
    EXPECT_EQ(TagHotKey("@q", "Quit"), str("<u>Q</u>uit"));
    EXPECT_EQ(TagHotKey("x", "Quit"), str("Quit"));
    EXPECT_EQ(TagHotKey("", "Quit"), str("Quit"));

    // From Lua the helper returns both values. GetString gives the text after "#" for a key with
    // no entry, and the table's text for "title".
    Lua("gS, gK = StripKeyFromLabel('&Quit'); gHello = GetString('#Hello'); gTitle = GetString('title')");
    EXPECT_EQ(Global("gS"), "Quit");
    EXPECT_EQ(Global("gK"), "@Q");
    EXPECT_EQ(Global("gHello"), "Hello");
    EXPECT_EQ(Global("gTitle"), "Main Menu");
}

TEST_F(ScriptTest, WindowFunctionsByName)
{
    Lua("PushModal('menu'); ReadFile('layouts/menu.lua')");
    // EnableWindow returns whether the named window was found; disabling "b" clears its enabled
    // flag.
    Lua("gEnabled = EnableWindow('b', false); gNone = EnableWindow('nothing', true)");
    EXPECT_EQ(Global("gEnabled"), "true");
    EXPECT_EQ(Global("gNone"), "false");
    EXPECT_FALSE(Find("b")->GetFlags() & TWindow::kEnabled);

    Lua("SetLabel('caption', 'Changed'); SetPosition('a', kCenter, -50)");
    EXPECT_EQ(GetCast<TText>(Find("caption"))->GetText(), str("Changed"));
    // 300 wide in 640: centred at 170; 200 high, 50 from the bottom of 480: 430.
    EXPECT_EQ(Find("a")->GetRect().left, 170);
    EXPECT_EQ(Find("a")->GetRect().top, 430);

    Lua("SetButtonToggleState('b', true); gOn = GetButtonToggleState('b')");
    EXPECT_EQ(Global("gOn"), "true");
    // The depth counts the screen and the menu pushed on it.
    Lua("gDepth = GetWindowDepth()");
    EXPECT_EQ(Global("gDepth"), "2");

    // The key is stored with its letter upper-cased, mapped to the button's name.
    Lua("RegisterHotkey('ctrl-p', 'b')");
    EXPECT_EQ(wm->GetTopModalWindow()->GetHotkeys().at("ctrl-P"), str("b"));

    // The children go only after the next idle pass, hence the Idle before the check.
    Lua("ClearModalChildren()");
    Idle();
    EXPECT_EQ(Find("a"), nullptr);
}

// Fills are read back from the display probe. Corners may come in either order on each axis and
// are clipped to the 640 by 480 screen. A NaN coordinate (0/0) ends up as 0, and a zero-width rect
// fills nothing.
TEST_F(ScriptTest, FillRectTakesCornersInAnyOrderAndClipsToTheScreen)
{
    struct
    {
        const char* rect;
        TRect filled;  // empty: nothing is filled
    } cases[] = {
        {"{10, 20, 110, 70}", TRect(10, 20, 110, 70)},
        {"{110, 70, 10, 20}", TRect(10, 20, 110, 70)},
        {"{110, 20, 10, 70}", TRect(10, 20, 110, 70)},
        {"{-5, -5, 30, 40}", TRect(0, 0, 30, 40)},
        {"{0, 0, 1e300, 1e300}", TRect(0, 0, 640, 480)},
        {"{0/0, 0, 50, 50}", TRect(0, 0, 50, 50)},
        {"{5, 5, 5, 50}", TRect()},
    };
    for (const auto& c : cases) {
        Display().fills.clear();
        Lua(("FillRect(" + std::string(c.rect) + ", {1, 0, 0, 1})").c_str());
        if (c.filled == TRect()) {
            EXPECT_TRUE(Display().fills.empty()) << c.rect;
            continue;
        }
        ASSERT_EQ(Display().fills.size(), 1u) << c.rect;
        EXPECT_EQ(Display().fills[0].rect, c.filled) << c.rect;
    }
}

// A type name that is not a plain callable name is refused: it maps to 0 and the text in it never
// runs. A good name such as "Panel" makes a window of the class it was given.
TEST_F(ScriptTest, WindowTypesMustBeCallableNames)
{
    TLogCapture log;
    script->AddWindowType("Bad Name(); gPwned = 1 --", TWindow::ClassId());
    EXPECT_EQ(script->GetWindowType("Bad Name(); gPwned = 1 --"), 0u);
    EXPECT_EQ(Global("gPwned"), "nil");
    script->AddWindowType("Panel", TWindow::ClassId());
    Lua("PushModal('p'); MakeDialog{ Panel{ name = 'pp', w = 10, h = 10 } }");
    ASSERT_NE(Find("pp"), nullptr);
    EXPECT_STREQ(Find("pp")->GetTypeName(), "TWindow");
}

TEST_F(ScriptTest, StyleThatBecomesItsOwnParentDoesNotLoop)
{
    // A style set as its own parent must not send the tag lookup round forever; a missing tag
    // gives nil.
    Lua("local s = { size = 3 }; SetDefaultStyle(s); AppendStyle(s)(); gMissing = GetTag({}, 'nothing')");
    EXPECT_EQ(Global("gMissing"), "nil");
}

TEST_F(ScriptTest, SplashWithoutMovieOrPictureLeavesNothingOnTop)
{
    // With neither movie nor picture the splash returns at once inside the coroutine, leaving no
    // window on top after the next idle.
    Lua("return function() DisplaySplash(nil, nil, 100); gSplashDone = true end");
    EXPECT_EQ(Global("gSplashDone"), "true");
    Idle();
    EXPECT_EQ(wm->GetTopModalWindow(), screen);
    // No movie "intro" is played, so StartMovie returns false.
    Lua("gMovie = StartMovie('intro', false, false)");
    EXPECT_EQ(Global("gMovie"), "false");
}

// A modal opened by Lua text from compiled code (a pause screen, say) waits in a coroutine
// while frames go on, whatever the interface coroutine is doing when the text arrives.
struct TModalFromCodeCase
{
    // The case's name also becomes the test name's suffix through the generator at the bottom.
    const char* name;
    const char* interface;  // Lua run first; empty: no interface coroutine
    bool interfaceAsks;     // the interface itself runs the text, through compiled code
    bool stepOnce;          // the interface needs one animation step to reach its wait
};

class ModalFromCode : public ScriptTest, public testing::WithParamInterface<TModalFromCodeCase>
{
};

// A Lua C function gets only its state, so the registered functions reach the window manager
// through this global. Each test sets it first and clears it at the end.
TWindowManager* gManager = nullptr;

// Registered as RunPauseText for the interface to call, and also called directly with a null
// state, which it never reads.
int LuaRunPauseText(lua_State*)
{
    gManager->DoLuaString(nullptr, "gChoice = DoModal('layouts/dialog.lua'); gAfter = true");
    return 0;
}

TEST_P(ModalFromCode, WaitsWhileFramesGoOnAndReturnsTheValueOnClose)
{
    // Each case runs its interface first (if any), then hands over the text from compiled code,
    // then animates once when the interface needs a step to reach its wait.
    gManager = wm.get();
    lua_register(script->GetState(), "RunPauseText", &LuaRunPauseText);
    if (*GetParam().interface)
        Lua(GetParam().interface);
    if (!GetParam().interfaceAsks)
        LuaRunPauseText(nullptr);
    if (GetParam().stepOnce)
        script->Animate();
    // Setting a global after the text shows Lua still takes code while the modal waits.
    Lua("gInterfaceAlive = true");

    TWindow* ok = Find("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(Global("gChoice"), "nil");
    // Draws counted before the idles; more afterwards show frames go on while the modal is open
    // and the text waits.
    const int frames = Display().beginDraws;
    Idle();
    Idle();
    EXPECT_GT(Display().beginDraws, frames);
    EXPECT_EQ(Global("gAfter"), "nil");

    Click(ok);
    Idle();
    Idle();
    EXPECT_EQ(Global("gChoice"), "ok");
    EXPECT_EQ(Global("gAfter"), "true");
    EXPECT_EQ(wm->GetTopModalWindow(), screen);
    EXPECT_EQ(Global("gInterfaceAlive"), "true");
    gManager = nullptr;
}

// Text from compiled code that does not wait has had its effect when DoLuaString returns.
std::string gSeenAtOnce;

// Runs the text, then reads gSet straight back, before returning to the caller. std::to_string of
// a Lua number 1 gives "1.000000", and its first character "1" is kept.
int LuaRunSettingText(lua_State*)
{
    gManager->DoLuaString(nullptr, "gSet = (gSet or 0) + 1");
    lua_State* L = gManager->GetScript()->GetState();
    lua_pushstring(L, "gSet");
    lua_rawget(L, LUA_GLOBALSINDEX);
    gSeenAtOnce = lua_isnumber(L, -1) ? std::to_string(lua_tonumber(L, -1)).substr(0, 1) : "nil";
    lua_pop(L, 1);
    return 0;
}

TEST_P(ModalFromCode, TextThatDoesNotWaitRunsAtOnce)
{
    gManager = wm.get();
    gSeenAtOnce.clear();
    lua_register(script->GetState(), "RunPauseText", &LuaRunSettingText);
    if (*GetParam().interface)
        Lua(GetParam().interface);
    if (!GetParam().interfaceAsks)
        LuaRunSettingText(nullptr);
    // "1" means the text ran inside the DoLuaString call.
    EXPECT_EQ(gSeenAtOnce, "1");
    // Nothing is left to run at the interface's next wait.
    if (GetParam().stepOnce)
        script->Animate();
    Idle();
    // Still 1 after the interface's next step: the text was not queued to run a second time.
    EXPECT_EQ(Global("gSet"), "1");
    gManager = nullptr;
}

// Failing text from compiled code is reported alike whatever the interface coroutine does, and
// before or after its first wait: the log names the text, and the script's LuaErrorMessage
// hears the message. A run failure is also logged once as a Lua error, before the report.
std::vector<const char*> gFailingTexts;

int LuaRunFailingTexts(lua_State*)
{
    // Each text goes through DoLuaString in list order, so the logs and gHeard follow the same
    // order.
    for (const char* code : gFailingTexts)
        gManager->DoLuaString(nullptr, code);
    return 0;
}

// Counts occurrences, overlapping ones included, by restarting one past each hit: "aa" in "aaa"
// counts 2.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_P(ModalFromCode, FailingTextIsReportedWithItsCode)
{
    gManager = wm.get();
    struct TCase
    {
        const char* code;
        const char* error;
        bool running;
    };
    // A parse error is reported in every case, but only as a report, never as a run error.
    std::vector<TCase> cases = {{"gX = = 1", "unexpected symbol near `='\n\twhen parsing", false}};
    // Text handed to a waiting interface fails as a command of that coroutine.
    const bool runsApart = !*GetParam().interface || GetParam().interfaceAsks || GetParam().stepOnce;
    if (runsApart) {
        cases.push_back({"error('text broke')", "text broke\n\twhen running", true});
        // Fails once the modal window it opened has closed.
        cases.push_back({"Wait(); error('text broke')", "text broke\n\twhen running", true});
    }
    gFailingTexts.clear();
    for (const TCase& c : cases)
        gFailingTexts.push_back(c.code);
    lua_register(script->GetState(), "RunPauseText", &LuaRunFailingTexts);
    Lua("function Wait() DoModal('layouts/dialog.lua') end");
    // Each message the script hears is appended with a "|" so gHeard can be compared with the
    // cases joined in order.
    Lua("function LuaErrorMessage(m) gHeard = (gHeard or '') .. m .. '|' end");
    TLogCapture log;
    if (*GetParam().interface)
        Lua(GetParam().interface);
    if (!GetParam().interfaceAsks)
        LuaRunFailingTexts(nullptr);
    // The step lets the yielded interface reach its wait. The idle runs the texts, and the click
    // closes the dialog opened by Wait().
    if (runsApart) {
        if (GetParam().stepOnce)
            script->Animate();
        Idle();
        ASSERT_NE(Find("ok"), nullptr);
        Click(Find("ok"));
        Idle();
        EXPECT_EQ(wm->GetTopModalWindow(), screen);
    }
    const std::string text = log.Text();
    std::string expected;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Lua names a string chunk by its code and line; the report line adds "DoLuaString", the
        // message and the code.
        const std::string error = std::string("[string \"") + c.code + "\"]:1: ";
        const std::string message = "Lua Error: " + error + c.error;
        expected += message + "|";
        const size_t report = text.find("DoLuaString " + message + " " + c.code);
        EXPECT_NE(report, std::string::npos) << text;
        const std::string alert = "Lua error: " + error;
        // The lower-case "Lua error: " log line appears once for run failures and never for parse
        // failures; when it appears, it comes before the report.
        EXPECT_EQ(Occurrences(text, alert), c.running ? 1u : 0u) << text;
        if (c.running) {
            EXPECT_LT(text.find(alert), report) << text;
        }
    }
    EXPECT_EQ(Global("gHeard"), expected);
    gManager = nullptr;
}

// Text that waited for a coroutine which then failed goes with it: the next interface's first
// wait does not take it up as its own command.
TEST_F(ScriptTest, TextWaitingForAFailedCoroutineDoesNotReachTheNextOne)
{
    // The interface yields, the text is handed over while it is suspended, and the next Animate
    // makes it fail.
    Lua("return function() Yield(); error('interface broke') end");
    wm->DoLuaString(nullptr, "gChoice = DoModal('layouts/dialog.lua'); gAfter = true");
    script->Animate();
    EXPECT_FALSE(script->CoroutineActive());
    // A new interface starts and reaches its first wait; the text must not run there, so gAfter
    // stays nil even if a dialog shows and is clicked.
    Lua("return function() while true do WaitForMessage() end end");
    Idle();
    if (TWindow* ok = Find("ok"))
        Click(ok);
    Idle();
    Idle();
    EXPECT_EQ(Global("gAfter"), "nil");
}

TEST_F(ScriptTest, AModalFromCodeTurnsToAnotherLayoutInItsOwnWindow)
{
    Lua("return function() while true do WaitForMessage() end end");
    // The turning layout's "turn" button replaces its content with the dialog's; after the click,
    // "ok" sits in the same top modal window.
    wm->DoLuaString(nullptr, "DoModal('layouts/turning.lua')");
    Idle();
    ASSERT_NE(Find("turn"), nullptr);
    Click(Find("turn"));
    Idle();
    EXPECT_EQ(Find("turn"), nullptr);
    ASSERT_NE(Find("ok"), nullptr);
    EXPECT_EQ(Find("ok")->FindParentModal(), wm->GetTopModalWindow());
}

// NoInterface has no coroutine, so the text is run directly. InterfaceWaiting is already at its
// wait. InterfaceYielded first yields and needs one Animate to reach its wait. InterfaceRunning
// calls RunPauseText itself before waiting.
const TModalFromCodeCase kModalFromCodeCases[] = {
    {"NoInterface", "", false, false},
    {"InterfaceWaiting", "return function() while true do WaitForMessage() end end", false, false},
    {"InterfaceYielded", "return function() Yield(); while true do WaitForMessage() end end", false, true},
    {"InterfaceRunning", "return function() RunPauseText(); while true do WaitForMessage() end end", true, false},
};

// The generator names each test after its case, for example ".../InterfaceYielded".
INSTANTIATE_TEST_SUITE_P(Cases, ModalFromCode, testing::ValuesIn(kModalFromCodeCases),
                         [](const testing::TestParamInfo<TModalFromCodeCase>& info) { return info.param.name; });

}  // namespace
