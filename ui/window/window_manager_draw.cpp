// One frame: the modal stack from its topmost screen-covering window up, then the overlay
// windows, only when invalidated, and at most once per 12 ms (200 ms in the background) unless
// the window tree changed: what a turn opened is on the screen before the next event is taken.

#include "core/debug/debug_log.h"
#include "core/platform/platform.h"
#include "render/renderer/renderer.h"
#include "ui/window/modal_window.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_spider.h"

#include <algorithm>
#include <vector>

namespace {

// Draws the window tree through the renderer, one frame per DrawStack call. OnTreeChange marks the
// screen invalid and records windows that appeared, which IsUndrawn reports until DrawStack next
// starts a frame. DrawStack runs the draw-context tasks and then draws the modal stack with
// DrawLayer. When SetLayerTarget has set a texture, everything but the topmost modal is first
// rendered into that texture, and the screen and the topmost modal are drawn afterwards. Overlays
// and the hover outline are drawn last.
constexpr uint32_t kForegroundFrameGap = 12;
constexpr uint32_t kBackgroundFrameGap = 200;

// Clamps each negative coordinate to zero; a rect with left -5 and right -3 becomes left 0 and
// right 0, which is an empty rect.
TURect Unsigned(const TRect& r)
{
    return TURect(uint32_t(std::max(0, r.left)), uint32_t(std::max(0, r.top)), uint32_t(std::max(0, r.right)),
                  uint32_t(std::max(0, r.bottom)));
}

}  // namespace

void TWindowManager::SetLayerTarget(std::shared_ptr<TTexture> target)
{
    // A non-null target switches DrawStack to the two-pass layer path, and null switches it back
    // to drawing the stack directly.
    mLayerTarget = std::move(target);
}

void TWindowManager::DrawStack()
{
    mDrawAborted = false;
    TPlatform* platform = TPlatform::GetInstance();
    const bool displayReady = platform ? platform->GetDisplayReady() : true;
    if (mDrawingSuspended || !mScreenInvalid || !displayReady)
        return;
    const uint32_t now = Now();
    // Unsigned subtraction keeps the gap right when the clock wraps. With the last frame at 100
    // and now at 108, the gap is 8, which is below 12, so a foreground frame is skipped.
    if (!mTreeChanged && now - mLastDrawTime < (IsForeground() ? kForegroundFrameGap : kBackgroundFrameGap))
        return;
    // The time is stored before the later early returns, so a frame that fails to start still
    // delays the next attempt.
    mLastDrawTime = now;

    // The back of the stack is the bottom modal; its kDrawnInLayer flag and its children's are
    // cleared before each frame.
    if (!mModalStack.empty() && mModalStack.back()) {
        TModalWindow* bottom = mModalStack.back();
        bottom->SetFlags(bottom->GetFlags() & ~TWindow::kDrawnInLayer);
        TWindowClearFlags clear(~TWindow::kDrawnInLayer, true);
        bottom->ForEachChild(clear);
    }
    TModalWindow* top = GetTopModalWindow();
    if (!top)
        return;
    if (platform)
        platform->GetTaskList()->DoAll(TTask::kDrawContext);
    top->DoModalProcess(TTask::kDrawContext);

    TRenderer* renderer = TRenderer::GetInstance();
    if (mLayerTarget) {
        // Renders every drawn modal except the topmost into the texture.
        if (renderer->BeginRenderTarget(mLayerTarget, TRenderer::kRenderTargetNormal)) {
            DrawLayer(kDrawLayer);
            renderer->EndRenderTarget();
        }
    }
    // On failure mScreenInvalid and mUndrawn are left as they are, so a later call retries the
    // frame.
    if (!renderer->BeginDraw(false))
        return;
    mScreenInvalid = false;
    mTreeChanged = false;
    mFrameDrawn = true;
    mUndrawn.clear();
    if (top != mShownTop) {
        ShowTop(top, now);
        WriteDbg("Shown on top: '%s'", top->GetName().c_str());
    }
    if (mLayerTarget) {
        if (mScreen)
            mScreen->DoDraw(kDrawNormal);
        DrawLayer(kDrawAfterLayer);
    } else {
        DrawLayer(kDrawNormal);
    }
    // Iterates a copy, so overlays added or removed while drawing don't disturb the loop.
    const std::vector<TWindow*> overlays(mOverlays.begin(), mOverlays.end());
    for (TWindow* overlay : overlays)
        overlay->DoDraw(kDrawNormal);
    DrawOutline();
    renderer->EndDraw(true);
}

void TWindowManager::OnTreeChange(TWindow* appeared)
{
    mScreenInvalid = true;
    mTreeChanged = true;
    // Windows that appear before the first frame has been drawn are not tracked.
    if (appeared && mFrameDrawn)
        mUndrawn.insert(appeared);
}

bool TWindowManager::IsUndrawn(const TWindow* window) const
{
    if (mUndrawn.empty())
        return false;
    // Walks up through the parents and stops after the first kModalRoot window. A window therefore
    // counts as undrawn if it, or an ancestor inside its modal, appeared after the last drawn
    // frame.
    for (const TWindow* w = window; w; w = w->GetParent()) {
        if (mUndrawn.count(w))
            return true;
        if (w->GetFlags() & TWindow::kModalRoot)
            break;
    }
    return false;
}

void TWindowManager::DrawLayer(EDrawMode mode)
{
    if (mDrawAborted || mModalStack.empty())
        return;
    // The front of the stack is the topmost modal.
    TModalWindow* top = mModalStack.front();
    if (mode == kDrawAfterLayer || mTopModalOnly) {
        if (top)
            top->DoDraw(mode);
        return;
    }
    // Nothing below a window that covers the whole screen needs drawing.
    auto start = std::prev(mModalStack.end());
    if (mScreen) {
        // Scans from the top down; the first opaque window as large as mScreen becomes the lowest
        // window drawn. Without mScreen the whole stack is drawn.
        for (auto it = mModalStack.begin(); it != mModalStack.end(); ++it) {
            TModalWindow* m = *it;
            if (m && (m->GetFlags() & TWindow::kOpaque) && m->GetWindowWidth() == mScreen->GetWindowWidth() &&
                m->GetWindowHeight() == mScreen->GetWindowHeight()) {
                start = it;
                break;
            }
        }
    }
    std::vector<TModalWindow*> order;
    // Collects the windows bottom-up. For a stack [A, B, C, D] from the top where B covers the
    // screen, the order is B then A, and C and D are not drawn.
    for (auto it = start;; --it) {
        order.push_back(*it);
        if (it == mModalStack.begin())
            break;
    }
    for (TModalWindow* modal : order) {
        // In the layer pass the topmost modal is skipped, because it is drawn afterwards with
        // kDrawAfterLayer.
        if (!modal || (mode == kDrawLayer && modal == top))
            continue;
        modal->DoDraw(mode);
        if (mDrawAborted)
            break;
    }
}

void TWindowManager::DrawOutline()
{
    if (!mOutline || !mHovered)
        return;
    TRenderer* renderer = TRenderer::GetInstance();
    TRect screen;
    if (mScreen)
        mScreen->GetWindowRect(&screen);
    else
        renderer->GetViewport(&screen);
    renderer->PushViewport(screen);
    renderer->PushClippingRectangle(Unsigned(screen));
    TRect h;
    mHovered->GetWindowRect(&h);
    const TColor yellow(1, 1, 0, 1);
    // Four 2-pixel strips along the inside of the hovered window's top, bottom, left and right
    // edges.
    const TRect edges[] = {TRect(h.left, h.top, h.right, h.top + 2), TRect(h.left, h.bottom - 2, h.right, h.bottom),
                           TRect(h.left, h.top, h.left + 2, h.bottom), TRect(h.right - 2, h.top, h.right, h.bottom)};
    for (const TRect& edge : edges)
        renderer->FillRect(Unsigned(edge), yellow);
    renderer->PopViewport();
    renderer->PopClippingRectangle();
}
