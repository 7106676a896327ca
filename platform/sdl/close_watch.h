#pragma once
// Decides when a script that holds the main thread must stop: the main thread has held a
// processor (running, or ready to run while other programs take turns) for kHoldLimitMs since
// the main loop last came round, and a close or quit request is waiting. Scripts that yield let
// the main loop come round and are never stopped. A blocked wait (a slow disk, the display's
// answer, the sound device) holds no processor, and the time of the program's own long calls
// (a save, the display's set-up, loading a scene, a picture or a sound, making a layout) is
// counted apart and left out: neither is a script's hold. Script code that such a call runs is
// the script's again.
// Looking for a request may mean reading the system's event queue, so it happens at most every
// kLookIntervalMs of the wall clock.

#include <cstdint>
#include <functional>

class TCloseWatch
{
public:
    // A close request is answered within about this, plus the quit itself: the player and the
    // system both expect a program to be gone within a few seconds.
    static constexpr uint32_t kHoldLimitMs = 1000;
    static constexpr uint32_t kLookIntervalMs = 200;

    // `held` is the main thread's time on or waiting for a processor and `wall` the wall clock,
    // in milliseconds; `closePending` tells whether a close or quit request waits; `notHeld`
    // counts the part of `held` spent in calls that no script holds the thread in.
    TCloseWatch(std::function<uint32_t()> held, std::function<uint32_t()> wall, std::function<bool()> closePending,
                std::function<uint32_t()> notHeld);

    // The main loop asked for an event, or the holder was stopped: whatever runs from here on
    // starts a new hold.
    void MainLoopTurned();
    // Asked by the script hook every few thousand instructions.
    bool ShouldStopScript();

private:
    std::function<uint32_t()> mHeld;
    std::function<uint32_t()> mWall;
    std::function<bool()> mClosePending;
    std::function<uint32_t()> mNotHeld;
    uint32_t mLastTurn = 0;
    uint32_t mNotHeldAtTurn = 0;
    uint32_t mLastLook = 0;
    bool mLooked = false;
    bool mAnswer = false;
};
