#pragma once
// What has just come up on the screen takes no click until it has been there long enough to be
// read, and a click it refuses starts that time again: a player clicking on through what was
// there before would otherwise answer what nobody read, however long the clicking goes on. The
// caller says when it was first shown and hands in the time of each click, on a clock of its own.

#include <cstdint>
#include <optional>

class tReadingTime
{
public:
    // A person sees a new window after about a quarter of a second and reads a line in as much
    // again; a click sooner was made before it appeared, and so is one that follows a refused
    // click as soon.
    static constexpr uint32_t kReadingMs = 500;

    // The first time it was on the screen to be read; later calls change nothing.
    void Shown(uint32_t now)
    {
        if (!mShownAt)
            mShownAt = now;
    }
    bool IsShown() const { return mShownAt.has_value(); }
    // Shown for the reading time, with no click refused within it.
    bool TakesClicks(uint32_t now) const
    {
        return mShownAt && now - *mShownAt >= kReadingMs && (!mRefusedAt || now - *mRefusedAt >= kReadingMs);
    }
    // A click at `now`: true when it is taken; refused, it starts the reading time again.
    bool Click(uint32_t now)
    {
        if (TakesClicks(now))
            return true;
        mRefusedAt = now;
        return false;
    }
    void Reset()
    {
        mShownAt.reset();
        mRefusedAt.reset();
    }

private:
    std::optional<uint32_t> mShownAt;
    std::optional<uint32_t> mRefusedAt;
};
