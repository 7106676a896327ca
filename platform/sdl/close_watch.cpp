#include "platform/sdl/close_watch.h"

#include <utility>

TCloseWatch::TCloseWatch(std::function<uint32_t()> cpu, std::function<uint32_t()> wall,
                         std::function<bool()> closePending, std::function<uint32_t()> notHeld)
    : mCpu(std::move(cpu)), mWall(std::move(wall)), mClosePending(std::move(closePending)), mNotHeld(std::move(notHeld))
{
    MainLoopTurned();
}

void TCloseWatch::MainLoopTurned()
{
    mLastTurn = mCpu();
    mNotHeldAtTurn = mNotHeld();
    mLooked = false;
    mAnswer = false;
}

bool TCloseWatch::ShouldStopScript()
{
    const uint32_t since = mCpu() - mLastTurn, notHeld = mNotHeld() - mNotHeldAtTurn;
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
