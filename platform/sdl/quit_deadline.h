#pragma once
// When a quit signal, or the display going away, ends the process although the game has not
// ended: the bounds within which the request is met whatever the main thread and the disk are
// doing.
//   TQuitTimes times = ...;            // what the signals and the saves have done so far
//   switch (JudgeQuit(times, now)) ... // at a steady rate, off the main thread

#include <cstdint>
#include <ctime>

// A save under way is let finish within these, so that what the player did is kept.
constexpr int64_t kQuitAnswerLimitMs = 2500;  // for the main thread to take the request
constexpr int64_t kQuitEndLimitMs = 10000;    // from the first signal to the end, whatever runs
constexpr int64_t kQuitSecondLimitMs = 2500;  // from a second signal of the same kind to the end

struct TQuitTimes
{
    int64_t firstAt = -1;        // the first quit signal, in ms; below 0: none came
    int64_t secondAt = -1;       // a second signal of a kind that came before; below 0: none
    bool taken = false;          // the main thread took a request into the game's quit path
    bool saving = false;         // a save is under way
    int64_t savingMs = 0;        // how much of the time since the first request went into saves
    int64_t displayGoneAt = -1;  // the display's connection seen closed; below 0: not seen
};

enum class EQuitEnd
{
    kNotYet,
    kDefaultWay,       // a second signal and no save under way: the signal's default way
    kNotTaken,         // the main thread, held in one long call, did not take the request
    kNotEnded,         // the game's quit did not end in time
    kSaveCutShort,     // the time ran out during a save: the files stay as they were before it
    kSaveCutBySecond,  // the same, cut by a second signal
};

// Whether the display going away came before any quit signal.
bool DisplayFirst(const TQuitTimes& times);
// What ends the process at `now` (ms, the clock of the times).
EQuitEnd JudgeQuit(const TQuitTimes& times, int64_t now);
// The line on standard error for that end, after the first request's kind; empty for none.
const char* QuitEndLine(const TQuitTimes& times, EQuitEnd end);

// The clock of the times and of the saves' (SaveTimeMs); safe in a signal handler.
inline int64_t QuitClockMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
