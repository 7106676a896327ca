// The window manager: mouse routing, the modal stack, messages, deferred destruction and
// the frame throttle.

#include "core/config/config.h"
#include "ui/support/ui_test_support.h"
#include "ui/window/message_types.h"
#include "ui/window/window_script_base.h"

namespace {

// Each test runs with a probe modal installed as the screen. wm, now, foreground, exits, Send and
// Display() come from UiTest.
class WindowManagerTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = InstallScreen();
    }
    // The bottom of the modal stack, which tests compare against GetTopModalWindow.
    TProbeModal* screen = nullptr;
};

TEST_F(WindowManagerTest, ListenerTakesEveryClickAndLeavesWhenOutside)
{
    auto* target = new TProbeWindow("target", true);
    screen->AdoptChild(target, true);
    target->SetWindowSize(640, 480);
    auto* listener = new TProbeWindow("listener", true);
    screen->AdoptChild(listener, true);
    listener->SetWindowPos(100, 100);
    listener->SetWindowSize(50, 50);
    wm->AddMouseListener(listener);

    // The listener is offered the press before target, even though target covers the whole screen.
    // The point arrives in its local coordinates: (110,120) minus (100,100).
    Send(TEvent::kMouseDown, 110, 120);
    ASSERT_EQ(listener->points.size(), 1u);
    EXPECT_EQ(listener->points[0], TPoint(10, 20));
    // (5,5) lies outside the listener's 50×50 rect at (100,100), so it gets a leave before the up.
    // The local point is 5-100 = -95 on both axes.
    Send(TEvent::kMouseUp, 5, 5);
    EXPECT_EQ(listener->log, (std::vector<std::string>{"down", "leave", "up"}));
    EXPECT_EQ(listener->points.back(), TPoint(-95, -95));
    EXPECT_TRUE(target->log.empty());

    // A listener that removes itself on leaving gets nothing more.
    listener->leaveRemoves = true;
    Send(TEvent::kMouseUp, 5, 5);
    EXPECT_EQ(listener->log.back(), "leave");
    // Having removed itself, the listener no longer sees presses, and this one reaches target
    // through plain hit testing.
    Send(TEvent::kMouseDown, 5, 5);
    EXPECT_EQ(target->log, (std::vector<std::string>{"down"}));
}

TEST_F(WindowManagerTest, PushingAModalStopsTheListenerWalkAndMakesListenersLeave)
{
    // Pushes a modal from inside the listener walk.
    struct TPusher : TProbeWindow
    {
        using TProbeWindow::TProbeWindow;
        bool OnMouseDown(const TPoint&) override
        {
            TWindowManager::GetInstance()->PushModal(new TModalWindow);
            return true;
        }
    };
    auto* second = new TProbeWindow("second", true);
    auto* pusher = new TPusher("pusher");
    screen->AdoptChild(second, true);
    screen->AdoptChild(pusher, true);
    second->SetWindowSize(640, 480);
    pusher->SetWindowSize(640, 480);
    wm->AddMouseListener(second);
    wm->AddMouseListener(pusher);  // front: walked first
    // pusher handles the press first. Its push ends the walk, so second gets only a leave and the
    // listener list is emptied.
    Send(TEvent::kMouseDown, 1, 1);
    EXPECT_EQ(second->log, (std::vector<std::string>{"leave"}));
    EXPECT_TRUE(wm->GetMouseListeners().empty());
    EXPECT_NE(wm->GetTopModalWindow(), screen);
}

TEST_F(WindowManagerTest, OverlaysComeFirstInOverlayMouseMode)
{
    auto* overlay = new TProbeWindow("overlay", true);
    overlay->SetWindowSize(20, 20);
    wm->AddOverlayWindow(overlay);
    auto* below = new TProbeWindow("below", false);
    screen->AdoptChild(below, true);
    below->SetWindowSize(640, 480);
    below->takeMessages = true;
    wm->SetFocusWindow(below);

    // Without overlaymouse set, the press at (5,5), although inside the 20×20 overlay, goes to
    // below.
    Send(TEvent::kMouseDown, 5, 5);
    EXPECT_TRUE(overlay->log.empty());
    EXPECT_EQ(below->log.size(), 1u);

    // With overlaymouse at "1", overlays are hit-tested before the modal stack, and the overlay
    // becomes the hovered window.
    TConfig::SetConfig("overlaymouse", "1");
    Send(TEvent::kMouseDown, 5, 5);
    EXPECT_EQ(overlay->log.size(), 1u);
    EXPECT_EQ(wm->GetHoveredWindow(), overlay);
    // Unhandled by the overlay and the stack: the manager posts the mouse-up itself.
    overlay->mTakeMouse = false;
    wm->SetFocusWindow(below);
    Send(TEvent::kMouseUp, 300, 300);
    // Cleared so the static config setting does not carry into later tests.
    TConfig::SetConfig("overlaymouse", "");
    EXPECT_EQ(below->messages, (std::vector<std::string>{"mouse:up"}));
}

TEST_F(WindowManagerTest, PopModalByNameOrIdPopsEverythingAbove)
{
    auto* a = new TProbeModal("a");
    auto* b = new TProbeModal("b");
    auto* c = new TProbeModal("c");
    auto* d = new TProbeModal("d");
    // Each modal becomes the child of the one below it (d's parent is c), and pushing pauses the
    // clock of the modals beneath.
    for (TModalWindow* m : {static_cast<TModalWindow*>(a), static_cast<TModalWindow*>(b), static_cast<TModalWindow*>(c),
                            static_cast<TModalWindow*>(d)})
        wm->PushModal(m);
    EXPECT_EQ(d->GetParent(), c);
    EXPECT_TRUE(a->GetClock().IsPaused());

    wm->PopModal("b");  // three layers down: b, c and d go
    EXPECT_EQ(wm->GetTopModalWindow(), a);
    EXPECT_EQ(wm->GetModalStack().size(), 2u);
    // With b, c and d gone, a is on top again: its clock runs and it regains the focus.
    EXPECT_FALSE(a->GetClock().IsPaused());
    EXPECT_EQ(wm->GetFocusWindow(), a);

    auto* e = new TProbeModal("e");
    wm->PushModal(e);
    // An unknown name leaves the stack untouched.
    wm->PopModal("nothing");
    EXPECT_EQ(wm->GetTopModalWindow(), e);
    // A modal's id text matches as well as its name.
    wm->PopModal(WindowIdText(e->GetId()));
    EXPECT_EQ(wm->GetTopModalWindow(), a);
    // Popped modals are only destroyed here. After that, a is the screen's single remaining child.
    wm->ClearDestroyedWindows();
    EXPECT_EQ(screen->GetChildren().size(), 1u);
}

TEST_F(WindowManagerTest, MessagesGoToTargetsHandlersThenTheFocusWindow)
{
    auto* target = new TProbeWindow("target");
    target->takeMessages = true;
    auto* focus = new TProbeWindow("focus");
    focus->takeMessages = true;
    screen->AdoptChild(target, true);
    screen->AdoptChild(focus, true);

    // Records every name it sees and claims only "handled".
    struct THandler : TMessageHandler
    {
        std::vector<std::string>* seen;
        bool HandleMessage(TMessage* m) override
        {
            seen->push_back(m->GetName().c_str());
            return m->GetName() == str("handled");
        }
    };
    std::vector<std::string> seen;
    auto handler = std::make_unique<THandler>();
    handler->seen = &seen;
    wm->AddMessageHandler(std::move(handler));

    wm->PostWindowMessage(new TMessage(kGeneric, "targeted", target));
    wm->PostWindowMessage(new TMessage(kGeneric, "handled", nullptr));
    wm->PostWindowMessage(new TMessage(kGeneric, "free", nullptr));
    wm->SetFocusWindow(focus);
    // "targeted" goes straight to its target and never reaches the handler. "handled" stops at the
    // handler. "free" passes the handler and falls to the focus window.
    wm->DispatchMessages();
    EXPECT_EQ(target->messages, (std::vector<std::string>{"targeted"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"handled", "free"}));
    EXPECT_EQ(focus->messages, (std::vector<std::string>{"free"}));
    EXPECT_TRUE(wm->GetMessageQueue().empty());

    // kQuitNow makes the manager exit, which the fixture counts in exits.
    wm->PostWindowMessage(new TMessage(kQuitNow, "", nullptr));
    wm->DispatchMessages();
    EXPECT_EQ(exits, 1);
}

TEST_F(WindowManagerTest, MessagesToADestroyedWindowLoseTheirTarget)
{
    auto* doomed = new TProbeWindow("doomed");
    auto* inner = new TProbeWindow("inner");
    screen->AdoptChild(doomed, true);
    doomed->AdoptChild(inner, true);
    auto* focus = new TProbeWindow("focus");
    focus->takeMessages = true;
    screen->AdoptChild(focus, true);
    wm->SetFocusWindow(focus);

    // Aimed at inner, a child of the window about to be destroyed.
    wm->PostWindowMessage(new TMessage(kGeneric, "to-inner", inner));
    screen->OrphanChild(doomed);
    // Destroying doomed clears the target of any queued message aimed into its subtree, including
    // at inner.
    wm->SafeDestroyWindow(doomed);
    wm->SafeDestroyWindow(doomed);  // twice is harmless
    EXPECT_EQ(wm->GetMessageQueue().front()->GetTarget(), nullptr);
    // On the idle turn the targetless message falls to the focus window.
    Send(TEvent::kIdle);
    EXPECT_EQ(focus->messages, (std::vector<std::string>{"to-inner"}));
}

TEST_F(WindowManagerTest, WindowDestroyedWithoutOrphaningLeavesItsParent)
{
    auto* child = new TProbeWindow("child");
    screen->AdoptChild(child, true);
    // Not orphaned first, the child is still detached from the screen when the idle turn destroys
    // it.
    wm->SafeDestroyWindow(child);
    Send(TEvent::kIdle);
    EXPECT_TRUE(screen->GetChildren().empty());
}

TEST_F(WindowManagerTest, FramesAreThrottledAndNeedAnInvalidation)
{
    // The first idle turn draws, and a drawn frame leaves the screen valid.
    Send(TEvent::kIdle);
    EXPECT_EQ(Display().beginDraws, 1);
    EXPECT_FALSE(wm->IsScreenInvalid());
    // 20 ms later nothing is invalid, so no frame is started.
    now += 20;
    Send(TEvent::kIdle);
    EXPECT_EQ(Display().beginDraws, 1);  // nothing invalidated

    wm->InvalidateScreen();
    Send(TEvent::kIdle);
    EXPECT_EQ(Display().beginDraws, 2);
    EXPECT_EQ(Display().endDraws, 2);
    // A drawn frame records its time as the last draw time.
    EXPECT_EQ(wm->GetLastDrawTime(), now);

    // A refused frame start leaves the screen invalid.
    Display().acceptDraw = false;
    wm->InvalidateScreen();
    now += 20;
    Send(TEvent::kIdle);
    EXPECT_TRUE(wm->IsScreenInvalid());
}

TEST_F(WindowManagerTest, TwoIdleEventsWithinTwelveMillisecondsDrawOneFrame)
{
    // In the foreground the frame gap is 12 ms: at +11 the frame waits, and at +12 it is drawn.
    Send(TEvent::kIdle);
    ASSERT_EQ(Display().beginDraws, 1);
    wm->InvalidateScreen();
    now += 11;
    Send(TEvent::kIdle);
    EXPECT_EQ(Display().beginDraws, 1);
    now += 1;
    Send(TEvent::kIdle);
    EXPECT_EQ(Display().beginDraws, 2);

    // In the background the gap is 200 ms: 199 waits, 200 draws.
    foreground = false;
    wm->InvalidateScreen();
    now += 199;
    Send(TEvent::kIdle);
    EXPECT_EQ(Display().beginDraws, 2);
    now += 1;
    Send(TEvent::kIdle);
    EXPECT_EQ(Display().beginDraws, 3);

    // While drawing is suspended, no frame starts, even 500 ms on.
    wm->SetDrawingSuspended(true);
    wm->InvalidateScreen();
    now += 500;
    Send(TEvent::kIdle);
    EXPECT_EQ(Display().beginDraws, 3);
}

// A window that comes into view in an idle turn is drawn in that turn, frame gap or not. When
// no frame can show it (drawing suspended, the frame refused), a press falls through it to the
// window behind.
TEST_F(WindowManagerTest, AWindowShownInAnIdleTurnIsDrawnThereOrTakesNoPress)
{
    // A task that adopts child into parent when the idle turn runs tasks.
    struct TShow : TTask
    {
        TShow(TWindow* parent, TWindow* child) : parent(parent), child(child) {}
        bool DoTask() override { return !parent->AdoptChild(child, true); }
        TWindow* parent;
        TWindow* child;
    };
    auto* behind = new TProbeWindow("behind", true);
    screen->AdoptChild(behind, true);
    behind->SetWindowSize(640, 480);
    const struct
    {
        const char* what;
        bool suspended, refused, drawn;
    } cases[] = {
        {"drawn in its turn", false, false, true},
        {"drawing suspended", true, false, false},
        {"frame refused", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A frame is drawn now, so the next idle turn, 5 ms later, falls inside the 12 ms gap.
        now += 20;
        Send(TEvent::kIdle);
        auto* front = new TProbeWindow("front", true);
        front->SetWindowPos(100, 100);
        front->SetWindowSize(50, 50);
        screen->AdoptTask(new TShow(screen, front));
        wm->SetDrawingSuspended(c.suspended);
        Display().acceptDraw = !c.refused;
        now += 5;
        Send(TEvent::kIdle);
        behind->log.clear();
        // (110,110) lies inside front's 50×50 rect at (100,100).
        Send(TEvent::kMouseDown, 110, 110);
        EXPECT_EQ(front->draws, c.drawn ? 1 : 0);
        EXPECT_EQ(front->log.size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(behind->log.size(), c.drawn ? 0u : 1u);
        wm->SetDrawingSuspended(false);
        Display().acceptDraw = true;
        // front is orphaned and deleted directly, so each case starts without it.
        screen->OrphanChild(front);
        delete front;
    }
}

namespace {

// Opens a dialog over the screen at a press or a key; the dialog holds a window that logs
// presses and a cancel button.
struct TOpener : TProbeWindow
{
    TOpener() : TProbeWindow("opener", true) {}
    bool OnMouseDown(const TPoint&) override { return Open(); }
    bool OnKeyDown(char, unsigned) override { return Open(); }
    // Pushes a fresh dialog and then fills it: inside covers 640×480, and cancel is added after
    // it. Each call replaces the three pointers below.
    bool Open()
    {
        dialog = new TProbeModal("dialog");
        TWindowManager::GetInstance()->PushModal(dialog);
        inside = new TProbeWindow("inside", true);
        dialog->AdoptChild(inside, true);
        inside->SetWindowSize(640, 480);
        cancel = new TTestButton("cancel", false, true);
        dialog->AdoptChild(cancel, true);
        return true;
    }
    TProbeModal* dialog = nullptr;
    TProbeWindow* inside = nullptr;
    TTestButton* cancel = nullptr;
};

}  // namespace

// A modal window that a press or a key pushes takes nothing of the stream that opened it: not
// a press before a frame has shown it, nor one (or a key) that follows within the stream gap
// after, however many; a calm press or key acts at once, and presses within the shown dialog
// are a stream of its own. Uncovered again, the screen below is new in the same way, also when
// the input that closed the dialog came in the millisecond it closed.
TEST_F(WindowManagerTest, AModalPushedByInputTakesNothingOfTheStreamThatOpenedIt)
{
    const struct
    {
        bool key;
        int more;  // presses or keys after the first, each `gapMs` after the one before
        uint32_t gapMs;
        uint32_t closeMs = 5;  // from the last input to the dialog's close
    } rows[] = {{false, 1, 0},   {false, 1, 200}, {false, 2, 200}, {false, 1, 350}, {false, 2, 350},
                {false, 4, 450}, {true, 1, 0},    {true, 1, 200},  {true, 2, 350},  {true, 1, 0, 0},
                {true, 2, 350, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key ? "keys " : "clicks ") + std::to_string(row.gapMs) + " closed after " +
                     std::to_string(row.closeMs));
        auto* opener = new TOpener;
        screen->AdoptChild(opener, true);
        opener->SetWindowSize(640, 480);
        wm->SetFocusWindow(opener);
        // A second of quiet makes the first input calm, so it opens the dialog.
        now += 1000;
        Send(TEvent::kIdle);
        // A key is an escape key-down followed by an escape char. A click is a down and an up at
        // (10,10), inside both opener and the dialog's inside.
        const auto input = [&] {
            if (row.key) {
                Send(TEvent::kKeyDown, 0, 0, TEvent::kEscape);
                Send(TEvent::kChar, 0, 0, TEvent::kEscape);
            } else {
                Send(TEvent::kMouseDown, 10, 10);
                Send(TEvent::kMouseUp, 10, 10);
            }
        };
        // Keys are counted by the cancel button's commands, clicks by entries in inside's log.
        const auto taken = [&] { return row.key ? size_t(opener->cancel->commands) : opener->inside->log.size(); };
        input();
        ASSERT_NE(opener->dialog, nullptr);
        // Frames every 16 ms show the dialog; the stream goes on into it.
        for (int i = 0; i < row.more; ++i) {
            // With gapMs 200 there are twelve 16 ms idle turns (192 ms), then 8 ms more before the
            // next input. With gapMs 0 the inputs follow at once, with no frame between.
            for (uint32_t t = 0; t + 16 <= row.gapMs; t += 16) {
                now += 16;
                Send(TEvent::kIdle);
            }
            now += row.gapMs % 16;
            input();
        }
        EXPECT_EQ(taken(), 0u);
        // After kStreamGapMs with no input, the next input is calm and reaches the dialog.
        now += TWindowManager::kStreamGapMs;
        Send(TEvent::kIdle);
        input();
        EXPECT_GT(taken(), 0u) << "a calm one";
        if (!row.key) {
            // The second click of a double click inside the dialog reaches it.
            opener->inside->log.clear();
            // 200 ms is within the stream gap, yet the click reaches the dialog because presses
            // inside it make up its own stream.
            now += 200;
            input();
            EXPECT_EQ(opener->inside->log, (std::vector<std::string>{"down", "up"}));
        }
        // Closed by the stream, the dialog uncovers the screen, which takes nothing of it either.
        now += row.closeMs;
        // closeMs after the last input; two rows close in the same millisecond.
        wm->PopModal("dialog");
        wm->SetFocusWindow(opener);
        now += 16;
        Send(TEvent::kIdle);
        now += 100;
        // 100 ms after a frame has shown the uncovered screen, the input still belongs to the
        // closing stream and must not reopen the dialog.
        input();
        EXPECT_EQ(wm->GetTopModalWindow(), screen) << "the stream opened the dialog again";
        now += TWindowManager::kStreamGapMs;
        input();
        EXPECT_NE(wm->GetTopModalWindow(), screen) << "a calm one opens it";
        wm->PopModal("dialog");
        screen->OrphanChild(opener);
        delete opener;
        wm->ClearDestroyedWindows();
    }
}

TEST_F(WindowManagerTest, OpaqueFullScreenModalHidesEverythingBelow)
{
    // A 100×100 dialog over the screen.
    auto* dialog = new TProbeModal("dialog");
    wm->PushModal(dialog);
    dialog->SetWindowSize(100, 100);
    auto* game = new TProbeModal("game");
    // game is pushed onto dialog, and the assertion checks that it takes dialog's size.
    wm->PushModal(game);
    EXPECT_EQ(game->GetWindowWidth(), 100);  // sized to the window it was pushed on
    game->SetWindowSize(640, 480);
    auto* top = new TProbeModal("top");
    wm->PushModal(top);
    top->SetWindowSize(50, 50);

    // Nothing is opaque yet, so the first frame draws all four layers.
    Send(TEvent::kIdle);
    EXPECT_EQ(screen->draws, 1);
    EXPECT_EQ(dialog->draws, 1);
    EXPECT_EQ(game->draws, 1);
    EXPECT_EQ(top->draws, 1);

    // An opaque child filling game's 640×480 makes game opaque, so the layers below it are no
    // longer drawn.
    auto* picture = new TWindow;
    game->AdoptChild(picture, true);
    picture->SetFlags(picture->GetFlags() | TWindow::kOpaque);
    picture->SetWindowSize(640, 480);
    ASSERT_TRUE(game->GetFlags() & TWindow::kOpaque);
    now += 20;
    wm->InvalidateScreen();
    Send(TEvent::kIdle);
    EXPECT_EQ(screen->draws, 1);
    EXPECT_EQ(dialog->draws, 1);
    EXPECT_EQ(game->draws, 2);
    EXPECT_EQ(top->draws, 2);

    // Only the top modal is drawn, even with game beneath it.
    wm->SetTopModalOnly(true);
    now += 20;
    wm->InvalidateScreen();
    Send(TEvent::kIdle);
    EXPECT_EQ(game->draws, 2);
    EXPECT_EQ(top->draws, 3);
}

TEST_F(WindowManagerTest, ScriptIsToldOfTheTopModalAndRunsCodeOnAWindow)
{
    // Records each top-modal notice and deletes every message passed to OnMessage.
    struct TNotedScript : TWindowScriptBase
    {
        std::vector<TModalWindow*> tops;
        int messages = 0;
        void NewModalWindow(TModalWindow* m) override { tops.push_back(m); }
        void OnMessage(TMessage* m, TLuaFunction*) override
        {
            ++messages;
            delete m;
        }
    };
    auto* script = new TNotedScript;
    wm->AttachWindowScript(script);
    // The script's current window starts at the screen.
    EXPECT_EQ(script->GetCurrentWindow(), screen);
    auto* modal = new TProbeModal("m");
    wm->PushModal(modal);
    // Popping also reports the new top, which is the screen again.
    wm->_PopModal();
    EXPECT_EQ(script->tops, (std::vector<TModalWindow*>{modal, screen}));

    // Unhandled messages at a modal root go to the script.
    wm->PostWindowMessage(new TMessage(kGeneric, "x", nullptr));
    wm->DispatchMessages();
    EXPECT_GE(script->messages, 1);

    // Registers a global Lua function, Probe, with the script as its upvalue. It stores the
    // current window's name in the global "seen".
    auto* named = new TProbeWindow("named");
    screen->AdoptChild(named, true);
    lua_State* L = script->GetState();
    lua_pushstring(L, "Probe");
    lua_pushlightuserdata(L, script);
    lua_pushcclosure(
        L,
        [](lua_State* S) {
            auto* s = static_cast<TWindowScriptBase*>(lua_touserdata(S, lua_upvalueindex(1)));
            lua_pushstring(S, s->GetCurrentWindow() ? s->GetCurrentWindow()->GetName().c_str() : "");
            lua_setglobal(S, "seen");
            return 0;
        },
        1);
    lua_settable(L, LUA_GLOBALSINDEX);
    // While the code runs, the current window is named; afterwards it is back to the screen.
    wm->DoLuaString(named, "Probe() SetTopModalOnly(true)");
    lua_getglobal(L, "seen");
    EXPECT_STREQ(lua_tostring(L, -1), "named");
    lua_pop(L, 1);
    EXPECT_EQ(script->GetCurrentWindow(), screen);

    wm->SetTopModalOnly(false);
    auto* top = new TProbeModal("top");
    wm->PushModal(top);
    // SetTopModalOnly called from Lua takes effect on the next frame: the screen is skipped and
    // only top is drawn.
    wm->DoLuaString(named, "SetTopModalOnly(true)");
    Send(TEvent::kIdle);
    EXPECT_EQ(screen->draws, 0);
    EXPECT_EQ(top->draws, 1);
}

}  // namespace
