#pragma once
// The time the calling thread has held a processor: running, or ready to run while other
// programs take their turns, but not blocked (on a slow disk, the display's answer, a device);
// and the part of it spent in the program's own long calls (a save, loading a scene, decoding a
// picture or a sound, making a layout). The hold watch takes neither a wait nor such a call for
// a script holding the main thread; but script code that such a call runs (a scene's set-up,
// its actors, a layout's functions) is the script's again, so that one that loops there is
// still stopped.
//   { const TOwnRunSpan span; WriteTheFiles(); }
//   ThreadRunMs() - OwnRunMs()   // the thread's time outside the program's own calls

#include <cstdint>
#include <functional>

// Where the system does not tell the time spent ready to run, the thread's processor time.
uint64_t ThreadRunMs();
// Of the calling thread: its time inside spans so far, the one running included, less the
// script code run inside them.
uint64_t OwnRunMs();

// Counts the calling thread's time while it lives; spans inside it count once.
class TOwnRunSpan
{
public:
    TOwnRunSpan();
    ~TOwnRunSpan();
    TOwnRunSpan(const TOwnRunSpan&) = delete;
    TOwnRunSpan& operator=(const TOwnRunSpan&) = delete;

private:
    bool mInOwn;
};

// Told by the script language as script code starts running on the calling thread and as it
// stops (returns, yields or fails): inside a span that time is not the span's. The mark that
// the start gives goes back to the stop. Outside any span neither reads a clock.
int ScriptRunBegins();
void ScriptRunEnds(int mark);

// One thread's run clock, in nanoseconds, never going back: the scheduler's count of its time
// running and ready to run, or its processor time where the scheduler keeps no count. The
// count is taken for good once it moves, the processor time once the count cannot be read or
// stands still while the processor time goes on: the two never take turns.
class TRunClock
{
public:
    // `scheduler` reads the count (false: it cannot be read); `processor` gives the thread's
    // processor time.
    TRunClock(std::function<bool(uint64_t*)> scheduler, std::function<uint64_t()> processor);
    uint64_t Ns();

    // Processor time that passes with the count standing still: the scheduler keeps none.
    static constexpr uint64_t kStillCountNs = 20000000;

private:
    // From here on the processor time, counted on from `from` at the processor time `at`.
    uint64_t TakeProcessorTime(uint64_t from, uint64_t at);

    enum class ESource
    {
        kUnread,
        kUndecided,
        kScheduler,
        kProcessor,
    };
    std::function<bool(uint64_t*)> mScheduler;
    std::function<uint64_t()> mProcessor;
    ESource mSource = ESource::kUnread;
    uint64_t mFirstCount = 0;   // the count at the first reading
    uint64_t mFirstCpuNs = 0;   // the processor time then
    uint64_t mLast = 0;         // the latest time given
    uint64_t mCpuOffset = 0;    // added to the processor time once it is taken
};
