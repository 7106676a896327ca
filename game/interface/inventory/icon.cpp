#include "game/interface/inventory/icon.h"

#include <cmath>

#include "core/script/lua_function.h"
#include "game/interface/inventory/lua_call.h"
#include "game/interface/windows/window_helpers.h"
#include "game/script/df_log.h"
#include "game/script/window_autoreg.h"
#include "game/world/common/step_toward.h"
#include "ui/style/window_style.h"
#include "ui/window/window_manager.h"

namespace {

bool Inside(const TWindow& window, const TPoint& point)
{
    return point.x >= 0 && point.y >= 0 && point.x < window.GetWindowWidth() && point.y < window.GetWindowHeight();
}

}  // namespace

tIcon::tIcon() : TImage(false) {}

tIcon::~tIcon()
{
    DropMouseWindowClaim(this);
}

TWindow* tIcon::DynamicCreate()
{
    return new tIcon;
}

void tIcon::Init(TWindowStyle& style)
{
    TImage::Init(style);
    mFunction.reset(style.GetFunction("command"));
    SetPlace(TVec2(float(GetRect().left), float(GetRect().top)));
    StartWindowAnimation(20, true, true, false);
}

void tIcon::SetPlace(const TVec2& place)
{
    mCurrent = mTarget = place;
    SetWindowPos(int(std::lround(place.x)), int(std::lround(place.y)));
}

bool tIcon::OnTaskAnimate()
{
    StepToward(mCurrent.x, mCurrent.y, mTarget.x, mTarget.y, 1.0f);
    SetWindowPos(int(std::lround(mCurrent.x)), int(std::lround(mCurrent.y)));
    return true;
}

bool tIcon::OnMouseMove(const TPoint& point)
{
    // Reached off the icon only while it keeps the mouse for a press held.
    if (!Inside(*this, point))
        return true;
    SetMouseWindow(this);
    if (TWindowManager* wm = TWindowManager::GetInstance(); wm && !wm->IsMouseListener(this))
        wm->AddMouseListener(this);
    mIconFlags |= kMouseOver;
    return true;
}

bool tIcon::OnMouseLeave()
{
    DropMouseWindowClaim(this);
    mIconFlags &= ~kMouseOver;
    // A press held keeps the mouse as the pointer strays off, so that its release is heard
    // wherever it is made; the mouse taken from every window (one opening over the game) ends it.
    TWindowManager* wm = TWindowManager::GetInstance();
    if ((mIconFlags & kPressed) && wm && wm->IsMouseListener(this))
        return false;
    mIconFlags &= ~kPressed;
    if (wm)
        wm->RemoveMouseListener(this);
    return false;
}

bool tIcon::OnMouseDown(const TPoint& point)
{
    mIconFlags &= ~kPressed;
    if (!Inside(*this, point))
        return OnMouseLeave();
    if (GameGrabsClicks()) {
        LOGIT("Game grabs clicks from icon\n");
        return false;
    }
    mIconFlags |= kPressed;
    return true;
}

bool tIcon::OnMouseUp(const TPoint& point)
{
    // A press that acted elsewhere (the scene's, or one brought here from the ground) has acted.
    const bool pressed = (mIconFlags & kPressed) != 0;
    mIconFlags &= ~kPressed;
    if (!Inside(*this, point) || !IsMouseOver())
        return OnMouseLeave();
    if (!pressed)
        return false;
    if (!mFunction) {
        LOGIT("tIcon with NO FUNCTION!\n");
        return true;
    }
    mFunction->Push();
    CallReportingErrors(mFunction->GetState(), 0, 0, "tIcon::OnMouseUp");
    return true;
}

void tIcon::SetFunction(std::unique_ptr<TLuaFunction> function)
{
    mFunction = std::move(function);
}

// Layouts make these windows by type name.
static const AutoRegEntry autoreg[] = {
    {"tIcon", tIcon::ClassId(), &tIcon::DynamicCreate},
};
