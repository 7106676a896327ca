/*
 * Implements the manager that drives the modal stack from main-loop events. HandleEvent first
 * deletes the windows queued by SafeDestroyWindow, then sends idle and redraw events through the
 * top window's modal process, message delivery and DrawStack. Input events must first pass
 * IsMeantForEarlier before they reach the focus window or the mouse routing. Time, foreground
 * state and exit ask the injected functions first, then the platform, then a fallback. Pushing and
 * popping move focus, pause or restart covered clocks and tell the attached script of the new top,
 * while OnDestroyWindow scrubs every pointer that could still name a dying window.
 */
#include "ui/window/window_manager.h"

#include "core/debug/debug_log.h"
#include "core/platform/platform.h"
#include "core/script/message.h"
#include "core/time/time_source.h"
#include "render/renderer/renderer.h"
#include "ui/window/carried_message.h"
#include "ui/window/dialog.h"
#include "ui/window/message_types.h"
#include "ui/window/modal_window.h"
#include "ui/window/window_script_base.h"
#include "ui/window/window_spider.h"

#include <algorithm>

namespace {

// The first manager constructed; GetInstance falls back to it when there is no platform or the
// platform has no manager, and it is cleared when that manager is destroyed.
TWindowManager* gStandalone = nullptr;

// Lua global SetTopModalOnly(flag): sets the flag from the first argument's truthiness and does
// nothing when no manager exists.
int LuaSetTopModalOnly(lua_State* L)
{
    // Looked up at each call: the Lua state may outlive the manager.
    if (TWindowManager* wm = TWindowManager::GetInstance())
        wm->SetTopModalOnly(lua_toboolean(L, 1) != 0);
    return 0;
}

}  // namespace

TWindowManager::TWindowManager()
{
    // Only the first manager registers; later ones never replace it.
    if (!gStandalone)
        gStandalone = this;
}

TWindowManager::~TWindowManager()
{
    // Handlers go first so nothing is offered to them during teardown; each pop queues its window
    // through SafeDestroyWindow, and ClearDestroyedWindows then deletes them before the owned
    // overlays and pending messages.
    mHandlers.clear();
    mHoverHandler.reset();
    while (!mModalStack.empty())
        _PopModal();
    ClearDestroyedWindows();
    while (!mOverlays.empty()) {
        TWindow* overlay = mOverlays.front();
        mOverlays.pop_front();
        delete overlay;
    }
    while (!mMessages.empty()) {
        TMessage* message = mMessages.front();
        mMessages.pop_front();
        delete message;
    }
    mLayerTarget.reset();
    if (gStandalone == this)
        gStandalone = nullptr;
}

TWindowManager* TWindowManager::GetInstance()
{
    if (TPlatform* platform = TPlatform::GetInstance())
        if (TWindowManager* wm = platform->GetWindowManager())
            return wm;
    return gStandalone;
}

// --- what the manager asks of the platform ---

uint32_t TWindowManager::Now() const
{
    // An injected clock overrides the platform timer; with neither, TimerNow is used.
    if (mClock)
        return mClock();
    if (TPlatform* platform = TPlatform::GetInstance())
        return platform->Timer();
    return TimerNow();
}

uint32_t TWindowManager::InputTime() const
{
    // With an injected clock, input time comes from that same clock, so stream stamps and shown
    // times share one timeline.
    TPlatform* platform = mClock ? nullptr : TPlatform::GetInstance();
    return platform ? platform->InputTime() : Now();
}

bool TWindowManager::IsForeground() const
{
    if (mForeground)
        return mForeground();
    TPlatform* platform = TPlatform::GetInstance();
    // Without a platform the manager counts as foreground.
    return platform ? platform->IsForeground() : true;
}

int TWindowManager::CursorMode() const
{
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetCursorMode() : 0;
}

void TWindowManager::Exit(int code)
{
    if (mExit)
        mExit(code);
    else if (TPlatform* platform = TPlatform::GetInstance())
        platform->Exit(code);
    else
        WriteDbg("Quit requested with no platform to end");
}

bool TWindowManager::OverlayMouse() const
{
    // Read from the platform configuration on each call; any nonzero value turns it on.
    return TPlatform::GetConfig(TPlatform::kOverlayWindowMouseEvents, "").to_int() != 0;
}

// --- events ---

void TWindowManager::TStream::Press(uint32_t at)
{
    // Out of order (a record stamped before the last one) it goes on the stream.
    if (count == 0 || int32_t(at - last) >= int32_t(kStreamGapMs)) {
        // The signed difference keeps this right across the 32-bit wrap: with last 4294967000 and
        // at 200, at - last is 496, below 500, so the press stays on the same stream.
        start = at;
        ++count;
    }
    // Updated on every press, so a stream runs on while gaps stay short: presses at 0, 400 and 800
    // form one stream, although 800 is far from its start.
    last = at;
}

void TWindowManager::ShowTop(const TModalWindow* top, uint32_t now)
{
    mShownTop = top;
    mTopShownAt = now;
    // Snapshots the counts, so a stream counted after this call began after the window was shown.
    mClicks.countAtShown = mClicks.count;
    mKeys.countAtShown = mKeys.count;
}

bool TWindowManager::IsMeantForEarlier(const TEvent& event)
{
    TStream* stream = nullptr;
    bool starts = false;
    switch (event.type) {
    // Downs, and extended events other than right or middle button up, start or extend a stream;
    // ups and characters only ask whether their stream began earlier.
    case TEvent::kMouseDown: starts = true; [[fallthrough]];
    case TEvent::kMouseUp: stream = &mClicks; break;
    case TEvent::kMouseExtended:
        stream = &mClicks;
        starts = event.code != kRightButtonUp && event.code != kMiddleButtonUp;
        break;
    case TEvent::kKeyDown: starts = true; [[fallthrough]];
    case TEvent::kKeyUp:
    case TEvent::kChar:
    case TEvent::kUnicodeChar: stream = &mKeys; break;
    default: return false;
    }
    if (starts)
        stream->Press(InputTime());
    TModalWindow* top = GetTopModalWindow();
    // Before the first frame, with no modal window, or before any press at all, nothing is
    // dropped.
    if (!mFrameDrawn || !top || stream->count == 0)
        return false;
    // Kept only when the top is the window recorded as shown, its stream started at or after that
    // time, and a new stream began since ShowTop. The count check catches a stream already running
    // at ShowTop even within the same millisecond. PushModal clears mShownTop, so presses on a new
    // top drop until ShowTop records it.
    if (mShownTop == top && !stream->BeganBefore(mTopShownAt) && stream->count != stream->countAtShown)
        return false;
    // Logged only for starting events, so a dropped release or character is dropped silently.
    if (starts)
        WriteDbg("A %s of a stream begun before '%s' was shown was dropped", stream == &mKeys ? "key" : "click",
                 top->GetName().c_str());
    return true;
}

void TWindowManager::HandleEvent(TEvent* event)
{
    if (!event || event->type == TEvent::kNothing)
        return;
    // The layer target is dropped, and the event still goes on to the default branch.
    if (event->type == TEvent::kReleaseLayer)
        mLayerTarget.reset();
    // Deferred deletions happen here, so a window destroyed during the previous event stayed valid
    // until that event returned.
    ClearDestroyedWindows();
    if (mModalStack.empty())
        return;
    TModalWindow* top = mModalStack.front();
    if (!top) {
        // A null entry on top of the stack ends the program with code 0.
        Exit(0);
        return;
    }
    TEvent copy = *event;
    switch (event->type) {
    case TEvent::kIdle:
        top->DoModalProcess(TTask::kIdleContext);
        // Messages are delivered both before and after drawing, so those posted while drawing
        // arrive in the same turn.
        DispatchMessages();
        DrawStack();
        DispatchMessages();
        break;
    case TEvent::kRedraw:
        mScreenInvalid = true;
        DispatchMessages();
        DrawStack();
        DispatchMessages();
        break;
    case TEvent::kMouseDown:
    case TEvent::kMouseExtended:
    case TEvent::kMouseUp:
    case TEvent::kMouseMove:
    case TEvent::kMouseHover:
        if (IsMeantForEarlier(copy))
            break;
        // RouteMouse returns false when nothing saw the event; queued messages then wait for a
        // later event.
        if (RouteMouse(copy))
            DispatchMessages();
        break;
    case TEvent::kMouseLeave:
        // A mouse leave reaches only the listeners.
        if (!mListeners.empty())
            RouteToListeners(copy, true);
        DispatchMessages();
        break;
    case TEvent::kKeyDown:
    case TEvent::kKeyUp:
    case TEvent::kChar:
    case TEvent::kUnicodeChar: {
        // Typed before a frame showed the window (the character that follows the key press
        // that opened it, say): it was meant for what was on the screen.
        TWindow* target = mFocus ? mFocus : top;
        if (IsMeantForEarlier(copy))
            break;
        // A key reaches a target only once a frame has shown it; queued messages are delivered
        // either way.
        if (!IsUndrawn(target))
            target->HandleEvent(&copy, false);
        DispatchMessages();
        break;
    }
    case TEvent::kActivate: break;
    default:
        DispatchMessages();
        // The top is fetched anew because delivering messages may push or pop windows.
        if (TModalWindow* now = GetTopModalWindow())
            now->HandleEvent(event, false);
        break;
    }
}

// --- modal stack ---

TModalWindow* TWindowManager::GetTopModalWindow() const
{
    return mModalStack.empty() ? nullptr : mModalStack.front();
}

void TWindowManager::FocusModal(TModalWindow* modal, TWindow* previous)
{
    mFocus = modal;
    modal->OnSetFocus(previous);
}

void TWindowManager::PushModal(TModalWindow* modal)
{
    // A null window or one already stacked is refused, so each window appears at most once.
    if (!modal || std::find(mModalStack.begin(), mModalStack.end(), modal) != mModalStack.end()) {
        WriteDbg("PushModal refused: no window, or one already on the stack");
        return;
    }
    mHovered = nullptr;
    if (!mListeners.empty()) {
        // Swapped out before notifying, so a listener that adds or removes itself in OnMouseLeave
        // never alters the list being walked.
        std::list<TWindow*> former;
        former.swap(mListeners);
        mListenersChanged = true;
        for (TWindow* listener : former)
            listener->OnMouseLeave();
    }
    TModalWindow* previous = GetTopModalWindow();
    mModalStack.push_front(modal);
    mShownTop = nullptr;
    if (previous) {
        // The covered window becomes the new window's parent, and its clock pauses while covered.
        previous->AdoptChild(modal, false);
        previous->GetClock().Pause();
    }
    FocusModal(modal, mFocus);
    if (mScript)
        mScript->NewModalWindow(modal);
    modal->OnNewParent();
    // A window without width takes its parent's size.
    if (modal->GetWindowWidth() == 0 && modal->GetParent())
        modal->SetWindowSize(modal->GetParent()->GetWindowWidth(), modal->GetParent()->GetWindowHeight());
    OnTreeChange(modal);
}

TDialog* TWindowManager::DisplayDialog(str script, str body, str title, str name)
{
    auto* dialog = new TDialog(script, body, title);
    dialog->SetName(name);
    PushModal(dialog);
    return dialog;
}

void TWindowManager::_PopModal()
{
    if (mModalStack.empty())
        return;
    TModalWindow* popped = mModalStack.front();
    // Queued rather than deleted, so the popped window stays valid for DestroyTasks and the child
    // walk below until the next ClearDestroyedWindows.
    if (popped && popped->GetParent())
        popped->GetParent()->OrphanChild(popped);
    if (popped)
        SafeDestroyWindow(popped);
    mModalStack.pop_front();
    // Uncovered, the window below is shown from now: the player saw it before it was covered,
    // and only a stream that began meanwhile was meant for what covered it.
    ShowTop(GetTopModalWindow(), Now());
    if (popped)
        popped->DestroyTasks();

    // The script learns of the new top, or of null when the stack emptied.
    if (TModalWindow* top = GetTopModalWindow()) {
        if (mScript)
            mScript->NewModalWindow(top);
        FocusModal(top, mFocus);
    } else if (mScript) {
        mScript->NewModalWindow(nullptr);
    }
    if (popped) {
        TModalPoppedSpider spider;
        popped->ForEachChild(spider);
    }
    mScreenInvalid = true;
    mDrawAborted = true;
}

void TWindowManager::PopModal(str name)
{
    mHovered = nullptr;
    TWindow* match = nullptr;
    // Searches the top window and its parent chain by name or id text. With stack C over B over
    // the screen, PopModal("B") pops C, then B.
    for (TWindow* w = GetTopModalWindow(); w; w = w->GetParent()) {
        if (w->GetName() == name || WindowIdText(w->GetId()) == name) {
            match = w;
            break;
        }
    }
    // A match that is not itself on the stack pops nothing.
    const bool onStack =
        match && std::any_of(mModalStack.begin(), mModalStack.end(), [match](TModalWindow* m) { return m == match; });
    if (onStack) {
        for (;;) {
            TModalWindow* popped = GetTopModalWindow();
            _PopModal();
            // Stops at the match or when the stack has emptied.
            if (!popped || popped == match)
                break;
        }
    } else if (match) {
        WriteDbg("PopModal: '%s' is not a window of the modal stack", name.c_str());
    }
    // The new top was paused when the popped windows covered it.
    if (TModalWindow* top = GetTopModalWindow())
        top->GetClock().Start();
}

void TWindowManager::SetScreen(TModalWindow* screen)
{
    if (!screen)
        return;
    mScreen = screen;
    // Pushed first and then sized to the viewport, overriding any parent size PushModal gave, so
    // OnNewParent runs again with the final size.
    PushModal(screen);
    TRect viewport;
    TRenderer::GetInstance()->GetViewport(&viewport);
    screen->SetWindowSize(viewport.right - viewport.left, viewport.bottom - viewport.top);
    screen->OnNewParent();
}

// --- listeners, overlays, handlers ---

void TWindowManager::AddMouseListener(TWindow* window)
{
    // New listeners go to the front; duplicates and null are ignored.
    if (window && !IsMouseListener(window))
        mListeners.push_front(window);
}

void TWindowManager::RemoveMouseListener(TWindow* window)
{
    const auto found = std::find(mListeners.begin(), mListeners.end(), window);
    if (found == mListeners.end())
        return;
    mListeners.erase(found);
    // Only an actual removal sets mListenersChanged.
    mListenersChanged = true;
}

bool TWindowManager::IsMouseListener(const TWindow* window) const
{
    return std::find(mListeners.begin(), mListeners.end(), window) != mListeners.end();
}

void TWindowManager::AddOverlayWindow(TWindow* window)
{
    // Each overlay is listed once; the destructor deletes it.
    if (window && std::find(mOverlays.begin(), mOverlays.end(), window) == mOverlays.end()) {
        mOverlays.push_back(window);
        OnTreeChange(window);
    }
}

void TWindowManager::AddMessageHandler(std::unique_ptr<TMessageHandler> handler)
{
    // Handlers are asked in the order they were added.
    if (handler)
        mHandlers.push_back(std::move(handler));
}

void TWindowManager::SetHoverHandler(std::unique_ptr<THoverHandler> handler)
{
    mHoverHandler = std::move(handler);
}

bool TWindowManager::OnMouseHover(TWindow* window, const TPoint& point)
{
    // Without a hover handler, no window handles hover.
    return mHoverHandler ? mHoverHandler->OnMouseHover(window, point) : false;
}

// --- messages ---

void TWindowManager::PostWindowMessage(TMessage* message)
{
    // The queue owns the message from here; null is ignored.
    if (message)
        mMessages.push_back(message);
}

void TWindowManager::DispatchMessages()
{
    while (!mMessages.empty()) {
        TMessage* message = mMessages.front();
        // Taken off before delivery, so messages posted by a receiver are appended and delivered
        // in this same loop.
        mMessages.pop_front();
        DispatchWindowMessage(message);
    }
}

void TWindowManager::DispatchWindowMessage(TMessage* message)
{
    if (!message)
        return;
    // A quit message ends the program instead of being delivered.
    if (message->GetType() == kQuitNow) {
        delete message;
        Exit(0);
        return;
    }
    // Targeted messages skip the handlers.
    if (TWindow* target = message->GetTarget()) {
        target->SendWindowMessage(message);
        return;
    }
    // Handlers are offered what CarriedMessage gives, while the original is the one deleted or
    // passed on.
    TMessage* carried = CarriedMessage(message);
    // By index: a handler may add another.
    for (size_t i = 0; i < mHandlers.size(); ++i) {
        if (mHandlers[i]->HandleMessage(carried)) {
            delete message;
            return;
        }
    }
    // With neither a focus nor a top window, the message is deleted.
    if (TWindow* receiver = mFocus ? mFocus : GetTopModalWindow())
        receiver->SendWindowMessage(message);
    else
        delete message;
}

void TWindowManager::OnScriptMessage(TMessage* message, TLuaFunction* function)
{
    if (mScript)
        mScript->OnMessage(message, function);
    else
        delete message;
}

// --- destruction ---

void TWindowManager::SafeDestroyWindow(TWindow* window)
{
    if (!window)
        return;
    mHovered = nullptr;
    // Each window is queued once.
    if (std::find(mDestroyed.begin(), mDestroyed.end(), window) == mDestroyed.end())
        mDestroyed.push_back(window);
    // Messages aimed at the window or anything inside it lose their target, so they go to the
    // handlers or the focus window instead.
    for (TMessage* message : mMessages)
        if (message->GetTarget() && window->Contains(message->GetTarget()))
            message->SetTarget(nullptr);
    mListeners.remove(window);
}

void TWindowManager::ClearDestroyedWindows()
{
    if (mDestroyed.empty())
        return;
    // The hovered pointer is cleared before deletion so it never names a deleted window.
    mHovered = nullptr;
    // One at a time: deleting a window may delete (and so unlist) others of the list.
    while (!mDestroyed.empty()) {
        TWindow* window = mDestroyed.front();
        mDestroyed.pop_front();
        delete window;
    }
    mScreenInvalid = true;
}

void TWindowManager::OnDestroyWindow(TWindow* window)
{
    if (mHovered == window)
        mHovered = nullptr;
    if (mFocus == window)
        mFocus = nullptr;
    if (IsMouseListener(window)) {
        mListeners.remove(window);
        mListenersChanged = true;
    }
    if (static_cast<TWindow*>(mScreen) == window)
        mScreen = nullptr;
    mModalStack.remove_if([window](TModalWindow* m) { return static_cast<TWindow*>(m) == window; });
    // Removed from the queue so ClearDestroyedWindows never deletes a window twice, even when
    // deleting one window deletes others on the list.
    mDestroyed.remove(window);
    mOverlays.remove(window);
    mUndrawn.erase(window);
    if (mShownTop == window)
        mShownTop = nullptr;
    for (TMessage* message : mMessages)
        if (message->GetTarget() == window)
            message->SetTarget(nullptr);
    // Modal windows whose default focus was this window lose it.
    for (TModalWindow* modal : mModalStack)
        if (modal && modal->GetDefaultFocus() == window)
            modal->SetDefaultFocus(nullptr);
    if (mScript)
        mScript->ForgetWindow(window);
}

// --- script ---

void TWindowManager::AttachWindowScript(TWindowScriptBase* script)
{
    if (!script)
        return;
    mScript = script;
    // The script learns of the top window that already exists.
    if (TModalWindow* top = GetTopModalWindow())
        script->PushWindow(top);
    lua_State* L = script->GetState();
    lua_pushstring(L, "SetTopModalOnly");
    lua_pushcfunction(L, &LuaSetTopModalOnly);
    // Registered as a raw global in the script's state.
    lua_rawset(L, LUA_GLOBALSINDEX);
    // The platform's task list takes the script; without a platform, the manager owns it.
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->AdoptTask(script);
    else
        mOwnedScript.reset(script);
}

void TWindowManager::AddWindowType(const str& name, TClassId id)
{
    // Without an attached script, this does nothing.
    if (mScript)
        mScript->AddWindowType(name, id);
}

void TWindowManager::EnableStringTable(bool enable)
{
    if (mScript)
        mScript->EnableStringTable(enable);
}

void TWindowManager::DoLuaString(TWindow* window, str code)
{
    if (!mScript) {
        WriteDbg("DoLuaString: no window script attached");
        return;
    }
    mScript->RunInWindow(window, code);
}
