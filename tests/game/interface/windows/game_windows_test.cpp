// The game's window classes: made by type name from layouts, placed, outlined, hit-tested
// through masks, claiming the mouse, enabled and disabled, closing through a transition, and
// taking their Lua globals with them.

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "common/log_capture.h"
#include "core/time/time_source.h"
#include "core/script/message.h"
#include "game/interface/layout_fixture.h"
#include "game/interface/windows/df_button.h"
#include "game/interface/windows/df_text.h"
#include "game/interface/windows/df_window.h"
#include "game/interface/windows/window_globals.h"
#include "game/interface/windows/window_helpers.h"
#include "render/text/text_graphic.h"
#include "ui/window/message_types.h"

namespace {

using GameWindowsTest = GameLayoutTest;

TEST_F(GameWindowsTest, LayoutsMakeTheGameClassesByTypeName)
{
    // Each layout type name makes a window reporting that same type name, except Text, which comes
    // out as an OutlineText.
    Layout("dfWindow{ name = 'w', w = 100, h = 100,"
           "  dfText{ name = 'd', w = 10, h = 10 }, dfTextX{ name = 'x', w = 10, h = 10 },"
           "  Text{ name = 'o', w = 10, h = 10 }, tDFButton{ name = 'b', w = 10, h = 10 } }");
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"w", "dfWindow"}, {"d", "dfText"}, {"x", "dfTextX"}, {"o", "OutlineText"}, {"b", "tDFButton"},
    };
    for (const auto& [name, type] : cases) {
        TWindow* window = Find(name);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_STREQ(window->GetTypeName(), type);
    }
    // Besides its own type name, the Text window must still be a TText and the button a TButton.
    EXPECT_NE(GetCast<TText>(Find("o")), nullptr);
    EXPECT_NE(GetCast<TButton>(Find("b")), nullptr);
}

// Parent 200 by 100, text 50 by 20: bit 1 centres across ((200 - 50) / 2 = 75), bit 2 sets it
// right (200 - 50 = 150), bit 4 centres down ((100 - 20) / 2 = 40), bit 8 sets it at the bottom
// (100 - 20 = 80). Setting both bits of one axis (3 or 12) leaves the text at 0 on both axes.
TEST_F(GameWindowsTest, BoxFlagsPlaceTheTextInItsParent)
{
    struct Case
    {
        int flags;
        TPoint at;
    };
    const Case cases[] = {
        {0, TPoint(0, 0)},   {1, TPoint(75, 0)},    {2, TPoint(150, 0)}, {3, TPoint(0, 0)},
        {5, TPoint(75, 40)}, {10, TPoint(150, 80)}, {12, TPoint(0, 0)},  {6, TPoint(150, 40)},
    };
    for (const Case& c : cases) {
        Layout("Window{ name = 'p', w = 200, h = 100, dfText{ name = 't', w = 50, h = 20, box_flags = " +
               std::to_string(c.flags) + " } }");
        TWindow* text = Find("t");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(TPoint(text->GetRect().left, text->GetRect().top), c.at) << c.flags;
        // Popping the modal that holds this case's layout leaves only the next case's 'p' and 't'
        // for Find.
        wm->_PopModal();
    }
}

TEST_F(GameWindowsTest, OutlineTextPutsItsOutlineBeforeTheText)
{
    struct Case
    {
        const char* font;
        const char* shown;
        float outline;  // as the layout reads it
    };
    // An outline size of 3.7 becomes a tag of size 3 and a run outline of 3, so the fraction is
    // dropped. A zero or absent size adds no tag and leaves the run's outline at 0. The colour is
    // written as six hex digits, one pair per channel.
    const Case cases[] = {
        {"{ '__DEFAULT', 18, outline_color = Color(255, 16, 0), outline_size = 3.7 }",
         "<outline color=\"ff1000\" size=\"3\"\\>Hello", 3},
        {"{ '__DEFAULT', 18, outline_color = Color(255, 16, 0), outline_size = 0 }", "Hello", 0},
        {"{ '__DEFAULT', 18 }", "Hello", 0},
    };
    for (const Case& c : cases) {
        Layout(std::string("Text{ name = 'o', w = 100, h = 20, textangle = 10, font = ") + c.font + " }");
        auto* text = GetCast<OutlineText>(Find("o"));
        ASSERT_NE(text, nullptr);
        text->SetText("Hello");
        EXPECT_EQ(std::string(text->GetText().c_str()), c.shown);
        const auto& lines = text->GetGraphic()->GetLines();
        ASSERT_FALSE(lines.empty());
        // The last run of the first line carries the outline size the graphic was built with.
        EXPECT_EQ(lines.front()->runs.back().outlineSize, c.outline) << c.shown;
        wm->_PopModal();
    }
}

TEST_F(GameWindowsTest, TextThatDoesNotScrollLogsTheRequest)
{
    // A dfTextX does not scroll; a scroll request only writes its two arguments to the log, each
    // with six decimals.
    Layout("dfTextX{ name = 'x', w = 100, h = 20, label = '#Fixed' }");
    TLogCapture log;
    Find("x")->SetScroll(0.5f, 1.0f);
    EXPECT_NE(log.Text().find("dfTextX::SetScroll(0.500000, 1.000000)"), std::string::npos);
}

TEST_F(GameWindowsTest, MaskedButtonTakesPressesOnlyOnRedPixels)
{
    Layout("tDFButton{ name = 'b', w = 20, h = 20 }");
    auto* button = GetCast<tDFButton>(Find("b"));
    ASSERT_NE(button, nullptr);
    // Until a mask is set, the whole 20 by 20 rectangle takes presses.
    EXPECT_TRUE(button->TestMousePoint(TPoint(19, 19)));  // no mask: anywhere
    // 3 × 2 pixels in rows of 4.
    const std::vector<TColor32> pixels = {
        TColor32(0, 255, 255, 255), TColor32(1, 0, 0, 0),   TColor32(255, 0, 0, 0), TColor32(255, 0, 0, 0),
        TColor32(200, 0, 0, 0),     TColor32(0, 0, 0, 255), TColor32(9, 9, 9, 9),   TColor32(255, 0, 0, 0),
    };
    // The mask has 3 by 2 pixels stored in rows of 4. So (3, 0) reads a padding pixel and misses
    // even though it is full red. Points outside 3 by 2, such as (-1, 0) and (0, 2), miss too.
    button->SetHitMask(pixels.data(), 4, 3, 2);
    struct Case
    {
        TPoint point;
        bool hit;
    };
    // A pixel hits whenever its first component is nonzero, even 1, whatever its other components
    // hold. So (0, 0) and (1, 1) miss.
    const Case cases[] = {
        {TPoint(0, 0), false}, {TPoint(1, 0), true},  {TPoint(2, 0), true},   {TPoint(0, 1), true},
        {TPoint(1, 1), false}, {TPoint(3, 0), false}, {TPoint(-1, 0), false}, {TPoint(0, 2), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(button->TestMousePoint(c.point), c.hit) << c.point.x << "," << c.point.y;
        if (!c.hit) {
            // A point the mask rejects must also refuse the press itself, not only the hit test.
            EXPECT_FALSE(button->OnMouseDown(c.point));
        }
    }
}

// A reading button takes a click only when the click's stream began after the button came to
// rest where it stands: a stream that began while it slid in presses nothing, however long it
// goes on; a calm click then presses at once. Moved (a panel sliding again), it rests anew; a
// key presses it at once.
TEST_F(GameWindowsTest, AReadingButtonTakesNoClickOfAStreamThatRanIntoIt)
{
    const char* const layout = "tDFButton{ name = 'b', x = 30, w = 20, h = 20, close = true, reading = true }";
    // One frame moves the test clock on by `ms`, marks the screen dirty and sends an idle event so
    // the manager draws.
    const auto frame = [&](uint32_t ms) {
        now += ms;
        wm->InvalidateScreen();
        Send(TEvent::kIdle);
    };
    // The close button's press is read from gReturnValue becoming 'b'. Clearing it first keeps an
    // earlier press from counting.
    const auto click = [&](int x) {
        Lua("gReturnValue = nil");
        Send(TEvent::kMouseDown, x, 5);
        Send(TEvent::kMouseUp, x, 5);
        return LuaTrue("gReturnValue == 'b'");
    };
    // Three frame spacings: fine, coarse, and one wider than the 300 ms slide, so the first frame
    // already lands at rest.
    for (const uint32_t everyMs : {30u, 200u, 350u}) {
        SCOPED_TRACE(everyMs);
        Layout(layout);
        auto* button = GetCast<tDFButton>(Find("b"));
        ASSERT_NE(button, nullptr);
        // A full stream gap passes before the first click, so that click begins a stream of its
        // own.
        now += TWindowManager::kStreamGapMs;
        EXPECT_FALSE(click(35)) << "before it was drawn";
        // Sliding in for 300 ms, then standing still for two seconds of the stream.
        const uint32_t rests = now + 300, ends = now + 2300;
        while (now < ends) {
            // The button slides from x = 30 (300 / 10 at the start) down to 0, a tenth of a pixel
            // per ms. Then it stands at 0 for two seconds. Each click lands 5 pixels inside it.
            const int x = now < rests ? int(rests - now) / 10 : 0;
            button->SetWindowPos(x, 0);
            frame(everyMs);
            EXPECT_FALSE(click(x + 5)) << now;
        }
        // Waiting out a whole stream gap ends the stream, so the next click begins a calm one
        // after the button came to rest.
        frame(TWindowManager::kStreamGapMs);
        EXPECT_TRUE(click(5)) << "a calm click";
        frame(20);
    }

    // A stream begun off the button, then the button moves under it.
    Layout(layout);
    auto* button = GetCast<tDFButton>(Find("b"));
    ASSERT_NE(button, nullptr);
    frame(20);
    frame(20);
    now += TWindowManager::kStreamGapMs;
    EXPECT_FALSE(click(100)) << "nothing there";
    // The button now covers x = 95 to 115, under a stream that began where nothing was. That
    // stream presses nothing until a gap passes.
    button->SetWindowPos(95, 0);
    frame(20);
    EXPECT_FALSE(click(100));
    now += TWindowManager::kStreamGapMs;
    EXPECT_TRUE(click(100)) << "a calm click";

    // Shown, at rest, a calm click a moment later acts at once.
    now += TWindowManager::kStreamGapMs;
    Layout(layout);
    // One drawn frame at rest, then a gap-separated click only 100 ms later, is enough: no long
    // rest is needed.
    frame(20);
    now += 100;
    EXPECT_TRUE(click(35)) << "at once";

    // A key (Return or Escape on a default or cancel button: DoCommand) acts at once.
    Layout(layout);
    frame(20);
    Lua("gReturnValue = nil");
    // DoCommand bypasses the stream check entirely.
    GetCast<tDFButton>(Find("b"))->DoCommand();
    EXPECT_TRUE(LuaTrue("gReturnValue == 'b'")) << "a key";
}

TEST_F(GameWindowsTest, MissingMaskIsLoggedAndTheButtonTakesPressesAnywhere)
{
    TLogCapture log;
    Layout("tDFButton{ name = 'b', w = 20, h = 20, mask = 'images/no_such_mask' }");
    auto* button = GetCast<tDFButton>(Find("b"));
    ASSERT_NE(button, nullptr);
    // A mask that fails to load is logged. The button then behaves as unmasked and keeps the
    // default cursor name.
    EXPECT_NE(log.Text().find("Failed to load intercept mask images/no_such_mask"), std::string::npos);
    EXPECT_TRUE(button->TestMousePoint(TPoint(3, 3)));
    EXPECT_EQ(button->GetCursorName(), str("cursor"));
}

TEST_F(GameWindowsTest, MouseWindowFollowsClaimsAndNeverOutlivesItsWindow)
{
    Layout("dfWindow{ name = 'a', w = 10, h = 10 }, dfWindow{ name = 'b', y = 20, w = 10, h = 10 },"
           "tDFButton{ name = 'c', y = 40, w = 10, h = 10, cursor = 'cursor_use' }");
    TWindow* a = Find("a");
    TWindow* b = Find("b");
    auto* c = GetCast<tDFButton>(Find("c"));
    std::vector<std::string> cursors;
    // The hook records each cursor a button asks for, so the test can count activations.
    ButtonCursorActivator() = [&](const str& name) { cursors.push_back(name.c_str()); };

    a->OnMouseMove(TPoint(1, 1));
    EXPECT_EQ(GetMouseWindow(), a);
    b->OnMouseLeave();  // b holds nothing: a keeps the claim
    EXPECT_EQ(GetMouseWindow(), a);
    a->OnMouseLeave();
    EXPECT_EQ(GetMouseWindow(), nullptr);

    // Moving from away to over makes the button claim the mouse window and ask for its cursor.
    c->StateUpdate(TButton::kOver, TButton::kAway);
    EXPECT_EQ(GetMouseWindow(), c);
    c->StateUpdate(TButton::kOver, TButton::kOver);  // already over: no second cursor
    // Leaving releases the claim without asking for any cursor, so exactly one name is recorded.
    c->StateUpdate(TButton::kAway, TButton::kOver);
    EXPECT_EQ(GetMouseWindow(), nullptr);
    EXPECT_EQ(cursors, std::vector<std::string>{"cursor_use"});

    b->OnMouseMove(TPoint(1, 1));
    // Deleting the window that holds the claim clears it, so no dangling pointer is left behind.
    delete b;
    EXPECT_EQ(GetMouseWindow(), nullptr);
    ButtonCursorActivator() = nullptr;
}

TEST_F(GameWindowsTest, EnablingAndDisablingSetTheFlagAndRedraw)
{
    Layout("dfWindow{ name = 'w', w = 10, h = 10 }");
    TWindow* w = Find("w");
    struct Case
    {
        void (*change)(TWindow*);
        bool enabled;
    };
    const Case cases[] = {
        {DisableWindow, false},
        {EnableWindow, true},
        {[](TWindow* x) { SetWindowEnable(x, false); }, false},
        {[](TWindow* x) { SetWindowEnable(x, true); }, true},
    };
    for (const Case& c : cases) {
        // Advancing the clock and drawing makes the screen valid. Then only the enable change
        // itself can invalidate it.
        now += 1000;
        wm->DrawStack();
        ASSERT_FALSE(wm->IsScreenInvalid());
        c.change(w);
        EXPECT_EQ((w->GetFlags() & TWindow::kEnabled) != 0, c.enabled);
        // Visibility follows the enabled flag in every case.
        EXPECT_EQ(w->IsVisible(), c.enabled);
        EXPECT_TRUE(wm->IsScreenInvalid());
    }
    // Each helper must accept a null window.
    EnableWindow(nullptr);
    DisableWindow(nullptr);
    SetWindowEnable(nullptr, true);
}

TEST(GameWindowHelpers, PointsAndVectorsConvert)
{
    struct Case
    {
        tVector2<float> vector;
        TPoint point;
    };
    // Conversion truncates toward zero (2.9 gives 2, -2.9 gives -2, -0.5 gives 0). NaN becomes 0.
    // 3e9 is beyond int and becomes INT_MAX. -3e9 and -1e30 become INT_MIN.
    const Case cases[] = {{{2.9f, -2.9f}, TPoint(2, -2)},
                          {{-0.5f, 0.5f}, TPoint(0, 0)},
                          {{7.0f, 3.0f}, TPoint(7, 3)},
                          {{std::numeric_limits<float>::quiet_NaN(), 3e9f}, TPoint(0, INT_MAX)},
                          {{-1e30f, -3e9f}, TPoint(INT_MIN, INT_MIN)}};
    for (const Case& c : cases)
        EXPECT_EQ(TPointFromVector2(c.vector), c.point);
    EXPECT_EQ(Vector2FromTPoint(TPoint(-4, 9)), tVector2<float>(-4.0f, 9.0f));
    const TVec2 v = TVecFromVector(tVector2<float>(1.5f, -2.25f));
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -2.25f);
}

class TRecordingTransition : public TWindow, public tTransitionControl
{
public:
    TRecordingTransition() { SetName("transition"); }
    // Records each mode the modal asks for, in order, instead of running a transition.
    void SetTransitionMode(int mode) override { modes.push_back(mode); }
    std::vector<int> modes;
};

TEST_F(GameWindowsTest, ModalWindowClosesThroughItsTransitionOrAtOnce)
{
    struct Case
    {
        const char* message;
        bool transition;
        std::vector<int> modes;
        bool closed;
    };
    // With a transition child, startclose asks for mode 2 and quickclose for mode 4, and the modal
    // stays on top for the transition to finish. Without one, startclose logs and closes at once,
    // while quickclose leaves the modal open.
    const Case cases[] = {
        {"startclose", true, {2}, false},
        {"quickclose", true, {4}, false},
        {"startclose", false, {}, true},
        {"quickclose", false, {}, false},
    };
    for (const Case& c : cases) {
        auto* modal = new dfModalWindow;
        modal->SetWindowSize(100, 100);
        TRecordingTransition* transition = nullptr;
        if (c.transition) {
            transition = new TRecordingTransition;
            modal->AdoptChild(transition, true);
        }
        wm->PushModal(modal);
        TLogCapture log;
        modal->SendWindowMessage(new TMessage(kGeneric, c.message, nullptr));
        EXPECT_EQ(wm->GetTopModalWindow() != modal, c.closed) << c.message;
        EXPECT_EQ(log.Text().find("No transition window! Just closing!") != std::string::npos, c.closed);
        if (transition) {
            EXPECT_EQ(transition->modes, c.modes);
        }
        // Modals still open are popped, so the next case's modal is the top one.
        if (!c.closed)
            wm->_PopModal();
    }
}

// Answers with the name of the window whose globals table owns the called function. So one C
// function can serve several names and windows.
int ReportOwner(lua_State* L)
{
    lua_pushstring(L, tWindowGlobals::Owner(L)->GetName().c_str());
    return 1;
}

class TBindingWindow : public dfWindow
{
public:
    explicit TBindingWindow(const char* name)
    {
        SetName(name);
        // The same function under two names lets the test check that each name follows its own
        // owner.
        mGlobals.Bind("WhoAmI", &ReportOwner);
        mGlobals.Bind("Mine", &ReportOwner);
    }
};

TEST_F(GameWindowsTest, GlobalsBoundToAWindowGoWithItUnlessTakenOver)
{
    auto* first = new TBindingWindow("first");
    screen->AdoptChild(first, true);
    EXPECT_TRUE(LuaTrue("WhoAmI() == 'first'"));
    auto* second = new TBindingWindow("second");
    screen->AdoptChild(second, true);
    Lua("Other = WhoAmI");  // a global the window never set stays
    // Deleting the first window leaves both names alone, since the second window has since bound
    // them to itself.
    delete first;
    EXPECT_TRUE(LuaTrue("WhoAmI() == 'second' and Mine() == 'second'"));
    delete second;
    // Deleting the last owner removes the names it bound.
    EXPECT_TRUE(LuaTrue("WhoAmI == nil and Mine == nil"));
    // A copy the script kept finds its window gone: it says so and does nothing.
    TLogCapture log;
    EXPECT_TRUE(LuaTrue("Other() == nil"));
    EXPECT_NE(log.Text().find("WhoAmI: its window has closed"), std::string::npos) << log.Text();
}

}  // namespace
