#include "platform/sdl/quit_deadline.h"

EQuitEnd JudgeQuit(const TQuitTimes& times, int64_t now)
{
    if (times.firstAt < 0)
        return EQuitEnd::kNotYet;
    if (times.secondAt >= 0) {
        if (!times.saving)
            return EQuitEnd::kDefaultWay;
        if (now - times.secondAt >= kQuitSecondLimitMs)
            return EQuitEnd::kSaveCutBySecond;
    }
    if (now - times.firstAt >= kQuitEndLimitMs)
        return times.saving ? EQuitEnd::kSaveCutShort : EQuitEnd::kNotEnded;
    // Saving, the main thread is not held: its span to take the request runs only outside saves.
    if (!times.taken && !times.saving && now - times.firstAt - times.savingMs >= kQuitAnswerLimitMs)
        return EQuitEnd::kNotTaken;
    return EQuitEnd::kNotYet;
}
