/*
 * Extends TButton with a hit mask, a cursor shown when the pointer arrives, and a mouse claim held
 * while the pointer is not away. With reading on, Draw stamps the frame time whenever the button's
 * window rect changes. DoPress compares that stamp with the window manager's click stream, so a
 * stream begun before the button came to rest does nothing.
 */
#include "game/interface/windows/df_button.h"

#include <utility>

#include "core/debug/debug_log.h"
#include "core/time/time_source.h"
#include "game/interface/windows/window_helpers.h"
#include "game/script/best_ref.h"
#include "game/script/window_autoreg.h"
#include "render/texture/texture.h"
#include "ui/style/window_style.h"
#include "ui/window/window_manager.h"

// One shared slot for the whole program; it stays empty until something assigns it, and
// StateUpdate skips it while it is empty.
std::function<void(const str&)>& ButtonCursorActivator()
{
    static std::function<void(const str&)> activator;
    return activator;
}

tDFButton::~tDFButton()
{
    DropMouseWindowClaim(this);
}

TWindow* tDFButton::DynamicCreate()
{
    return new tDFButton;
}

void tDFButton::Init(TWindowStyle& style)
{
    TButton::Init(style);
    mCursor = style.GetString("cursor", str());
    // A missing or empty "cursor" falls back to the name "cursor", so mCursor is never empty after
    // Init.
    if (mCursor.empty())
        mCursor = "cursor";
    const str mask = style.GetString("mask", str());
    if (!mask.empty())
        mMask.Load(mask);
    mReads = style.GetBool("reading", false);
}

void tDFButton::Draw()
{
    TButton::Draw();
    if (!mReads)
        return;
    TRect place;
    GetWindowRect(&place);
    // In the same place as at the last stamp, the stamp is kept, and the log line is written only
    // once per rest.
    if (mRestsAt && place == mPlace) {
        if (!std::exchange(mSaidStanding, true))
            WriteDbg("Button '%s' stands to be read", GetName().c_str());
        return;
    }
    mSaidStanding = false;
    mPlace = place;
    // The frame's own time, the clock the window manager times clicks by.
    const TWindowManager* wm = TWindowManager::GetInstance();
    mRestsAt = wm ? wm->GetLastDrawTime() : TimerNow();
}

bool tDFButton::DoPress()
{
    const TWindowManager* wm = TWindowManager::GetInstance();
    // A button with no stamp yet, because it was never drawn, also refuses the click; either way
    // it returns true without pressing.
    if (mReads && wm && (!mRestsAt || wm->ClickStreamBeganBefore(*mRestsAt))) {
        WriteDbg("Button '%s': a click of a stream begun before it stood: nothing done", GetName().c_str());
        return true;
    }
    return TButton::DoPress();
}

void tDFButton::SetHitMask(const TColor32* pixels, unsigned pitch, int width, int height)
{
    mMask.Set(pixels, pitch, width, height);
}

bool tDFButton::TestMousePoint(const TPoint& point) const
{
    return mMask.IsEmpty() || mMask.Hit(point);
}

bool tDFButton::OnMouseDown(const TPoint& point)
{
    return TestMousePoint(point) && TButton::OnMouseDown(point);
}

void tDFButton::StateUpdate(EMouseState newState, EMouseState oldState)
{
    TButton::StateUpdate(newState, oldState);
    if (newState != kAway)
        SetMouseWindow(this);
    else
        DropMouseWindowClaim(this);
    const bool arrived = (newState & kOver) && !(oldState & kOver);
    if (arrived && !mCursor.empty() && ButtonCursorActivator())
        ButtonCursorActivator()(mCursor);
}

// Layouts make these windows by type name.
static const AutoRegEntry autoreg[] = {
    {"tDFButton", tDFButton::ClassId(), &tDFButton::DynamicCreate},
};
