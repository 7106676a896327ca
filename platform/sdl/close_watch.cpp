#include "platform/sdl/close_watch.h"

#include <utility>

TCloseWatch::TCloseWatch(std::function<uint32_t()> now, std::function<bool()> closePending,
                         std::function<uint32_t()> notHeld)
    : mNow(std::move(now)), mClosePending(std::move(closePending)), mNotHeld(std::move(notHeld))
{
    MainLoopTurned();
}

void TCloseWatch::MainLoopTurned()
{
    mLastTurn = mNow();
    mNotHeldAtTurn = mNotHeld();
    mLooked = false;
    mAnswer = false;
}

bool TCloseWatch::ShouldStopScript()
{
    const uint32_t now = mNow();
    const uint32_t since = now - mLastTurn, notHeld = mNotHeld() - mNotHeldAtTurn;
    if (since < notHeld || since - notHeld < kHoldLimitMs)
        return false;
    if (!mLooked || now - mLastLook >= kLookIntervalMs) {
        mLooked = true;
        mLastLook = now;
        mAnswer = mClosePending();
    }
    return mAnswer;
}
