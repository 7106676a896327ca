/*
 * Pure functions over a snapshot of the quit times. DisplayFirst picks the earlier of the display
 * loss and the first signal as the start of the bounds. JudgeQuit checks a second signal, then the
 * overall end limit, then the answer limit. QuitEndLine gives the matching line.
 */
#include "platform/sdl/quit_deadline.h"

bool DisplayFirst(const TQuitTimes& times)
{
    // A display loss counts as first only when it was seen and came strictly earlier; a tie goes
    // to the signal.
    return times.displayGoneAt >= 0 && (times.firstAt < 0 || times.displayGoneAt < times.firstAt);
}

EQuitEnd JudgeQuit(const TQuitTimes& times, int64_t now)
{
    const int64_t first = DisplayFirst(times) ? times.displayGoneAt : times.firstAt;
    if (first < 0)
        return EQuitEnd::kNotYet;
    // A second signal ends the process at once with no save under way; during a save it waits
    // kQuitSecondLimitMs, so a secondAt of 5000 cuts the save at 7500.
    if (times.secondAt >= 0) {
        if (!times.saving)
            return EQuitEnd::kDefaultWay;
        if (now - times.secondAt >= kQuitSecondLimitMs)
            return EQuitEnd::kSaveCutBySecond;
    }
    // With the first request at 1000, the end limit passes at 11000; a save then is cut, and
    // otherwise the quit simply did not end.
    if (now - first >= kQuitEndLimitMs)
        return times.saving ? EQuitEnd::kSaveCutShort : EQuitEnd::kNotEnded;
    // Saving, the main thread is not held: its span to take the request runs only outside saves.
    if (!times.taken && !times.saving && now - first - times.savingMs >= kQuitAnswerLimitMs)
        return EQuitEnd::kNotTaken;
    return EQuitEnd::kNotYet;
}

const char* QuitEndLine(const TQuitTimes& times, EQuitEnd end)
{
    const bool display = DisplayFirst(times);
    switch (end) {
    case EQuitEnd::kNotTaken:
        return display ? "The game did not take the loss of its display in time (held in one long call); it ends "
                         "now.\n"
                       : "The game did not take the quit signal in time (held in one long call); it ends now.\n";
    case EQuitEnd::kNotEnded:
        return display ? "The game did not end within 10 seconds of its display going away; it ends now.\n"
                       : "The game did not end within 10 seconds of the quit signal; it ends now.\n";
    case EQuitEnd::kSaveCutShort:
        return display ? "The game ends with a save unfinished, as its display went away 10 seconds before: the "
                         "saved files are as they were before that save.\n"
                       : "The game ends with a save unfinished, as the quit signal's time ran out: the saved files "
                         "are as they were before that save.\n";
    case EQuitEnd::kSaveCutBySecond:
        return "The game ends with a save unfinished, as a second quit signal came: the saved files are as they "
               "were before that save.\n";
    // kNotYet and kDefaultWay get an empty line.
    default: return "";
    }
}
