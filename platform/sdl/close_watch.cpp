/*
 * Measures a script's hold as held processor time since the last main-loop turn, minus time spent
 * in the program's own calls. It looks for a close request only once that hold passes
 * kHoldLimitMs, and it reuses the last answer between looks.
 */
#include "platform/sdl/close_watch.h"

#include <utility>

TCloseWatch::TCloseWatch(std::function<uint32_t()> held, std::function<uint32_t()> wall,
                         std::function<bool()> closePending, std::function<uint32_t()> notHeld)
    : mHeld(std::move(held)), mWall(std::move(wall)), mClosePending(std::move(closePending)), mNotHeld(std::move(notHeld))
{
    MainLoopTurned();
}

void TCloseWatch::MainLoopTurned()
{
    mLastTurn = mHeld();
    mNotHeldAtTurn = mNotHeld();
    mLooked = false;
    mAnswer = false;
}

bool TCloseWatch::ShouldStopScript()
{
    const uint32_t since = mHeld() - mLastTurn, notHeld = mNotHeld() - mNotHeldAtTurn;
    // For example, a since of 1500 and a notHeld of 600 leave a 900 ms hold, which is under 1000,
    // so the script goes on.
    if (since < notHeld || since - notHeld < kHoldLimitMs)
        return false;
    const uint32_t now = mWall();
    if (!mLooked || now - mLastLook >= kLookIntervalMs) {
        mLooked = true;
        mLastLook = now;
        mAnswer = mClosePending();
    }
    return mAnswer;
}
