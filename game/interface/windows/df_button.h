#pragma once
// The game's button: presses count only on the set pixels of an optional hit mask (a picture
// whose red channel marks the button), it claims the mouse while the pointer is over or down
// on it, and shows its own cursor when the pointer arrives. With "reading", a click acts only
// when its stream of clicks began after the button came to rest in its place (a window
// sliding in is read where it stops): a calm click then acts at once; the keys of a default or
// cancel button act at once.
//   tDFButton{ name = "door", mask = "ui/door_mask", cursor = "cursor_use", graphics = { ... } }

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/math/color.h"
#include "core/math/rect.h"
#include "game/interface/windows/hit_mask.h"
#include "ui/widgets/button.h"

class tDFButton : public TButton
{
    TV_CLASS(tDFButton, TButton)

public:
    ~tDFButton() override;
    static TWindow* DynamicCreate();
    using TButton::Init;
    // "cursor" (default "cursor"), "mask", "reading" (false).
    void Init(TWindowStyle& style) override;
    // Each frame: a button drawn in a new place comes to rest there; the first frame that draws
    // it where it was logs "Button '<name>' stands to be read".
    void Draw() override;
    // A click: refused, when the button reads, if its stream began before the button rested.
    bool DoPress() override;
    // Over a set pixel of the mask; anywhere without one.
    bool TestMousePoint(const TPoint& point) const;
    bool OnMouseDown(const TPoint& point) override;
    void StateUpdate(EMouseState newState, EMouseState oldState) override;
    // One byte a pixel, row after row: 1 where the red channel is not 0. `pitch` is in pixels.
    void SetHitMask(const TColor32* pixels, unsigned pitch, int width, int height);
    const str& GetCursorName() const { return mCursor; }

private:
    str mCursor;
    tHitMask mMask;
    bool mReads = false;
    // When the button was last drawn in a new place.
    std::optional<uint32_t> mRestsAt;
    TRect mPlace;
    bool mSaidStanding = false;
};

// Shows the named cursor; the cursor manager installs it.
std::function<void(const str&)>& ButtonCursorActivator();
